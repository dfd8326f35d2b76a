#pragma once
// A single-line text field. A press gives it the keyboard (and starts the
// system's text input, so an input method can compose Hangul in it); the
// composition in progress shows inline, underlined, at the caret until the
// input method commits it (or the field does: on losing the keyboard, and
// on Enter, which then submits the whole text). Backspace and Delete remove whole code points;
// Left, Right, Home and End move the caret (with Shift they select);
// Ctrl+A/C/V/X select all, copy, paste and cut through the clipboard. Enter
// runs onSubmit with the text; Escape gives the keyboard up.
//
// `characterLimit` (0: none) counts UTF-16 code units, as the name checks
// of the game count characters; a paste that would pass it is cut short.
//
// The field draws its text, placeholder, selection, composition and caret
// over its rect (put an Image on the same object for a background) and
// scrolls sideways to keep the caret in sight.

#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextStyle.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/UiHandlers.h"

namespace tk {

class TextInput : public Graphic, public PointerHandler, public FocusHandler {
public:
    std::string text;
    std::string placeholder;
    std::string placeholderPhrase; // a phrase of the current language, when set
    int characterLimit = 0;
    FontFace font = FontFace::Body;
    float fontSize = 46;
    float padding = 28; // reference pixels, left and right
    Color placeholderColor { 0.55f, 0.57f, 0.63f, 1 };
    Color caretColor { 0.16f, 0.42f, 0.95f, 1 };
    Color selectionColor { 0.55f, 0.72f, 1.0f, 0.55f };
    UiEvent<std::string> onSubmit;
    UiEvent<std::string> onValueChanged;

    TextInput();
    // UTF-16 code units of the text.
    size_t Utf16Length() const;
    bool focused() const { return focused_; }
    // Caret and selection anchor, in code points.
    int caret() const { return caret_; }
    int selectionAnchor() const { return anchor_; }
    const std::string& composition() const { return compositionText_; }
    // Where the caret is drawn, in code points of the text as shown (with
    // the composition in it).
    int shownCaret() const;

    void OnCreate() override;
    void OnFrame() override;
    void OnDisable() override;
    void Emit(UiPainter& painter, const UiPlacement& at) const override;

    void OnPointerDown(const PointerEvent& e) override;
    void OnFocus() override;
    void OnBlur() override;
    void OnEdit(const EditEvent& e) override;

private:
    void Sync();
    void Changed();
    bool HasSelection() const { return caret_ != anchor_; }
    void DeleteSelection();
    void Insert(std::u32string_view codepoints);
    // Takes the composition in progress into the text, as the input method
    // would commit it: when the field loses the keyboard and before Enter
    // submits, so no syllable still composing is lost.
    void CommitComposition();
    std::string Selected() const;
    TextStyle Style(Color c) const;

    std::u32string codepoints_;
    std::string synced_; // `text` as the code points last wrote it
    std::u32string composition_;
    std::string compositionText_;
    int compositionCursor_ = 0;
    int caret_ = 0, anchor_ = 0;
    bool focused_ = false;
    float blinkFrom_ = 0;
    // From the last drawing: where each caret position sits (target pixels
    // from the text's left end), the sideways scroll and the rect.
    mutable std::vector<float> stops_;
    mutable std::u32string shown_, measured_;
    mutable std::string shownUtf8_;
    mutable float measuredScale_ = 0;
    mutable float scroll_ = 0;
    mutable Rect lastRect_;
};

} // namespace tk
