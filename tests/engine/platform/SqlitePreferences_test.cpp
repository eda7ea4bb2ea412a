#include "engine/platform/SqlitePreferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/core/Log.h"

namespace offroad {
namespace {

using namespace std::chrono_literals;
using Stored = PreferencesStore::Stored;
namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A second, plain connection to the file: sees what reached the file, and can put there what
// the store itself would never write.
class RawDb {
  public:
    explicit RawDb(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
    ~RawDb() { sqlite3_close_v2(db_); }

    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << error;
            sqlite3_free(error);
        }
    }
    std::string text(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
        std::string result;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* value = sqlite3_column_text(statement, 0);
            result = value ? reinterpret_cast<const char*>(value) : "";
        }
        sqlite3_finalize(statement);
        return result;
    }
    // Moves whenever another connection commits.
    std::string dataVersion() { return text("PRAGMA data_version"); }

  private:
    sqlite3* db_ = nullptr;
};

class SqlitePreferencesTest : public ::testing::Test {
  protected:
    SqlitePreferencesTest() {
        std::string pattern = (fs::temp_directory_path() / "offroad-prefs-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        file = dir / "preferences.db";
        log.addSink(&sink);
    }
    ~SqlitePreferencesTest() override { fs::remove_all(dir); }

    std::unique_ptr<SqlitePreferences> open(SqlitePreferencesOptions options = {}) {
        return std::make_unique<SqlitePreferences>(file, log, options);
    }
    int warnings() const {
        return static_cast<int>(std::count_if(sink.records.begin(), sink.records.end(),
                                              [](auto& r) { return r.level != LogLevel::Info; }));
    }

    fs::path dir;
    fs::path file;
    Log log;
    CaptureSink sink;
};

// Runs `body` in a child process that talks to the parent only through its exit code, so no
// connection crosses the fork.
pid_t forkRunning(const std::function<int()>& body) {
    pid_t child = fork();
    if (child == 0) {
        int code = 99;
        try {
            code = body();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "child: %s\n", error.what());
        }
        _exit(code);
    }
    return child;
}

int exitCodeOf(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---- values ----------------------------------------------------------------------------------

TEST_F(SqlitePreferencesTest, KeepsEveryValueExactlyAcrossReopening) {
    const std::vector<std::pair<std::string, Stored>> written = {
        {"", 7},
        {"Level", INT_MIN},
        {"level", INT_MAX},
        {"LEVEL", 1.5f},
        {"negativeZero", -0.0f},
        {"tiny", FLT_TRUE_MIN},
        {"huge", -FLT_MAX},
        {"third", 1.0f / 3.0f},
        {"Çamur ağacı", 3},
        {"x'); DROP TABLE prefs; --", 1},
    };
    auto store = open();
    for (auto& [key, value] : written)
        store->write(key, value);
    store.reset();

    auto reopened = open();
    auto entries = reopened->entries();
    ASSERT_EQ(entries.size(), written.size());
    for (auto& [key, value] : written) {
        SCOPED_TRACE(key);
        auto stored = reopened->read(key);
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->index(), value.index());
        EXPECT_EQ(describe(*stored), describe(value));
        if (auto* f = std::get_if<float>(&value)) {
            EXPECT_EQ(std::signbit(std::get<float>(*stored)), std::signbit(*f));
        }
    }
    EXPECT_EQ(warnings(), 0);
}

TEST_F(SqlitePreferencesTest, IntegersAndFloatsStayApartAndAMisreadIsReportedOnce) {
    auto store = open();
    store->setFloat("steer", 2.5f);
    store->setInt("count", 4);

    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(store->getInt("steer", -1), -1);
        EXPECT_EQ(store->getFloat("count", -1.0f), -1.0f);
    }
    EXPECT_EQ(sink.count("steer holds another type than an integer"), 1);
    EXPECT_EQ(sink.count("count holds another type than a float"), 1);

    store->setInt("steer", 3);  // a write may change the type
    store.reset();
    auto reopened = open();
    EXPECT_EQ(reopened->getInt("steer"), 3);
    EXPECT_EQ(reopened->getFloat("steer", 9.0f), 9.0f);
    EXPECT_EQ(reopened->getFloat("absent"), 0.0f);
    EXPECT_EQ(reopened->getInt("absent", 12), 12);
}

