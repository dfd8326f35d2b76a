// The backend client's cost on the main thread: delivering a large reply
// (decoded on the transport's worker) and its callback. The goal is about a
// millisecond per reply, whatever its size.

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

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

} // namespace
