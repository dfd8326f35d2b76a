/*
 * Edits one line of text as an array of code points and draws it with a caret, a selection and the
 * input method's unfinished composition. Edits change codepoints_, caret_ and anchor_; Changed
 * then encodes the result into the public text and tells the listeners. Sync goes the other way
 * and has to run before an edit, since outside code may have replaced text. Emit keeps the
 * measured caret positions in stops_, which OnPointerDown later uses to turn a press into a caret
 * position.
 */
#include "platform/ui/TextInput.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/l10n/Localization.h"
#include "platform/os/Clipboard.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/Utf8.h"

namespace tk {

TK_COMPONENT(TextInput)
{
    Graphic::Fields(type);
    type.Field("text", &TextInput::text).Size(0, 10000);
    type.Field("placeholder", &TextInput::placeholder).Size(0, 10000);
    type.Field("placeholderPhrase", &TextInput::placeholderPhrase);
    type.Field("characterLimit", &TextInput::characterLimit).Range(0, 10000);
    type.Field("font", &TextInput::font);
    type.Field("fontSize", &TextInput::fontSize).Range(1, 500);
    type.Field("padding", &TextInput::padding).Range(0, 1000);
    type.Field("placeholderColor", &TextInput::placeholderColor);
    type.Field("caretColor", &TextInput::caretColor);
    type.Field("selectionColor", &TextInput::selectionColor);
    type.Field("onSubmit", &TextInput::onSubmit);
    type.Field("onValueChanged", &TextInput::onValueChanged);
}

namespace {
constexpr float BLINK_SECONDS = 0.53f;

// UTF-16 stores a code point above 0xFFFF as a surrogate pair, so an emoji such as U+1F600 uses
// two units of characterLimit.
size_t Units(char32_t cp) { return cp > 0xFFFF ? 2 : 1; }
} // namespace

TextInput::TextInput() { color = { 0.13f, 0.14f, 0.18f, 1 }; }

size_t TextInput::Utf16Length() const { return tk::Utf16Length(text); }

void TextInput::OnCreate()
{
    if (!placeholderPhrase.empty())
        placeholder = Localization::Get(placeholderPhrase);
    Sync();
}

void TextInput::OnFrame() { Sync(); }

// Blurring first works without a router too. Should the router blur the field again, the
// composition is already empty and is not inserted twice.
void TextInput::OnDisable()
{
    // The router no longer talks to a disabled widget: give the keyboard up here.
    if (focused_)
        OnBlur();
    if (PointerRouter* router = PointerRouter::Current(); router && router->focused() == this)
        router->Focus(nullptr);
}

// Picks up a text assigned from outside by comparing it with the last one seen. The old caret and
// anchor may lie past the new end, so both move to the end.
void TextInput::Sync()
{
    if (text == synced_)
        return;
    DecodeUtf8(text, codepoints_);
    synced_ = text;
    caret_ = anchor_ = static_cast<int>(codepoints_.size());
}

// Sets synced_ before the event, so the next Sync does not mistake the field's own edit for an
// outside one and throw the caret to the end. If a listener assigns another text, that Sync does
// take it in.
void TextInput::Changed()
{
    text.clear();
    AppendUtf8(codepoints_, text);
    synced_ = text;
    blinkFrom_ = Time::time();
    onValueChanged.Invoke(text);
}

void TextInput::DeleteSelection()
{
    int low = std::min(caret_, anchor_), high = std::max(caret_, anchor_);
    codepoints_.erase(static_cast<size_t>(low), static_cast<size_t>(high - low));
    caret_ = anchor_ = low;
}

void TextInput::Insert(std::u32string_view incoming)
{
    // The selection goes first, so that its units are free for the incoming text.
    DeleteSelection();
    size_t units = 0;
    for (char32_t cp : codepoints_)
        units += Units(cp);
    std::u32string accepted;
    for (char32_t cp : incoming) {
        if (cp < 0x20 || cp == 0x7F)
            continue; // one line: no newlines, tabs or other controls
        // Stops at the first code point that does not fit: with a limit of 5 and 4 units used, an
        // emoji ends the insertion, even if a one-unit letter follows it.
        if (characterLimit > 0 && units + Units(cp) > static_cast<size_t>(characterLimit))
            break;
        units += Units(cp);
        accepted.push_back(cp);
    }
    codepoints_.insert(static_cast<size_t>(caret_), accepted);
    caret_ = anchor_ = caret_ + static_cast<int>(accepted.size());
}

std::string TextInput::Selected() const
{
    int low = std::min(caret_, anchor_), high = std::max(caret_, anchor_);
    return EncodeUtf8(std::u32string_view(codepoints_).substr(static_cast<size_t>(low), static_cast<size_t>(high - low)));
}

void TextInput::OnFocus()
{
    focused_ = true;
    blinkFrom_ = Time::time();
    // The rect comes from the last Emit; before the first drawing it is still the default one.
    if (InputSystem::HasCurrent())
        InputSystem::Current().StartTextInput(lastRect_);
}

// With the caret at 3 and two code points composing, a cursor of 1 gives 4, while a cursor of 0
// gives 5.
int TextInput::shownCaret() const
{
    if (composition_.empty())
        return caret_;
    // Input methods that compose one syllable at a time (Hangul) report the
    // cursor at its start; the caret stands after what is being composed.
    return caret_ + (compositionCursor_ > 0 ? compositionCursor_ : static_cast<int>(composition_.size()));
}

void TextInput::CommitComposition()
{
    if (composition_.empty())
        return;
    // The composition is emptied before Changed runs the listeners, so a listener that takes the
    // focus away cannot commit it a second time.
    std::u32string pending = std::move(composition_);
    composition_.clear();
    compositionText_.clear();
    Sync();
    Insert(pending);
    Changed();
}

void TextInput::OnBlur()
{
    focused_ = false;
    CommitComposition();
    if (InputSystem::HasCurrent())
        InputSystem::Current().StopTextInput();
}

void TextInput::OnPointerDown(const PointerEvent& e)
{
    Sync();
    // There is one stop more than there are code points, for the position after the last. The
    // stops are usable only if they were measured for this very text.
    if (stops_.size() != codepoints_.size() + 1 || !composition_.empty() || measured_ != codepoints_)
        return; // not drawn yet, or composing: the caret stays
    // Adding the scroll turns the press into a distance from the text's left end. With stops 0, 10
    // and 24, a distance of 18 picks index 2; a tie keeps the earlier stop.
    float x = e.position.x - lastRect_.x + scroll_;
    int best = 0;
    for (size_t i = 0; i < stops_.size(); ++i)
        if (std::abs(stops_[i] - x) < std::abs(stops_[static_cast<size_t>(best)] - x))
            best = static_cast<int>(i);
    caret_ = anchor_ = best;
    blinkFrom_ = Time::time();
}

void TextInput::OnEdit(const EditEvent& e)
{
    Sync();
    const int size = static_cast<int>(codepoints_.size());
    switch (e.kind) {
    case EditEvent::Kind::Text:
        // The arriving text takes the composition's place; committing that as well would enter the
        // syllable twice.
        composition_.clear();
        compositionText_.clear();
        Insert(DecodeUtf8(e.text));
        Changed();
        return;
    case EditEvent::Kind::Composition:
        // The composition is drawn at the caret, so a selection it replaces must go now. An empty
        // composition leaves the selection alone.
        if (!e.text.empty() && HasSelection()) {
            DeleteSelection();
            Changed();
        }
        DecodeUtf8(e.text, composition_);
        compositionText_ = e.text;
        // shownCaret indexes stops_ with this, so it must stay within the composition.
        compositionCursor_ = std::clamp(e.cursor, 0, static_cast<int>(composition_.size()));
        blinkFrom_ = Time::time();
        return;
    case EditEvent::Kind::Key: break;
    }
    if (!composition_.empty() && e.key != EditKey::Escape && e.key != EditKey::Enter)
        return; // the input method owns the keys while it composes
    auto move = [&](int to) {
        // A plain arrow collapses a selection to its edge instead of stepping: with anchor 2 and
        // caret 5, Left goes to 2 and Right to 5.
        if (!e.shift && HasSelection() && (e.key == EditKey::Left || e.key == EditKey::Right))
            to = e.key == EditKey::Left ? std::min(caret_, anchor_) : std::max(caret_, anchor_);
        caret_ = std::clamp(to, 0, size);
        if (!e.shift)
            anchor_ = caret_;
        blinkFrom_ = Time::time();
    };
    switch (e.key) {
    case EditKey::Backspace:
    case EditKey::Delete:
        // Without a selection, the code point to remove is selected first: Backspace at caret 3
        // selects 2 to 3 and ends at caret 2. At either end of the text there is nothing to remove
        // and no event is sent.
        if (!HasSelection()) {
            int at = e.key == EditKey::Backspace ? caret_ - 1 : caret_;
            if (at < 0 || at >= size)
                return;
            anchor_ = at;
            caret_ = at + 1;
        }
        DeleteSelection();
        Changed();
        break;
    case EditKey::Left: move(caret_ - 1); break;
    case EditKey::Right: move(caret_ + 1); break;
    case EditKey::Home: move(0); break;
    case EditKey::End: move(size); break;
    case EditKey::SelectAll:
        anchor_ = 0;
        caret_ = size;
        break;
    case EditKey::Copy:
    case EditKey::Cut:
        if (!HasSelection())
            return;
        Clipboard::Set(Selected());
        if (e.key == EditKey::Cut) {
            DeleteSelection();
            Changed();
        }
        break;
    case EditKey::Paste:
        Insert(DecodeUtf8(Clipboard::Get()));
        Changed();
        break;
    case EditKey::Enter:
        CommitComposition();
        onSubmit.Invoke(text);
        break;
    case EditKey::Escape:
        // Goes through the router when it holds this field, so that it forgets the focus as well.
        if (PointerRouter* router = PointerRouter::Current(); router && router->focused() == this)
            router->Focus(nullptr);
        else
            OnBlur();
        break;
    }
}

TextStyle TextInput::Style(Color c) const
{
    TextStyle style;
    style.font = font;
    style.fontSize = fontSize;
    style.color = c;
    style.alignment = TextAnchor::MiddleLeft;
    style.wrap = false;
    return style;
}

void TextInput::Emit(UiPainter& painter, const UiPlacement& at) const
{
    const float pad = padding * at.scale;
    const Rect inner { at.rect.x + pad, at.rect.y, std::max(0.0f, at.rect.width - 2 * pad), at.rect.height };
    lastRect_ = inner;
    const float lineHeight = fontSize * at.scale * 1.15f;
    const float middle = at.rect.center().y;
    // The caret shows for the first half of a 1.06 second cycle. Edits restart the cycle, which
    // keeps it visible while typing.
    bool caretOn = focused_ && std::fmod(Time::time() - blinkFrom_, 2 * BLINK_SECONDS) < BLINK_SECONDS;
    float caretWidth = std::max(2.0f, 4 * at.scale);

    // What shows: the text with the composition in progress at the caret.
    // Measured again only when it changed: a steady field allocates nothing.
    std::u32string& shown = shown_;
    shown = codepoints_;
    shown.insert(static_cast<size_t>(caret_), composition_);
    std::string& utf8 = shownUtf8_;
    TextStyle style = Style(DrawColor());
    // Each stop is the width of the whole text before it, so "abc" gives four: nothing, "a", "ab"
    // and "abc". The UTF-8 built on the way is kept for drawing in later frames.
    if (shown != measured_ || at.scale != measuredScale_ || stops_.size() != shown.size() + 1) {
        utf8.clear();
        stops_.assign(1, 0.0f);
        for (char32_t cp : shown) {
            AppendUtf8(std::u32string_view(&cp, 1), utf8);
            stops_.push_back(painter.MeasureText(utf8, style, at.scale).x);
        }
        measured_ = shown;
        measuredScale_ = at.scale;
    }
    // A composition counts as shown text, so the placeholder disappears as soon as composing
    // starts.
    if (shown.empty()) {
        if (!placeholder.empty())
            painter.DrawText(placeholder, Style(placeholderColor * tint), inner, at.scale);
        if (caretOn)
            painter.FillRect({ inner.x, middle - lineHeight / 2, caretWidth, lineHeight }, caretColor * tint);
        return;
    }

    const int caretAt = shownCaret();
    const float caretX = stops_[static_cast<size_t>(caretAt)];
    const float total = stops_.back();
    // Scrolls just far enough: with an inner width of 200, a caret 4 wide and caretX 250, scroll_
    // becomes 54 and the caret stands at 196.
    if (caretX - scroll_ > inner.width - caretWidth)
        scroll_ = caretX - inner.width + caretWidth;
    if (caretX < scroll_)
        scroll_ = caretX;
    // After a deletion the old scroll may reach past the shorter text; this pulls it back, to 0
    // once everything fits.
    scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, total + caretWidth - inner.width));
    const float left = inner.x - scroll_;

    // A caret width is added on both sides because the caret is centred on its stop and would be
    // cut in half at either end.
    painter.SetClip(at.clip.Intersect({ inner.x - caretWidth, at.rect.y, inner.width + 2 * caretWidth, at.rect.height }));
    if (HasSelection()) {
        // These indices count the text without the composition. They still fit the stops, since
        // composing deletes the selection first.
        float x0 = stops_[static_cast<size_t>(std::min(caret_, anchor_))];
        float x1 = stops_[static_cast<size_t>(std::max(caret_, anchor_))];
        painter.FillRect({ left + x0, middle - lineHeight / 2, x1 - x0, lineHeight }, selectionColor * tint);
    }
    // The rect is wider than the whole text and starts at the scrolled left end, leaving the
    // cutting to the clip.
    painter.DrawText(utf8, style, { left, at.rect.y, total + inner.width + 1, at.rect.height }, at.scale);
    if (!composition_.empty()) {
        // The composition was inserted at caret_, so its underline runs from that stop over as
        // many stops as it has code points.
        float x0 = stops_[static_cast<size_t>(caret_)];
        float x1 = stops_[static_cast<size_t>(caret_) + composition_.size()];
        painter.FillRect({ left + x0, middle - lineHeight / 2 - caretWidth * 0.5f, x1 - x0, caretWidth * 0.75f },
            DrawColor());
    }
    if (caretOn)
        painter.FillRect({ left + caretX - caretWidth / 2, middle - lineHeight / 2, caretWidth, lineHeight }, caretColor * tint);
    // Gives back the clip that was narrowed above, so that later drawing is not confined to this
    // field.
    painter.SetClip(at.clip);
}

} // namespace tk