TEST_F(SqlitePreferencesTest, DeletesAndClearsDurably) {
    auto store = open();
    store->setInt("page", 3);
    store->setInt("keep", 1);
    EXPECT_TRUE(store->remove("page"));
    EXPECT_FALSE(store->remove("page"));
    EXPECT_FALSE(store->hasKey("page"));
    store.reset();

    store = open();
    EXPECT_FALSE(store->hasKey("page"));
    EXPECT_TRUE(store->hasKey("keep"));
    store->clear();
    store.reset();
    EXPECT_TRUE(open()->entries().empty());
}

TEST_F(SqlitePreferencesTest, WritingTheStoredValueAgainLeavesTheFileAlone) {
    auto store = open();
    store->setFloat("volume", 0.5f);
    store->setInt("mode", 1);
    RawDb peek(file);
    std::string before = peek.dataVersion();
    std::uint64_t commits = store->commitCount();

    for (int frame = 0; frame < 100; ++frame) {
        store->setFloat("volume", 0.5f);
        store->setInt("mode", 1);
    }
    EXPECT_EQ(peek.dataVersion(), before);
    EXPECT_EQ(store->commitCount(), commits);

    store->setFloat("volume", 0.75f);
    EXPECT_NE(peek.dataVersion(), before);
    EXPECT_EQ(store->commitCount(), commits + 1);
}

TEST_F(SqlitePreferencesTest, ReportsWritesAndDeletesToTheEventLog) {
    auto store = open();
    Log events;
    CaptureSink eventSink;
    events.addSink(&eventSink);
    store->setEventLog(&events);
    store->setInt("level", 2);
    store->setInt("level", 2);
    store->setFloat("best", 41.5f);
    store->remove("level");
    ASSERT_EQ(eventSink.records.size(), 3u);
    EXPECT_EQ(eventSink.records[0].text, "set level = 2");
    EXPECT_EQ(eventSink.records[1].text, "set best = 41.5f");
    EXPECT_EQ(eventSink.records[2].text, "delete level");
}

// ---- durability and other processes ---------------------------------------------------------

TEST_F(SqlitePreferencesTest, EveryWriteThatReturnedSurvivesAKilledProcess) {
    // The child announces each write once it returned; the kill lands wherever the child is,
    // usually inside the next write.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = forkRunning([&] {
            close(pipeFds[0]);
            Log quiet;
            SqlitePreferences store(file, quiet);
            for (int i = store.getInt("counter") + 1;; ++i) {
                store.setInt("k" + std::to_string(i), i);
                store.setInt("counter", i);
                if (::write(pipeFds[1], &i, sizeof i) != sizeof i) return 1;
            }
        });
        close(pipeFds[1]);
        int acknowledged = 0, announced = 0, seen = 0;
        while (seen < 25 && ::read(pipeFds[0], &announced, sizeof announced) == sizeof announced) {
            acknowledged = announced;
            ++seen;
        }
        kill(child, SIGKILL);
        exitCodeOf(child);
        close(pipeFds[0]);
        ASSERT_EQ(seen, 25);

        auto store = open();
        int counter = store->getInt("counter");
        EXPECT_GE(counter, acknowledged);
        for (int i = 1; i <= counter; ++i)
            EXPECT_EQ(store->getInt("k" + std::to_string(i)), i);
        EXPECT_EQ(RawDb(file).text("PRAGMA quick_check"), "ok");
    }
    EXPECT_EQ(warnings(), 0);
}

