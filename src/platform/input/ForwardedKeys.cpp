#include "platform/input/ForwardedKeys.h"

namespace tk {

void ForwardedKeys::Pressed(Press press)
{
    if (pending_.empty())
        committed_ = false; // what counts is the answer to the presses pending
    pending_.push_back({ std::move(press), !composition_.empty() });
}

void ForwardedKeys::KeyDown()
{
    if (!pending_.empty())
        pending_.pop_back();
}

void ForwardedKeys::Composed(const std::string& composition) { composition_ = composition; }

void ForwardedKeys::Committed()
{
    composition_.clear();
    committed_ = true;
}

void ForwardedKeys::Clear()
{
    pending_.clear();
    composition_.clear();
    committed_ = false;
}

std::vector<ForwardedKeys::Press> ForwardedKeys::TakeForwarded()
{
    std::vector<Press> forwarded;
    for (Pending& p : pending_) {
        // Composing afterwards: the key went into a syllable. Composing before
        // and not afterwards with nothing committed: it erased the last jamo.
        const bool used = !composition_.empty() || (p.composingBefore && !committed_);
        if (!used)
            forwarded.push_back(std::move(p.press));
    }
    pending_.clear();
    committed_ = false;
    return forwarded;
}

} // namespace tk
