// Pointer and key edges per frame, from scripted input and from SDL events.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/SdlInputSource.h"

namespace tk::test {

struct PointerFrame {
    bool down, held, up;
};

// One scripted run. Arrivals and expected run in parallel, one entry per frame, and a string may
// hold several letters that arrive in turn before that frame is read.
struct PointerCase {
    const char* name;
    // What arrives before each frame: 'p' press, 'r' release.
    std::vector<const char*> arrivals;
    std::vector<PointerFrame> expected;
};

class PointerEdges : public ::testing::TestWithParam<PointerCase> { };

// Edges gather between two reads and show for one frame. "pr" before a single read gives down,
// held and up together, although the pointer is already released by then; the next frame reads all
// false.
TEST_P(PointerEdges, LatchPerFrame)
{
    const PointerCase& c = GetParam();
    InputSystem system;
    ScriptedInput script(system);
    // The loop indexes both lists by frame, so a shorter expected list would be read past its end.
    ASSERT_EQ(c.arrivals.size(), c.expected.size());
    for (size_t frame = 0; frame < c.arrivals.size(); ++frame) {
        for (const char* a = c.arrivals[frame]; *a; ++a) {
            if (*a == 'p')
                script.PressPointer({ 10.0f * static_cast<float>(frame), 5 });
            else
                script.ReleasePointer();
        }
        // Arrivals count only from this call on; the static Input queries below answer for the
        // frame it starts.
        system.ReadInput();
        const PointerFrame& e = c.expected[frame];
        EXPECT_EQ(Input::GetPointerDown(), e.down) << "frame " << frame;
        EXPECT_EQ(Input::GetPointer(), e.held) << "frame " << frame;
        EXPECT_EQ(Input::GetPointerUp(), e.up) << "frame " << frame;
    }
}

// Expected triples are down, held, up. A second press while held gives no new down edge, and a
// release with no press before it gives no up edge. The names become test name suffixes, so they
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Input, PointerEdges,
    ::testing::Values(
        PointerCase { "Hold", { "p", "", "", "r", "" },
            { { 1, 1, 0 }, { 0, 1, 0 }, { 0, 1, 0 }, { 0, 0, 1 }, { 0, 0, 0 } } },
        PointerCase { "TapWithinOneFrame", { "pr", "" }, { { 1, 1, 1 }, { 0, 0, 0 } } },
        PointerCase { "ReleaseAndPressAgainInOneFrame", { "p", "rp", "" }, { { 1, 1, 0 }, { 1, 1, 1 }, { 0, 1, 0 } } },
        PointerCase { "SecondPressWhileHeld", { "pp", "p", "" }, { { 1, 1, 0 }, { 0, 1, 0 }, { 0, 1, 0 } } },
        PointerCase { "ReleaseWithoutPress", { "r", "" }, { { 0, 0, 0 }, { 0, 0, 0 } } }),
    [](const auto& info) { return std::string(info.param.name); });

// A repeated key-down while the key is held makes no new edge. A key that goes down and up between
// two reads still counts as held for one frame, so a quick press is not lost.
TEST(InputKeys, DownOnlyInTheFirstFrame_IgnoringAutoRepeat)
{
    InputSystem system;
    ScriptedInput script(system);
    script.SetKey(KeyCode::Space, true);
    system.ReadInput();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Back));
    script.SetKey(KeyCode::Space, true); // auto-repeat
    system.ReadInput();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    script.SetKey(KeyCode::Space, false);
    script.SetKey(KeyCode::Back, true);
    script.SetKey(KeyCode::Back, false); // pressed and let go between frames
    system.ReadInput();
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Back));
    EXPECT_TRUE(Input::GetKey(KeyCode::Back));
    // Nothing new arrived, so this read ends the one frame the short press was given.
    system.ReadInput();
    EXPECT_FALSE(Input::GetKey(KeyCode::Back));
}

// Space is hidden from the key queries during text input but still tracked, so it reads as held
// after StopTextInput without another press.
TEST(InputKeys, SpaceIsTextWhileATextFieldHasTheKeyboard)
{
    InputSystem system;
    ScriptedInput script(system);
    system.StartTextInput({ 0, 0, 100, 20 });
    script.SetKey(KeyCode::Space, true);
    script.SetKey(KeyCode::Back, true);
    system.ReadInput();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Back)); // Escape still gives the keyboard up
    system.StopTextInput();
    system.ReadInput();
    EXPECT_TRUE(Input::GetKey(KeyCode::Space)); // still held once the field lets go
}

// SDL events, built by hand; there is no window, so the source uses the size
// it was told: 400 x 800 window units, 800 x 1600 pixels.
class SdlInput : public ::testing::Test {
protected:
    // Two pixels per window unit on both axes, so a position that was not scaled would come out at
    // half its value.
    void SetUp() override { source.SetWindowSize({ 400, 800 }, { 800, 1600 }); }

