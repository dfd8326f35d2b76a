// Editing a text field with scripted text, composition and key events, as
// the keyboard and the input method deliver them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/Clipboard.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Utf8.h"
#include "support/UiFixture.h"

namespace tk::test {
namespace {

// One scripted event: 't' type text, 'c' compose (text, cursor at its
// end), 'k' key, 'K' key with Shift.
struct Ev {
    char kind;
    std::string text;
    // Read only for 'k' and 'K'; text and composition events leave it at its default.
    EditKey key = EditKey::Enter;
};
Ev T(std::string s) { return { 't', std::move(s) }; }
Ev C(std::string s) { return { 'c', std::move(s) }; }
Ev K(EditKey k) { return { 'k', {}, k }; }
Ev S(EditKey k) { return { 'K', {}, k }; }

// One row of the table: the field's state before, the events, and the state expected after. A
// limit of 0 means no limit; otherwise it counts UTF-16 units, unlike caret and anchor. An empty
// clipboardAfter means the clipboard must be unchanged, so a row cannot expect it to be emptied.
struct EditCase {
    const char* name;
    std::string start;
    int limit;
    std::string clipboard;
    std::vector<Ev> events;
    std::string text, composition;
    int caret, anchor; // code points
    std::string clipboardAfter = {};
};

// GoogleTest finds this overload by the argument's namespace and prints the case's name instead of
// its raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class TextEditing : public UiFixture, public ::testing::WithParamInterface<EditCase> {
protected:
    TextInput& Field()
    {
        auto& field = Element("field", { 100, 800, 880, 120 }).AddComponent<TextInput>();
        return field;
    }
};

TEST_P(TextEditing, EventsEditTheText)
{
    const EditCase& c = GetParam();
    TextInput& field = Field();
    field.text = c.start;
    field.characterLimit = c.limit;
    // Set for every case, even to an empty string, so that a copy or cut in an earlier case cannot
    // leak into this one.
    Clipboard::Set(c.clipboard);
    Frames(1);
    // The cases count on the caret being at the end of the starting text once the field has the
    // focus.
    router->Focus(&field);
    // No frame runs between the events, so each case also checks that text, composition and keys
    // keep their order when they arrive together.
    for (const Ev& e : c.events) {
        switch (e.kind) {
        case 't': scripted->Type(e.text); break;
        case 'c': scripted->Compose(e.text); break;
        case 'k': scripted->PressEditKey(e.key); break;
        case 'K': scripted->PressEditKey(e.key, true); break;
        }
    }
    Frames(1);
    EXPECT_EQ(field.text, c.text);
    EXPECT_EQ(field.composition(), c.composition);
    EXPECT_EQ(field.caret(), c.caret);
    EXPECT_EQ(field.selectionAnchor(), c.anchor);
    EXPECT_EQ(Clipboard::Get(), c.clipboardAfter.empty() ? c.clipboard : c.clipboardAfter);
}

using K_ = EditKey;
// A composition is held apart from the text until it commits, so it moves neither caret nor
// anchor. Shift moves the caret and leaves the anchor: two Shift+Left in "abcd" give caret 2 and
// anchor 4, and typing X replaces "cd", leaving both at 3. For the limit of 4, a and b take one
// unit each and the emoji two, so c is dropped, yet the caret is at 3 code points. The names
// become test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(TextInput, TextEditing,
    ::testing::Values(
        // An input method composing 한 then 글: each jamo shows before the syllable commits.
        EditCase { "HangulThroughTheInputMethod", "", 0, "",
            { C("ㅎ"), C("하"), C("한"), T("한"), C("ㄱ"), C("그"), C("글") }, "한", "글", 1, 1 },
        EditCase { "CompositionCommitted", "", 0, "", { C("ㄱ"), C("글"), T("글") }, "글", "", 1, 1 },
        EditCase { "CompositionCancelled", "가", 0, "", { C("ㄴ"), C("") }, "가", "", 1, 1 },
        EditCase { "BackspaceRemovesWholeCodePoints", "a한😀", 0, "", { K(K_::Backspace), K(K_::Backspace) }, "a", "", 1, 1 },
        EditCase { "DeleteAfterHome", "한글", 0, "", { K(K_::Home), K(K_::Delete) }, "글", "", 0, 0 },
        EditCase { "BackspaceAtTheStartDoesNothing", "ab", 0, "", { K(K_::Home), K(K_::Backspace) }, "ab", "", 0, 0 },
        EditCase { "KeysWaitWhileComposing", "가", 0, "", { C("ㄴ"), K(K_::Backspace), K(K_::Left) }, "가", "ㄴ", 1, 1 },
        EditCase { "EnterCommitsTheSyllableStillComposing", "", 0, "", { C("ㅁ"), C("미"), C("민"), T("민"), C("ㅈ"), C("지"), K(K_::Enter) },
            "민지", "", 2, 2 },
        EditCase { "InsertInTheMiddle", "하늘", 0, "", { K(K_::Left), T("얀 구") }, "하얀 구늘", "", 4, 4 },
        EditCase { "ShiftSelectsAndTypingReplaces", "abcd", 0, "", { S(K_::Left), S(K_::Left), T("X") }, "abX", "", 3, 3 },
        EditCase { "LeftCollapsesASelection", "abcd", 0, "", { S(K_::Home), K(K_::Left) }, "abcd", "", 0, 0 },
        EditCase { "SelectAllAndCopy", "별빛", 0, "", { K(K_::SelectAll), K(K_::Copy) }, "별빛", "", 2, 0, "별빛" },
        EditCase { "CutThenPaste", "하늘", 0, "", { S(K_::Left), K(K_::Cut), K(K_::Home), K(K_::Paste) }, "늘하", "", 1, 1, "늘" },
        EditCase { "PasteDropsLineBreaks", "", 0, "첫\n줄\t끝", { K(K_::Paste) }, "첫줄끝", "", 3, 3 },
        EditCase { "LimitCountsUtf16Units", "", 4, "", { T("ab😀c") }, "ab😀", "", 3, 3 },
        EditCase { "PasteIsCutAtTheLimit", "김", 3, "하늘별", { K(K_::Paste) }, "김하늘", "", 3, 3 },
        EditCase { "LimitIgnoresWhatTheSelectionReplaces", "abc", 3, "", { K(K_::SelectAll), T("xyz") }, "xyz", "", 3, 3 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, TextInputSubmitsOnEnterAndEscapeLeavesTheKeyboard)
{
    auto& field = Element("field", { 100, 800, 880, 120 }).AddComponent<TextInput>();
    std::vector<std::string> submitted, changes;
    auto submitToken = field.onSubmit.Subscribe([&](std::string s) { submitted.push_back(s); });
    auto changeToken = field.onValueChanged.Subscribe([&](std::string s) { changes.push_back(s); });
    Frames(1);
    // A click on the field gives it the keyboard and starts the system's text input.
    Press({ 500, 860 });
    Frames(1);
    Release();
    Frames(1);
    EXPECT_TRUE(field.focused());
    EXPECT_TRUE(input->textInputActive());
    scripted->Type("하");
    scripted->Type("늘");
    scripted->PressEditKey(EditKey::Enter);
    Frames(1);
    // Enter submits the whole text once. It adds no entry to `changes`, which holds the full text
    // after each typed piece, and it leaves the text in the field.
    EXPECT_EQ(submitted, std::vector<std::string> { "하늘" });
    EXPECT_EQ(changes, (std::vector<std::string> { "하", "하늘" }));
    scripted->PressEditKey(EditKey::Escape);
    Frames(1);
    EXPECT_FALSE(field.focused());
    EXPECT_FALSE(input->textInputActive());
    EXPECT_EQ(router->focused(), nullptr);
    scripted->Type("x");
    Frames(1);
    EXPECT_EQ(field.text, "하늘") << "typing without focus goes nowhere";
    router->Focus(&field);
    EXPECT_TRUE(input->textInputActive());
    field.sceneObject().SetActive(false); // a window closing over the field
    // Checked without running a frame: deactivating the field must end text input and clear the
    // focus at once.
    EXPECT_FALSE(input->textInputActive());
    EXPECT_EQ(router->focused(), nullptr);
    // The handlers capture the local vectors by reference, so they are removed before those go out
    // of scope.
    field.onSubmit.Unsubscribe(submitToken);
    field.onValueChanged.Unsubscribe(changeToken);
}

// A Korean name typed through the input method and confirmed while its last
// syllable is still composing: by Enter (one press commits and submits) and by
// the confirm button, whose press takes the keyboard from the field.
TEST_F(UiFixture, ASyllableStillComposingIsKeptWhenTheNameIsConfirmed)
{
    for (bool byButton : { false, true }) {
        SCOPED_TRACE(byButton ? "button" : "Enter");
        auto& field = Element(byButton ? "field b" : "field e", { 100, 800, 880, 120 }).AddComponent<TextInput>();
        auto& button = Element(byButton ? "ok b" : "ok e", { 100, 1000, 400, 120 });
        // The button has only an image and no click handler, so what ends the editing is the press
        // landing outside the field.
        button.AddComponent<Image>();
        std::vector<std::string> submitted;
        auto token = field.onSubmit.Subscribe([&](std::string s) { submitted.push_back(s); });
        Frames(1);
        router->Focus(&field);
        for (const char* step : { "ㅁ", "미", "민" })
            scripted->Compose(step, 0); // Hangul engines put the cursor at the syllable's start
        // Commits the first syllable to the text; the two steps after it leave a second one
        // composing.
        scripted->Type("민");
        scripted->Compose("ㅈ", 0);
        scripted->Compose("지", 0);
        Frames(1);
        EXPECT_EQ(field.text, "민");
        // One committed code point plus one composing, although the input method reported its
        // cursor at 0.
        EXPECT_EQ(field.shownCaret(), 2) << "the caret blinks after the composing syllable";
        if (byButton) {
            // Inside the button, which spans x 100 to 500 and y 1000 to 1120, and above the field,
            // which ends at y 920.
            Press({ 300, 1060 });
            Frames(1);
            Release();
            Frames(1);
            EXPECT_FALSE(field.focused());
            // Losing the focus keeps the composing syllable in the text but does not submit; only
            // Enter does.
            EXPECT_TRUE(submitted.empty());
        } else {
            scripted->PressEditKey(EditKey::Enter);
            Frames(1);
            EXPECT_EQ(submitted, std::vector<std::string> { "민지" });
        }
        EXPECT_EQ(field.text, "민지");
        EXPECT_EQ(field.composition(), "");
        field.onSubmit.Unsubscribe(token);
        // The next pass puts its own field at the same place, so this one is taken out of the way
        // first.
        field.sceneObject().SetActive(false);
    }
}

// A code point above U+FFFF takes a surrogate pair, so "a😀" is 1 + 2 = 3 units. A Hangul syllable
// is one unit despite its three UTF-8 bytes, and spaces at the ends count too.
TEST(Utf16Length, CountsCodeUnits)
{
    struct Case {
        const char* text;
        size_t units;
    } cases[] = { { "", 0 }, { "ab", 2 }, { "한글", 2 }, { "a😀", 3 }, { " 가 ", 3 } };
    for (auto& c : cases)
        EXPECT_EQ(Utf16Length(c.text), c.units) << c.text;
}

} // namespace
} // namespace tk::test
