// The backend client's cost on the main thread: delivering a large reply
// (decoded on the transport's worker) and its callback. The goal is about a
// millisecond per reply, whatever its size. Then the memory a large reply
// costs from request to delivery: the peak of the heap and of the resident
// set above where they stood before the call.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <malloc.h>

#include <nlohmann/json.hpp>

#include "AllocationCounter.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/CurlTransport.h"
#include "support/HostileServer.h"

namespace {

using namespace tk;
using Clock = std::chrono::steady_clock;

// {"code":200,"status":"OK","data":{"Items":[...]}} of about `bytes`.
std::string LargeReply(size_t bytes)
{
    nlohmann::json items = nlohmann::json::array();
    while (items.size() * 64 < bytes)
        items.push_back({ { "ItemId", "Chicken" }, { "ItemInstanceId", std::to_string(items.size()) }, { "Count", 1 } });
    return nlohmann::json { { "code", 200 }, { "status", "OK" }, { "data", { { "Items", items } } } }.dump();
}

void BM_Backend_DeliverLargeReply(benchmark::State& state)
{
    test::HostileServer server(LargeReply(static_cast<size_t>(state.range(0))));
    std::string url = server.Url("Large");
    BackendClient client(std::make_unique<CurlTransport>(),
        BackendSettings { url.substr(0, url.find("/Client/")), "BENCH" });
    client.Call("LoginWithCustomID", {}, nullptr, nullptr); // no ticket in the reply: fails, but warms up
    for (auto _ : state) {
        size_t items = 0;
        client.Call("Large", {}, [&](const nlohmann::json& data) { items = data["Items"].size(); }, nullptr);
        // Only the main thread's part is timed: the delivery that runs the
        // callback, with the reply already decoded on the worker.
        double seconds = 0;
        while (client.inFlight() > 1 || items == 0) {
            auto start = Clock::now();
            client.DeliverReplies();
            auto took = std::chrono::duration<double>(Clock::now() - start).count();
            if (items)
                seconds = took;
            else
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        state.SetIterationTime(seconds);
        benchmark::DoNotOptimize(items);
    }
}
BENCHMARK(BM_Backend_DeliverLargeReply)->Arg(64 << 10)->Arg(4 << 20)->Iterations(40)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A reply of about `bytes` whose data holds arrays inside arrays.
std::string NestedReply(size_t bytes)
{
    size_t levels = bytes / 2;
    return R"({"code":200,"status":"OK","data":{"Items":)" + std::string(levels, '[') + std::string(levels, ']') + "}}";
}

// The resident set's high-water mark (VmHWM) or size (VmRSS), in bytes.
double ProcStatusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) * 1024;
    return 0;
}

// Starts the resident high-water mark over at the present size.
void ResetResidentPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// One call answered with a 7 MB valid reply (0) or a 1 MB deeply nested one
// (1), to a call without a cap of its own, where the transport's 8 MB cap
// holds; then (2) the 7 MB reply to the inventory, which the transport cuts
// at the call's own cap. The peaks include the loopback server's copy of
// the body it sends.
void BM_Backend_ReplyPeakMemory(benchmark::State& state)
{
    const bool nested = state.range(0) == 1;
    const std::string call = state.range(0) == 2 ? "GetUserInventory" : "Large";
    test::HostileServer server(nested ? NestedReply(1 << 20) : LargeReply(7 << 20));
    std::string url = server.Url(call);
    BackendClient client(std::make_unique<CurlTransport>(),
        BackendSettings { url.substr(0, url.find("/Client/")), "BENCH" });
    double heapPeak = 0;
    double residentPeak = 0;
    size_t items = 0;
    for (auto _ : state) {
        malloc_trim(0);
        ResetResidentPeak();
        double residentBefore = ProcStatusBytes("VmRSS");
        bench::ResetPeakHeapBytes();
        double heapBefore = static_cast<double>(bench::HeapBytes());
        client.Call(call, {}, [&](const nlohmann::json& data) { items = data["Items"].size(); }, nullptr);
        while (client.inFlight() > 0) {
            client.DeliverReplies();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        heapPeak = std::max(heapPeak, static_cast<double>(bench::PeakHeapBytes()) - heapBefore);
        residentPeak = std::max(residentPeak, ProcStatusBytes("VmHWM") - residentBefore);
    }
    state.counters["peak_heap_mb"] = heapPeak / (1 << 20);
    state.counters["peak_rss_mb"] = residentPeak / (1 << 20);
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_Backend_ReplyPeakMemory)->ArgName("case")->Arg(0)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