    // Takes window units counted from the top left. The device defaults to an ordinary mouse; the
    // touch test passes SDL_TOUCH_MOUSEID to imitate the mouse events SDL makes out of touches.
    void Mouse(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0)
    {
        SDL_Event e {};
        e.type = type;
        e.button.button = button;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        source.Handle(e);
    }
    // Finger positions are fractions of the window from 0 to 1, unlike the mouse's window units.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y)
    {
        SDL_Event e {};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        source.Handle(e);
    }
    void Key(Uint32 type, SDL_Keycode sym)
    {
        SDL_Event e {};
        e.type = type;
        e.key.keysym.sym = sym;
        source.Handle(e);
    }

    // The source is constructed from the system, so the system must stay declared before it:
    // members are built in declaration order.
    InputSystem system;
    SdlInputSource source { system };
};

TEST_F(SdlInput, LeftMouse_IsThePointerInPixelsFromTheBottomLeft)
{
    Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10);
    system.ReadInput();
    EXPECT_FALSE(Input::GetPointer()) << "other buttons are not the pointer";

    Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50);
    system.ReadInput();
    EXPECT_TRUE(Input::GetPointerDown());
    // x is 100 * 2 = 200; y is flipped to count from the bottom, 1600 - 50 * 2 = 1500.
    EXPECT_EQ(Input::PointerPosition(), Vec2(200, 1500));
    // The release carries a position of its own, the bottom right corner, and the pointer has to
    // move there in the frame of the up edge.
    Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 400, 800);
    system.ReadInput();
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_EQ(Input::PointerPosition(), Vec2(800, 0));
}

TEST_F(SdlInput, LetterboxedPicture_PositionsAreThePicturesOwn)
{
    // A 9:16 picture in the 800 x 1600 window: bars of 89 pixels below and above.
    source.SetPicture({ 0, 89 }, { 800, 1422 });
    Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50);
    system.ReadInput();
    // Measured from the picture's lower left corner: 1500 pixels above the window's bottom, less
    // the bar of 89, is 1411. There is no side bar, so x stays 200.
    EXPECT_EQ(Input::PointerPosition(), Vec2(200, 1411));
    Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 50);
    system.ReadInput();
    // 790 units down is 1600 - 1580 = 20 pixels above the window's bottom, or 20 - 89 = -69 in the
    // picture. Positions on a bar are not clamped to the picture.
    Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 790); // on the bottom bar
    system.ReadInput();
    EXPECT_LT(Input::PointerPosition().y, 0);
}

TEST_F(SdlInput, Touch_CountsOnceDespiteItsMouseEvents_AndOnlyTheFirstFinger)
{
    Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f);
    // This lands on the same pixel as the finger, (200, 1200), so the position alone cannot show
    // whether it was ignored; the matching mouse release further down does.
    Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f); // a second finger
    system.ReadInput();
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_EQ(Input::PointerPosition(), Vec2(200, 1200));

    // Neither the second finger's release nor the touch's mouse release may end the press that
    // finger 7 leads.
    Finger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 200, SDL_TOUCH_MOUSEID);
    system.ReadInput();
    EXPECT_TRUE(Input::GetPointer()) << "the first finger is still down";
    EXPECT_FALSE(Input::GetPointerUp());

    // Motion and release fall in one frame, so the up edge has to come with the last position: 0.5
    // of 800 and of 1600 is (400, 800).
    Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    system.ReadInput();
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_EQ(Input::PointerPosition(), Vec2(400, 800));

    Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f); // any finger may lead the next touch
    system.ReadInput();
    EXPECT_TRUE(Input::GetPointerDown());
}

TEST_F(SdlInput, Keys_MapSpaceAndBothBackKeys_AndFocusLossReleasesAll)
{
    struct Row {
        SDL_Keycode sym;
        bool space, back;
    };
    // Each key is released and read again before the next row, so no row inherits a held key. The
    // letter stands for keys that map to neither code.
    for (Row row : { Row { SDLK_SPACE, true, false }, Row { SDLK_ESCAPE, false, true },
             Row { SDLK_AC_BACK, false, true }, Row { SDLK_a, false, false } }) {
        Key(SDL_KEYDOWN, row.sym);
        system.ReadInput();
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), row.space) << row.sym;
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Back), row.back) << row.sym;
        Key(SDL_KEYUP, row.sym);
        system.ReadInput();
        EXPECT_FALSE(Input::GetKey(KeyCode::Space) || Input::GetKey(KeyCode::Back)) << row.sym;
    }

    // Space and the finger are both held when the focus goes, and no release event follows. The
    // source has to let go by itself, and the pointer still gets its up edge.
    Key(SDL_KEYDOWN, SDLK_SPACE);
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    system.ReadInput();
    SDL_Event focus {};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    source.Handle(focus);
    system.ReadInput();
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetPointer());
    EXPECT_TRUE(Input::GetPointerUp());
}

