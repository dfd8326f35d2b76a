/*
 * Gathers the figures of a run from two sides: RunSummary events count runs, scores, coins and
 * holders as they happen, while SampleFrame reads timings, object counts, sound and memory from
 * the engine once a frame. ToJson and PrintSummary only read these totals, so they can be called
 * at any point and more than once. Percentiles are worked out at that moment from the stored frame
 * times, which grow by one entry per list and frame.
 */
#include "app/RunReport.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/AutoplayMenus.h"
#include "audio/SoundManager.h"
#include "flow/GameManager.h"
#include "flow/RunSummary.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace tk::app {

using nlohmann::json;
using game::RunSummary;

namespace {

// Resident set sizes from the kernel, in MiB: the high-water mark and now.
void ReadRss(double& peakMb, double& nowMb)
{
    // The file is read word by word, so a key is followed by its number in kB: 2048 becomes 2 MiB.
    // If it cannot be opened, both results keep the values the caller put in.
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        double kb = 0;
        if (key == "VmHWM:" && status >> kb)
            peakMb = kb / 1024;
        else if (key == "VmRSS:" && status >> kb)
            nowMb = kb / 1024;
    }
}

struct Percentiles {
    double p50 = 0, p99 = 0, max = 0;
};

// Takes its values by copy because it sorts them, and the report's lists must stay in frame order.
// An empty list gives zeros.
Percentiles Summarise(std::vector<double> values)
{
    Percentiles out;
    if (values.empty())
        return out;
    std::sort(values.begin(), values.end());
    // The index is rounded down, with no interpolation: for 100 values, q 0.99 gives 98.01 and so
    // index 98, the second largest; q 0.5 gives index 49.
    auto at = [&](double q) { return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1))]; };
    out.p50 = at(0.5);
    out.p99 = at(0.99);
    out.max = values.back();
    return out;
}

json ToJson(const Percentiles& p) { return { { "p50", p.p50 }, { "p99", p.p99 }, { "max", p.max } }; }

} // namespace

// The handlers hold `this`, which is why the class cannot be copied and why the destructor has to
// unsubscribe all three.
RunReport::RunReport(uint64_t seed)
    : seed_(seed)
{
    startedToken_ = RunSummary::RunStarted.Subscribe([this] { ++runsStarted_; });
    endedToken_ = RunSummary::RunEnded.Subscribe([this](const game::RunResult& run) {
        ++runsEnded_;
        scores_.push_back(run.score);
        coinsCollected_ += run.coins;
    });
    holderToken_ = RunSummary::HolderLaid.Subscribe([this] { ++holdersLaid_; });
}

RunReport::~RunReport()
{
    RunSummary::RunStarted.Unsubscribe(startedToken_);
    RunSummary::RunEnded.Unsubscribe(endedToken_);
    RunSummary::HolderLaid.Unsubscribe(holderToken_);
}

void RunReport::SampleFrame(const Engine& engine)
{
    ++frames_;
    const Engine::FramePhases& phases = engine.lastFrame();
    totalMs_.push_back(phases.totalMs);
    physicsMs_.push_back(phases.physicsMs);
    logicMs_.push_back(phases.logicMs);
    renderMs_.push_back(phases.renderMs);
    // The event only raises holdersLaid_; comparing it with the count at the last sample ties the
    // cost to the frame that laid the holder. Several holders in one frame count as one such
    // frame.
    if (holdersLaid_ != holdersSeen_) {
        // The first frame lays the first holder while it also builds the
        // scene and warms up the drawing; it says nothing about play.
        if (frames_ > 1)
            spawnFrameMsMax_ = std::max(spawnFrameMsMax_, phases.totalMs);
        holdersSeen_ = holdersLaid_;
    }
    liveObjectsEnd_ = engine.liveObjectCount();
    liveObjectsMax_ = std::max(liveObjectsMax_, liveObjectsEnd_);
    // Without a sound manager the last figures stand.
    if (auto& sound = game::SoundManager::Instance) {
        spectrumSamples_ = sound->spectrumSampleCount();
        maxVolMax_ = std::max(maxVolMax_, static_cast<double>(sound->maxVol));
    }
    // Reads memory on frames 1, 300, 600 and so on, which keeps the file access out of most
    // frames.
    if (frames_ % 300 == 0 || frames_ == 1)
        ReadRss(rssPeakMb_, rssEndMb_);
}

