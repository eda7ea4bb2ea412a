// Costs of the durable preferences store: a changed write goes to the disk and waits for it; an
// unchanged write and a read are served from the cache, since the options panel writes and the
// game reads every frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/SqlitePreferences.h"

namespace offroad {
namespace {

namespace fs = std::filesystem;

// A store with a game's worth of keys in a folder of its own, removed afterwards.
class BenchStore {
  public:
    BenchStore() {
        std::string pattern = (fs::temp_directory_path() / "offroad-bench-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        store_ = std::make_unique<SqlitePreferences>(dir_ / "preferences.db", log_);
        for (int i = 0; i < 30; ++i)
            store_->setInt("Key" + std::to_string(i), i);
        store_->setFloat("Sensitivity", 2.0f);
    }
    ~BenchStore() {
        store_.reset();
        fs::remove_all(dir_);
    }
    SqlitePreferences& operator*() { return *store_; }
    SqlitePreferences* operator->() { return store_.get(); }

  private:
    fs::path dir_;
    Log log_;
    std::unique_ptr<SqlitePreferences> store_;
};

// Reports the median of single writes as well: one slow sync of the disk would otherwise
// drag the mean.
void BM_ChangedWrite(benchmark::State& state) {
    BenchStore store;
    std::vector<double> micros;
    int value = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        store->setInt("LoadLevel", ++value);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::nth_element(micros.begin(), micros.begin() + micros.size() / 2, micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
}
BENCHMARK(BM_ChangedWrite)->Unit(benchmark::kMicrosecond);

void BM_UnchangedWrite(benchmark::State& state) {
    BenchStore store;
    for (auto _ : state)
        store->setFloat("Sensitivity", 2.0f);
}
BENCHMARK(BM_UnchangedWrite);

void BM_Read(benchmark::State& state) {
    BenchStore store;
    for (auto _ : state)
        benchmark::DoNotOptimize(store->getFloat("Sensitivity"));
}
BENCHMARK(BM_Read);

}  // namespace
}  // namespace offroad