// An input method that declines a key while composing commits its syllable
// for that press; SDL sends the key's own text first, the syllable later.
TEST_F(SdlInput, AKeysTextWaitsForTheSyllableItsPressCommits)
{
    // Fills the array that belongs to the event type. One size serves both because SDL gives the
    // two text arrays the same length.
    auto text = [&](Uint32 type, const char* s) {
        SDL_Event e {};
        e.type = type;
        std::snprintf(type == SDL_TEXTINPUT ? e.text.text : e.edit.text, sizeof e.text.text, "%s", s);
        source.Handle(e);
    };
    text(SDL_TEXTEDITING, "지");
    Key(SDL_KEYDOWN, SDLK_2);
    // A composition was open when the key went down, so this text has to wait: the expected list
    // puts the syllable before the 2 although the 2 was reported first.
    text(SDL_TEXTINPUT, "2");
    text(SDL_TEXTEDITING, "");
    text(SDL_TEXTINPUT, "지");
    // Closes the first batch of events. The next key is pressed with no composition open, and its
    // text is not held back.
    source.EventsHandled();
    Key(SDL_KEYDOWN, SDLK_3); // nothing composing: the text goes on at once
    text(SDL_TEXTINPUT, "3");
    text(SDL_TEXTINPUT, "!");
    source.EventsHandled();
    system.ReadInput();
    std::vector<std::string> typed;
    // Flattens the events to strings so that one comparison covers kind, text and order. The digit
    // key-downs themselves must add no entry.
    for (const EditEvent& e : Input::EditEvents())
        typed.push_back(std::string(e.kind == EditEvent::Kind::Text ? "text " : "composing ") + e.text);
    EXPECT_EQ(typed, (std::vector<std::string> { "composing 지", "composing ", "text 지", "text 2", "text 3", "text !" }));
}

TEST_F(SdlInput, TextCompositionEditingKeysAndTheWheelArriveInOrder)
{
    // Unlike the fixture's Key, this one also sets the modifiers, which decide between a letter
    // and a shortcut.
    auto key = [&](SDL_Keycode sym, Uint16 mod, Uint32 type = SDL_KEYDOWN) {
        SDL_Event e {};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        source.Handle(e);
    };
    SDL_Event editing {};
    editing.type = SDL_TEXTEDITING;
    std::snprintf(editing.edit.text, sizeof editing.edit.text, "%s", "하");
    // The cursor counts characters, not bytes: one syllable is 1, though it takes three bytes in
    // UTF-8.
    editing.edit.start = 1;
    source.Handle(editing);
    SDL_Event text {};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "한");
    source.Handle(text);
    key(SDLK_BACKSPACE, KMOD_NONE);
    key(SDLK_LEFT, KMOD_LSHIFT);
    // With Ctrl this is Paste; the same key without it must yield no event, since its letter would
    // come as text input.
    key(SDLK_v, KMOD_LCTRL);
    key(SDLK_v, KMOD_NONE);   // a plain letter is text, not a key
    key(SDLK_RETURN, KMOD_NONE, SDL_KEYUP); // only presses edit
    key(SDLK_KP_ENTER, KMOD_NONE);
    SDL_Event wheel {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = -2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    source.Handle(wheel);
    // A flipped wheel reports the opposite sign, so 1 counts as -1 and adds to the -2 before it:
    // -3 for the frame.
    wheel.wheel.preciseY = 1;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    source.Handle(wheel);
    system.ReadInput();

    using Kind = EditEvent::Kind;
    // Fields that do not apply to a kind are fillers: the cursor is compared for compositions
    // only, key and shift for keys only. The Enter in the first two rows is therefore never looked
    // at.
    struct Expected {
        Kind kind;
        std::string text;
        int cursor;
        EditKey key;
        bool shift;
    } expected[] = {
        { Kind::Composition, "하", 1, EditKey::Enter, false },
        { Kind::Text, "한", 0, EditKey::Enter, false },
        { Kind::Key, "", 0, EditKey::Backspace, false },
        { Kind::Key, "", 0, EditKey::Left, true },
        { Kind::Key, "", 0, EditKey::Paste, false },
        { Kind::Key, "", 0, EditKey::Enter, false },
    };
    const auto& got = Input::EditEvents();
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, expected[i].kind) << i;
        EXPECT_EQ(got[i].text, expected[i].text) << i;
        if (got[i].kind == Kind::Composition) {
            EXPECT_EQ(got[i].cursor, expected[i].cursor);
        }
        if (got[i].kind == Kind::Key) {
            EXPECT_EQ(got[i].key, expected[i].key) << i;
            EXPECT_EQ(got[i].shift, expected[i].shift) << i;
        }
    }
    EXPECT_EQ(Input::ScrollDelta(), Vec2(0, -3));
    // No event arrived since the last read, so both the edit list and the scroll sum must start
    // over.
    system.ReadInput();
    EXPECT_TRUE(Input::EditEvents().empty()) << "each event counts in one frame";
    EXPECT_EQ(Input::ScrollDelta(), Vec2(0, 0));
}

} // namespace tk::test