std::string RunReport::ToJson() const
{
    double peak = rssPeakMb_, now = rssEndMb_;
    // Fresh figures go into local copies, as this method is const; if the read fails, the last
    // sampled ones are reported.
    ReadRss(peak, now);
    // A run still under way when the frames ran out counts its coins and
    // shows its score so far; a player that never dies still reports play.
    int64_t coins = coinsCollected_;
    json unfinished = nullptr;
    // More starts than ends means a run is open. Its coins are not yet in coinsCollected_, which
    // grows only when a run ends, so adding them here counts nothing twice.
    if (runsStarted_ > runsEnded_ && game::GameManager::Instance) {
        game::RunResult run = game::GameManager::Instance->RunSoFar();
        coins += run.coins;
        unfinished = run.score;
    }
    json report = {
        { "frames", frames_ },
        { "seed", seed_ },
        { "simulated_seconds", Time::timeExact() },
        { "runs_started", runsStarted_ },
        { "runs_ended", runsEnded_ },
        { "scores", scores_ },
        { "unfinished_run_score", unfinished },
        { "coins_collected", coins },
        { "holders_spawned", holdersSeen_ },
        { "live_objects_max", liveObjectsMax_ },
        { "live_objects_end", liveObjectsEnd_ },
        { "frame_ms",
            { { "total", ::tk::app::ToJson(Summarise(totalMs_)) }, { "physics", ::tk::app::ToJson(Summarise(physicsMs_)) },
                { "logic", ::tk::app::ToJson(Summarise(logicMs_)) }, { "render", ::tk::app::ToJson(Summarise(renderMs_)) } } },
        { "spawn_frame_ms_max", spawnFrameMsMax_ },
        { "rss_mb", { { "peak", peak }, { "end", now } } },
        { "audio", { { "spectrum_samples", spectrumSamples_ }, { "max_vol_max", maxVolMax_ } } },
    };
    // The figures are read through the pointer now, not when it was set, so their owner must
    // outlive this call.
    if (menus_)
        report["menus"] = { { "plays", menus_->plays }, { "purchases", menus_->purchases },
            { "rewards", menus_->rewards }, { "interstitials_shown", menus_->interstitialsShown } };
    if (!online_.is_null())
        report["online"] = online_;
    return report.dump(2);
}

bool RunReport::WriteJson(const std::string& path) const
{
    std::ofstream out(path);
    out << ToJson() << "\n";
    // Closing first flushes the buffer, so the test below also catches a write that fails only at
    // that point, such as on a full disk.
    out.close();
    if (!out) {
        std::fprintf(stderr, "tumblekin: cannot write the report to %s\n", path.c_str());
        return false;
    }
    return true;
}

void RunReport::PrintSummary() const
{
    auto total = Summarise(totalMs_), physics = Summarise(physicsMs_), logic = Summarise(logicMs_),
         render = Summarise(renderMs_);
    std::printf("benchmark: %lld frames, %d runs, %lld holders laid, live objects max %zu end %zu\n",
        static_cast<long long>(frames_), runsStarted_, static_cast<long long>(holdersSeen_),
        liveObjectsMax_, liveObjectsEnd_);
    std::printf("  frame ms   p50 %.3f  p99 %.3f  max %.3f\n", total.p50, total.p99, total.max);
    std::printf("  physics ms p50 %.3f  p99 %.3f  max %.3f\n", physics.p50, physics.p99, physics.max);
    std::printf("  logic ms   p50 %.3f  p99 %.3f  max %.3f\n", logic.p50, logic.p99, logic.max);
    std::printf("  render ms  p50 %.3f  p99 %.3f  max %.3f\n", render.p50, render.p99, render.max);
    // The ratio falls back to 0 when no frame was sampled, as the median is then 0.
    std::printf("  frames that laid a holder: max %.3f ms (%.2f x the median frame)\n", spawnFrameMsMax_,
        total.p50 > 0 ? spawnFrameMsMax_ / total.p50 : 0.0);
    double peak = rssPeakMb_, now = rssEndMb_;
    ReadRss(peak, now);
    std::printf("  memory MB  resident peak %.1f  end %.1f\n", peak, now);
}

} // namespace tk::app
