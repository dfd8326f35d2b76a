#pragma once
// AutoplayOnline: the built-in player's side of the backend. The game signs
// in with the device id of the data directory as it does for anyone; when
// the display-name window opens, this types a name into its field through
// the input layer ("Autoplay-" and a few random hex digits, drawn from the
// system and never from the game's generator, so a seed plays the same
// track whatever the backend does) and submits it, with a new suffix when
// the name is taken. At the end it summarises the account for the report.

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"

namespace tk {
class ScriptedInput;
class BackendClient;
}

namespace tk::app {

class AutoplayOnline : public Component {
public:
    static constexpr const char* NAME_PREFIX = "Autoplay-";
    // Random hex digits after the prefix.
    static constexpr size_t SUFFIX_DIGITS = 6;
    // Names tried before giving up (each refusal brings a new suffix).
    static constexpr int MAX_NAME_TRIES = 5;

    explicit AutoplayOnline(ScriptedInput& input) : input_(input) { }

    void OnFrame() override;

    // The report's "online" section: signed_in, display_name, balance_end,
    // my_best, world_best, requests, request_errors.
    static nlohmann::json Summary(const BackendClient* backend);
    // A fresh name to choose.
    static std::string NewName();

private:
    enum class Step { Waiting, Focused, Typed };
    ScriptedInput& input_;
    Step step_ = Step::Waiting;
    int tries_ = 0;
};

} // namespace tk::app
