// Kills writers of the preferences store with SIGKILL at random moments and checks, after each
// kill, that the store opens without damage, passes SQLite's integrity check, and holds every
// write the writer reported done.
//
//   offroad_kill_harness --offroad BIN --work DIR [--kills N] [--seed S]
//
// The writers take turns: `offroad prefs set`, whose one write is done when it exits 0, and a
// playtest that sets a run of keys, each done once the event log printed its "prefs: set" line
// (printed after the commit returned). Every write stores a number larger than any before it,
// so a key holding less than the last number reported for it lost a write.

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/SqlitePreferences.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace offroad;

constexpr int kKeys = 8;
constexpr int kWritesPerScript = 40;

struct Options {
    fs::path offroad;
    fs::path work;
    int kills = 100;
    unsigned long seed = 1;
};

struct Writer {
    std::vector<std::string> args;
    fs::path output;
};

std::string key(int i) {
    return "kill.k" + std::to_string(i);
}

// Starts `args` with its output line-buffered into `output`, so a line printed before the kill
// is in the file.
pid_t start(const Writer& w, const fs::path& dataHome) {
    pid_t child = fork();
    if (child == 0) {
        int fd = ::open(w.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        std::vector<std::string> all = {"stdbuf", "-oL"};
        all.insert(all.end(), w.args.begin(), w.args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp("stdbuf", argv.data());
        _exit(127);
    }
    return child;
}

// Waits up to `delay` for the child; kills it if it still runs. Returns its exit code, or -1
// when it was killed.
int killAfter(pid_t child, std::chrono::microseconds delay) {
    const Clock::time_point deadline = Clock::now() + delay;
    int status = 0;
    while (Clock::now() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string integrity(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* row = nullptr;
    std::string verdict = "cannot run the check";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &row, nullptr) == SQLITE_OK &&
        sqlite3_step(row) == SQLITE_ROW) {
        verdict = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    }
    sqlite3_finalize(row);
    sqlite3_close_v2(db);
    return verdict;
}

class Harness {
  public:
    explicit Harness(Options o) : o_(std::move(o)), random_(o_.seed) {
        fs::remove_all(o_.work);
        fs::create_directories(o_.work / "data");
        store_ = o_.work / "preferences.db";
    }

    int run() {
        const auto scriptTime = timeOf(scriptWriter());
        const auto prefsTime = timeOf(prefsWriter());
        std::printf("a playtest writer takes %.0f ms, a prefs writer %.0f ms\n",
                    scriptTime.count() / 1000.0, prefsTime.count() / 1000.0);
        for (int round = 0; round < o_.kills && problems_ == 0; ++round) {
            const bool script = round % 2 == 0;
            const Writer w = script ? scriptWriter() : prefsWriter();
            const auto span = script ? scriptTime : prefsTime;
            std::uniform_int_distribution<long> moment(0, span.count() * 6 / 5);
            const int code =
                killAfter(start(w, o_.work / "data"), std::chrono::microseconds(moment(random_)));
            if (code == -1) {
                ++killed_;
            } else if (code != 0) {
                problem(fmt("round %d: the writer failed with exit code %d:\n%s", round, code,
                            slurp(w.output).c_str()));
            } else {
                ++finished_;
            }
            acknowledge(w, script, code == 0);
            check(round);
        }
        std::printf(
            "%d rounds: %d writers killed, %d finished first; %ld writes reported done; "
            "%d problems\n",
            killed_ + finished_, killed_, finished_, acknowledged_, problems_);
        return problems_ == 0 ? 0 : 1;
    }

  private:
    template <class... A>
    static std::string fmt(const char* format, A... args) {
        char buffer[8192];
        std::snprintf(buffer, sizeof buffer, format, args...);
        return buffer;
    }

    static std::string slurp(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void problem(const std::string& text) {
        std::fprintf(stderr, "%s\n", text.c_str());
        ++problems_;
    }

    // A script of kWritesPerScript writes over the keys, each of a new largest number.
    Writer scriptWriter() {
        const fs::path script = o_.work / "writer.play";
        std::ofstream out(script);
        for (int i = 0; i < kWritesPerScript; ++i) {
            out << "set pref " << key(i % kKeys) << " int " << ++counter_ << "\n";
            if (i % 4 == 3) out << "wait 1 frames\n";
        }
        return {{o_.offroad.string(), "run", "--prefs", store_.string(), "--scene", "Menu",
                 "--script", script.string()},
                o_.work / "writer.out"};
    }

    Writer prefsWriter() {
        lastPrefsKey_ = key(static_cast<int>(counter_ % kKeys));
        return {{o_.offroad.string(), "prefs", "--prefs", store_.string(), "set", lastPrefsKey_,
                 "int", std::to_string(++counter_)},
                o_.work / "writer.out"};
    }

    std::chrono::microseconds timeOf(const Writer& w) {
        const Clock::time_point begin = Clock::now();
        const int code = killAfter(start(w, o_.work / "data"), std::chrono::minutes(1));
        if (code != 0)
            problem(fmt("a writer run to its end failed (%d):\n%s", code, slurp(w.output).c_str()));
        acknowledge(w, w.args[1] == "run", code == 0);
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begin);
    }

    // What the writer reported done: every "prefs: set KEY = N" line of a playtest, or the one
    // write of a prefs command that exited 0.
    void acknowledge(const Writer& w, bool script, bool exited) {
        if (!script) {
            if (exited) note(lastPrefsKey_, counter_);
            return;
        }
        std::ifstream in(w.output);
        std::string line;
        const std::string marker = "prefs: set kill.k";
        while (std::getline(in, line)) {
            const auto at = line.find(marker);
            const auto eq = line.find(" = ", at);
            if (at == std::string::npos || eq == std::string::npos) continue;
            if (line.find('\n') != std::string::npos) continue;
            note(line.substr(at + 11, eq - at - 11), std::atol(line.c_str() + eq + 3));
        }
    }

    void note(const std::string& k, long value) {
        long& last = acked_[k];
        if (value > last) {
            last = value;
            ++acknowledged_;
        }
    }

    void check(int round) {
        Log log;
        CaptureSink sink;
        log.addSink(&sink);
        try {
            SqlitePreferences store(store_, log);
            for (const auto& [k, value] : acked_) {
                const int stored = store.getInt(k, -1);
                if (stored < value)
                    problem(fmt("round %d: %s holds %d, but %ld was reported written", round,
                                k.c_str(), stored, value));
            }
        } catch (const std::exception& e) {
            problem(fmt("round %d: the store does not open: %s", round, e.what()));
        }
        for (const LogRecord& r : sink.records)
            problem(fmt("round %d: opening the store said: %s", round, r.text.c_str()));
        const std::string verdict = integrity(store_);
        if (verdict != "ok") problem(fmt("round %d: integrity check: %s", round, verdict.c_str()));
    }

    Options o_;
    std::mt19937_64 random_;
    fs::path store_;
    long counter_ = 0;
    std::string lastPrefsKey_;
    std::map<std::string, long> acked_;
    long acknowledged_ = 0;
    int killed_ = 0;
    int finished_ = 0;
    int problems_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--offroad") {
            o.offroad = argv[i + 1];
        } else if (flag == "--work") {
            o.work = argv[i + 1];
        } else if (flag == "--kills") {
            o.kills = std::atoi(argv[i + 1]);
        } else if (flag == "--seed") {
            o.seed = std::strtoul(argv[i + 1], nullptr, 10);
        } else {
            std::fprintf(stderr, "unknown flag %s\n", flag.c_str());
            return 2;
        }
    }
    if (o.offroad.empty() || o.work.empty() || o.kills < 1) {
        std::fprintf(stderr,
                     "usage: offroad_kill_harness --offroad BIN --work DIR [--kills N] "
                     "[--seed S]\n");
        return 2;
    }
    return Harness(o).run();
}