TEST_F(SqlitePreferencesTest, TwoProcessesWritingAtOnceKeepEveryWrite) {
    constexpr int kWrites = 150;
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    auto writer = [&](char prefix) {
        return forkRunning([&, prefix] {
            close(gate[1]);
            char go;
            if (::read(gate[0], &go, 1) != 0) return 3;  // both start when the gate closes
            Log childLog;
            CaptureSink problems;
            childLog.addSink(&problems);
            SqlitePreferences store(file, childLog, {.refreshInterval = 0ms});
            for (int i = 0; i < kWrites; ++i) {
                store.setInt(prefix + std::to_string(i), i);
                store.setFloat("shared", static_cast<float>(i));
            }
            for (int i = 0; i < kWrites; ++i) {
                if (store.getInt(prefix + std::to_string(i), -1) != i) return 2;
            }
            for (auto& line : problems.records)
                std::fprintf(stderr, "%s\n", line.text.c_str());
            return problems.records.empty() ? 0 : 1;
        });
    };
    pid_t a = writer('a');
    pid_t b = writer('b');
    close(gate[0]);
    close(gate[1]);
    EXPECT_EQ(exitCodeOf(a), 0);
    EXPECT_EQ(exitCodeOf(b), 0);

    auto store = open();
    for (char prefix : {'a', 'b'}) {
        for (int i = 0; i < kWrites; ++i) {
            EXPECT_EQ(store->getInt(prefix + std::to_string(i), -1), i);
        }
    }
    EXPECT_EQ(store->getFloat("shared"), kWrites - 1.0f);
    EXPECT_EQ(RawDb(file).text("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(warnings(), 0);
}

TEST_F(SqlitePreferencesTest, SeesWritesOfAnotherProcess) {
    auto game = open({.refreshInterval = 0ms});
    auto tool = open({.refreshInterval = 0ms});
    game->setInt("level", 1);
    EXPECT_EQ(tool->getInt("level"), 1);

    tool->setInt("level", 5);
    EXPECT_EQ(game->getInt("level"), 5);
    // The game's earlier value is no longer the stored one: writing it again must land.
    tool->setInt("level", 1);
    game->setInt("level", 5);
    EXPECT_EQ(tool->getInt("level"), 5);

    tool->remove("level");
    EXPECT_FALSE(game->hasKey("level"));
    tool->clear();
    game->setInt("fresh", 1);
    EXPECT_EQ(tool->entries().size(), 1u);
}

TEST_F(SqlitePreferencesTest, AWriteTheFileRefusesIsLoggedAndStaysVisible) {
    auto store = open({.busyTimeout = 20ms});
    store->setInt("level", 1);
    RawDb other(file);
    other.exec("BEGIN IMMEDIATE");  // another process holds the write lock

    store->setInt("level", 2);
    EXPECT_EQ(sink.errorCount(), 1);
    EXPECT_TRUE(sink.contains(file.string() + ": could not save level: database is locked"));
    EXPECT_EQ(store->getInt("level"), 2);

    other.exec("ROLLBACK");
    store->setInt("level", 3);
    store.reset();
    EXPECT_EQ(open()->getInt("level"), 3);
}

// ---- bad files and bad rows ------------------------------------------------------------------

void makeStore(const fs::path& file, int keys) {
    Log quiet;
    SqlitePreferences store(file, quiet);
    for (int i = 0; i < keys; ++i)
        store.setInt("some rather long key number " + std::to_string(i), i);
}

TEST_F(SqlitePreferencesTest, MovesAsideAFileThatIsNotAStoreAndStartsOnDefaults) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"text", [](auto& f) { put(f, "Level=3\nAudio=1\n"); }, "not an SQLite database"},
        {"a few bytes", [](auto& f) { put(f, "SQL"); }, "not an SQLite database"},
        {"another program's database",
         [](auto& f) { RawDb(f).exec("CREATE TABLE scores (name TEXT, points INTEGER)"); },
         "another program's database"},
        {"a newer layout",
         [](auto& f) {
             makeStore(f, 1);
             RawDb(f).exec("PRAGMA user_version = 2");
         },
         "unknown layout version 2"},
        {"damaged pages",
         [](auto& f) {
             makeStore(f, 400);
             std::string bytes = contents(f);
             for (size_t i = 4096 + 200; i < 4096 * 3; ++i)
                 bytes[i] = static_cast<char>(0x5a);
             put(f, bytes);
         },
         "integrity check failed: On tree page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.clear();
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(file);
        std::string original = contents(file);

        auto store = open();
        EXPECT_TRUE(store->entries().empty());
        fs::path aside = dir / "preferences.db.corrupt-1";
        EXPECT_EQ(contents(aside), original);
        ASSERT_EQ(sink.records.size(), 1u);
        const LogRecord& line = sink.records[0];
        EXPECT_EQ(line.level, LogLevel::Warning);
        EXPECT_EQ(line.category, "prefs");
        EXPECT_NE(line.text.find(file.string() + " is not a usable preferences store"),
                  std::string::npos)
            << line.text;
        EXPECT_NE(line.text.find(c.reason), std::string::npos) << line.text;
        EXPECT_NE(line.text.find("moved it to " + aside.string()), std::string::npos) << line.text;

        store->setInt("level", 4);
        store.reset();
        EXPECT_EQ(open()->getInt("level"), 4);
        EXPECT_EQ(sink.records.size(), 1u);
    }
}

