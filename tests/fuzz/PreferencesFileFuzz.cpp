// The preferences store opening a file it finds on the disk, with or without a log beside it:
// it opens (moving damage aside) or refuses with the file named, then reads, writes, and opens
// again on what it left.
//
// Input: the store file's bytes, optionally followed by the separator "\n--wal--\n" and the
// bytes of its "-wal" file.

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/SqlitePreferences.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kWalSeparator = "\n--wal--\n";

// In memory where there is a tmpfs: the store syncs every commit, which on a disk would leave
// the fuzzer a few hundred runs a second.
const fs::path& folder() {
    static const fs::path dir =
        (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
        ("offroad-fuzz-prefs-" + std::to_string(getpid()));
    return dir;
}

void put(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace offroad;
    fs::remove_all(folder());
    fs::create_directories(folder());
    const fs::path file = folder() / "preferences.db";
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find(kWalSeparator);
    put(file, input.substr(0, split));
    if (split != std::string_view::npos)
        put(file.string() + "-wal", input.substr(split + kWalSeparator.size()));

    Log log;
    for (int opening = 0; opening < 2; ++opening) {
        try {
            // No waiting: nothing else holds the file, and a wait would only slow the fuzzer.
            SqlitePreferences store(file, log, {.busyTimeout = std::chrono::milliseconds(0)});
            for (const auto& [key, value] : store.entries())
                store.hasKey(key);
            store.setInt("LastFinished", store.getInt("LastFinished") + 1);
            store.setFloat("Sensitivity", 2.0f);
            store.remove("ElementNo");
        } catch (const PreferencesError&) {
            // Refused with a reason: a file the store cannot reach, never a crash.
        }
    }
    return 0;
}
