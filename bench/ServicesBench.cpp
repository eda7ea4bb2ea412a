// Costs of the publisher services on the paths a frame can hit: a paced interstitial request
// that is not due, one analytics event written as a JSON line, and a frame of a run whose SDK
// stand-ins have answers pending.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/scene/Runtime.h"
#include "engine/sdk/AdNetworkSdk.h"
#include "engine/sdk/AnalyticsSdk.h"
#include "game/services/AdsManager.h"

namespace offroad {
namespace {

void BM_PacedRequestNotDue(benchmark::State& state) {
    Runtime rt;
    AdsManager& ads = rt.createObject("Ads").addComponent<AdsManager>();
    int completions = 0;
    for (auto _ : state)
        ads.ShowInterstitialTimer([&] { ++completions; });
    benchmark::DoNotOptimize(completions);
}
BENCHMARK(BM_PacedRequestNotDue);

void BM_AnalyticsEventToFile(benchmark::State& state) {
    Runtime rt;
    AnalyticsSdk& sdk = rt.service<AnalyticsSdk>();
    const auto file = std::filesystem::temp_directory_path() / "offroad_bench_analytics.jsonl";
    std::filesystem::remove(file);
    sdk.setOutput(file);
    sdk.initialize();
    for (auto _ : state)
        sdk.designEvent("Interstitial:Dismissed");
    std::filesystem::remove(file);
}
BENCHMARK(BM_AnalyticsEventToFile);

void BM_FrameWithPendingSdkAnswers(benchmark::State& state) {
    Runtime rt;
    AdNetworkSdk& sdk = rt.service<AdNetworkSdk>();
    sdk.settings.interstitial.loadLatencySeconds = 1e9;  // never due while measured
    for (int i = 0; i < state.range(0); ++i)
        sdk.load(AdNetworkSdk::Format::Interstitial, "unit", {});
    for (auto _ : state)
        rt.frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWithPendingSdkAnswers)->Arg(0)->Arg(10)->Arg(100);

}  // namespace
}  // namespace offroad
