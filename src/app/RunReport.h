#pragma once
// RunReport: what a long run did and what it cost, sampled once per frame.
// Written as JSON with --report and summarised on stdout with --benchmark.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Event.h"

namespace tk {
class Engine;
}

namespace tk::app {

struct MenuFigures;

class RunReport {
public:
    explicit RunReport(uint64_t seed);
    ~RunReport();
    RunReport(const RunReport&) = delete;
    RunReport& operator=(const RunReport&) = delete;

    // After each frame.
    void SampleFrame(const Engine& engine);
    // What the built-in player did on the screens (its "menus" section);
    // without it the section is absent.
    void SetMenuFigures(const MenuFigures* figures) { menus_ = figures; }

    std::string ToJson() const;
    // Returns false (and says why on stderr) when the file cannot be written.
    bool WriteJson(const std::string& path) const;
    void PrintSummary() const;

    // The built-in player's account at the end (AutoplayOnline::Summary);
    // without it the report has no "online" section.
    void SetOnline(nlohmann::json online) { online_ = std::move(online); }

    int runsStarted() const { return runsStarted_; }
    const std::vector<int>& scores() const { return scores_; }

private:

    uint64_t seed_;
    int64_t frames_ = 0;
    int runsStarted_ = 0;
    int runsEnded_ = 0;
    std::vector<int> scores_;
    int64_t coinsCollected_ = 0;
    int64_t holdersLaid_ = 0;
    int64_t holdersSeen_ = 0; // as of the last sampled frame
    size_t liveObjectsMax_ = 0;
    size_t liveObjectsEnd_ = 0;
    std::vector<double> totalMs_, physicsMs_, logicMs_, renderMs_;
    double spawnFrameMsMax_ = 0;
    double rssPeakMb_ = 0;
    double rssEndMb_ = 0;
    int64_t spectrumSamples_ = 0;
    double maxVolMax_ = 0;
    const MenuFigures* menus_ = nullptr;
    nlohmann::json online_;
    EventToken startedToken_;
    EventToken endedToken_;
    EventToken holderToken_;
};

} // namespace tk::app
