#pragma once
// The keys an input method gave back. An input method sees each key press
// before the game; one it does not use, it either declines (SDL then sends
// the key as usual) or takes and hands back to the window (ibus's
// ForwardKeyEvent, the Hangul engine's default, which keeps its commit and
// the key in order). SDL 2.26 does not pass a handed-back key on, so Enter,
// Backspace, a digit or a space after a syllable would reach no one.
//
// This class tells them apart from what the game can see: every press as
// the window system reported it, the key-downs SDL sent, and what the input
// method did to its composition. A press with no key-down of its own that
// left no composition behind, and did not just erase the last of one,
// was handed back. Presses are judged once SDL's queue is empty, when the
// input method's answer to them has arrived; two presses within one poll
// are judged on the same answer.

#include <cstdint>
#include <string>
#include <vector>

namespace tk {

class ForwardedKeys {
public:
    struct Press {
        int32_t sym = 0;   // SDL key code
        uint16_t mod = 0;  // SDL key modifiers
        std::string text;  // what the key types (printable ASCII), if anything
    };

    // A key press the window system reported, before SDL and the input method
    // handled it.
    void Pressed(Press press);
    // SDL's key-down for the press just reported: the input method declined it.
    void KeyDown();
    // The input method's composition (empty: none) and its commits.
    void Composed(const std::string& composition);
    void Committed();
    bool composing() const { return !composition_.empty(); }
    // Forgets what is pending: text input stopped, or the window lost focus.
    void Clear();

    // The presses handed back since the last call, in order; call with SDL's
    // queue empty.
    std::vector<Press> TakeForwarded();

private:
    struct Pending {
        Press press;
        bool composingBefore = false;
    };
    std::vector<Pending> pending_;
    std::string composition_;
    bool committed_ = false;
};

} // namespace tk