TEST_F(SqlitePreferencesTest, AMovedAsideFileNeverReplacesAnEarlierOneAndTakesItsLogAlong) {
    put(dir / "preferences.db.corrupt-1", "first");
    put(file, "second");
    put(dir / "preferences.db-wal", "log of second");

    auto store = open();
    EXPECT_EQ(contents(dir / "preferences.db.corrupt-1"), "first");
    EXPECT_EQ(contents(dir / "preferences.db.corrupt-2"), "second");
    EXPECT_EQ(contents(dir / "preferences.db.corrupt-2-wal"), "log of second");
    EXPECT_TRUE(sink.contains("moved it to " + (dir / "preferences.db.corrupt-2").string()));
    store->setInt("level", 1);
    EXPECT_EQ(store->getInt("level"), 1);
}

TEST_F(SqlitePreferencesTest, ARowOfTheWrongTypeReadsAsMissingWithOneLine) {
    makeStore(file, 0);
    {
        RawDb edit(file);
        edit.exec("PRAGMA ignore_check_constraints = ON");
        edit.exec(
            "INSERT INTO prefs VALUES ('loud', 'int', 'very'), ('big', 'int', 5000000000), "
            "('whole', 'float', 2), ('flag', 'bool', 1), ('good', 'int', 8)");
    }
    auto store = open({.refreshInterval = 0ms});
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(store->getInt("loud", -1), -1);
        EXPECT_EQ(store->getInt("big", -1), -1);
        EXPECT_EQ(store->getFloat("whole", -1.0f), -1.0f);
        EXPECT_FALSE(store->hasKey("flag"));
        EXPECT_EQ(store->getInt("good"), 8);
        RawDb(file).exec("INSERT OR REPLACE INTO prefs VALUES ('other', 'int', 1)");  // reloads
    }
    const std::pair<const char*, const char*> lines[] = {
        {"loud", "text value very of kind 'int'"},
        {"big", "integer value 5000000000 of kind 'int'"},
        {"whole", "integer value 2 of kind 'float'"},
        {"flag", "integer value 1 of kind 'bool'"},
    };
    for (auto [key, what] : lines) {
        EXPECT_EQ(sink.count(file.string() + ": key " + key + " holds " + what), 1) << key;
    }
    EXPECT_EQ(warnings(), 4);

    store->setInt("loud", 1);  // writing the key mends the row
    store.reset();
    EXPECT_EQ(open()->getInt("loud"), 1);
}

TEST_F(SqlitePreferencesTest, AFileThatCannotBeUsedIsAClearError) {
    put(dir / "plain", "a file, not a folder");
    fs::create_directories(dir / "folder.db");
    const fs::path unusable[] = {dir / "plain" / "preferences.db", dir / "folder.db"};
    for (const fs::path& path : unusable) {
        SCOPED_TRACE(path);
        try {
            SqlitePreferences store(path, log);
            ADD_FAILURE() << "opened";
        } catch (const PreferencesError& error) {
            EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos)
                << error.what();
        }
    }
    EXPECT_EQ(contents(dir / "plain"), "a file, not a folder");
    EXPECT_TRUE(fs::is_directory(dir / "folder.db"));
}

// ---- where the store lives -------------------------------------------------------------------

class DefaultStoreLocationTest : public SqlitePreferencesTest {
  protected:
    DefaultStoreLocationTest() {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~DefaultStoreLocationTest() override {
        for (auto& [name, value] : saved) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }

    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

TEST_F(DefaultStoreLocationTest, LivesInTheUserDataFolderWhichIsCreatedPrivate) {
    struct Case {
        std::optional<std::string> xdg;
        fs::path expected;
    };
    const Case cases[] = {
        {(dir / "xdg").string(), dir / "xdg" / "offroad"},
        {std::nullopt, dir / "home" / ".local" / "share" / "offroad"},
        {"relative/data", dir / "home" / ".local" / "share" / "offroad"},
    };
    setenv("HOME", (dir / "home").c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        fs::remove_all(c.expected);
        if (c.xdg) {
            setenv("XDG_DATA_HOME", c.xdg->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        EXPECT_EQ(SqlitePreferences::defaultFile(), c.expected / "preferences.db");
        struct stat info;
        ASSERT_EQ(stat(c.expected.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(SqlitePreferences::defaultFile(), c.expected / "preferences.db");  // exists now
    }
}

}  // namespace
}  // namespace offroad
