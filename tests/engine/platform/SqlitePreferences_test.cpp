/*
 * Exercises a preferences store kept in an SQLite file, from plain values to killed processes,
 * damaged files and folders without permission. Each test gets its own temporary folder and a log
 * whose lines are captured, because what the store reports, and how often, is part of what is
 * checked. A store is usually closed and opened again before its values are compared, so that they
 * come from the file and not from memory. A second, plain connection or a child process plays the
 * other program that reads, locks or damages the file. Damaged files must be moved aside and
 * replaced; unreachable ones must be left alone.
 */
#include "engine/platform/SqlitePreferences.h"

#include <fmt/format.h>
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
#include <map>

#include "engine/core/Log.h"
#include "support/Unprivileged.h"

namespace offroad {
namespace {

using namespace std::chrono_literals;
using Stored = PreferencesStore::Stored;
namespace fs = std::filesystem;

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file's content. The stream is a temporary, so the bytes are flushed and the file is
// closed when the statement ends.
void put(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A second, plain connection to the file: sees what reached the file, and can put there what
// the store itself would never write.
class RawDb {
  public:
    // Opening makes the file if there is none, which the case of another program's database relies
    // on.
    explicit RawDb(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
    ~RawDb() { sqlite3_close_v2(db_); }

    void exec(const std::string& sql) {
        char* error = nullptr;
        // The message is allocated by SQLite and must go back through sqlite3_free. Bad SQL fails
        // the test but does not stop it.
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << error;
            sqlite3_free(error);
        }
    }
    // Gives the first column of the first row as text, and an empty string for NULL or no row at
    // all.
    std::string text(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
        std::string result;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* value = sqlite3_column_text(statement, 0);
            // The text belongs to the statement, so it is copied before the statement is
            // finalized.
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

// Gives each test a fresh folder, the path of a store in it that does not exist yet, and a log
// that is captured. The folder goes with the fixture, so the stores that a test opens are its own
// local objects and are closed by then.
class SqlitePreferencesTest : public ::testing::Test {
  protected:
    SqlitePreferencesTest() {
        // mkdtemp writes the chosen name over the six X characters, so it needs a string it may
        // change.
        std::string pattern = (fs::temp_directory_path() / "offroad-prefs-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        file = dir / "preferences.db";
        log.addSink(&sink);
    }
    ~SqlitePreferencesTest() override { fs::remove_all(dir); }

    // Each call makes a separate store with a connection of its own, and several may be open on
    // the file at once.
    std::unique_ptr<SqlitePreferences> open(SqlitePreferencesOptions options = {}) {
        return std::make_unique<SqlitePreferences>(file, log, options);
    }
    // Counts everything above plain information, errors as well as warnings.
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
        // The code that remains when the body throws, apart from the small numbers the bodies
        // return.
        int code = 99;
        try {
            code = body();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "child: %s\n", error.what());
        }
        // Leaves without unwinding. An ordinary return would run the test on in the child as well,
        // and its copy of the fixture would delete the folder that the parent is still using.
        _exit(code);
    }
    return child;
}

// Waits for the child, so that it is reaped and has let go of the file. A child ended by a signal
// gives -1, which no body returns.
int exitCodeOf(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---- values ----------------------------------------------------------------------------------

TEST_F(SqlitePreferencesTest, KeepsEveryValueExactlyAcrossReopening) {
    // The empty key counts as a key, keys that differ in letter case are separate entries, and a
    // key full of SQL must be stored as mere text. The numbers are the ends of the int and float
    // ranges, the smallest float above zero and a fraction with no exact form.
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
    // Closes the store, so that the values below must have reached the file.
    store.reset();

    auto reopened = open();
    auto entries = reopened->entries();
    ASSERT_EQ(entries.size(), written.size());
    for (auto& [key, value] : written) {
        SCOPED_TRACE(key);
        auto stored = reopened->read(key);
        ASSERT_TRUE(stored);
        // Checks the stored type first: 3 as an integer and 3 as a float are different values
        // here.
        ASSERT_EQ(stored->index(), value.index());
        EXPECT_EQ(describe(*stored), describe(value));
        if (auto* f = std::get_if<float>(&value)) {
            // Zero and negative zero compare equal, so the sign is checked by itself.
            EXPECT_EQ(std::signbit(std::get<float>(*stored)), std::signbit(*f));
        }
    }
    EXPECT_EQ(warnings(), 0);
}

TEST_F(SqlitePreferencesTest, IntegersAndFloatsStayApartAndAMisreadIsReportedOnce) {
    auto store = open();
    store->setFloat("steer", 2.5f);
    store->setInt("count", 4);

    // The three rounds stand for a game asking every frame: the default comes back each time, but
    // each key is reported once.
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
    // The key now holds an integer, so the float it once held is gone and the caller's default is
    // returned.
    EXPECT_EQ(reopened->getFloat("steer", 9.0f), 9.0f);
    EXPECT_EQ(reopened->getFloat("absent"), 0.0f);
    EXPECT_EQ(reopened->getInt("absent", 12), 12);
}

TEST_F(SqlitePreferencesTest, DeletesAndClearsDurably) {
    auto store = open();
    store->setInt("page", 3);
    store->setInt("keep", 1);
    // The result tells whether there was anything to delete, hence true and then false for the
    // same key.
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
    // SQLite's data version can be compared only between reads on the same connection, so this one
    // stays open throughout the test.
    RawDb peek(file);
    std::string before = peek.dataVersion();
    std::uint64_t commits = store->commitCount();

    // Two hundred writes, none of which changes a value: neither the file's version nor the
    // store's own count of commits may move.
    for (int frame = 0; frame < 100; ++frame) {
        store->setFloat("volume", 0.5f);
        store->setInt("mode", 1);
    }
    EXPECT_EQ(peek.dataVersion(), before);
    EXPECT_EQ(store->commitCount(), commits);

    store->setFloat("volume", 0.75f);
    EXPECT_NE(peek.dataVersion(), before);
    // One changed value makes exactly one commit, so a write is not put off to be saved together
    // with later ones.
    EXPECT_EQ(store->commitCount(), commits + 1);
}

TEST_F(SqlitePreferencesTest, ReportsWritesAndDeletesToTheEventLog) {
    auto store = open();
    Log events;
    CaptureSink eventSink;
    events.addSink(&eventSink);
    // The event log is separate from the log given to the constructor. Four calls follow, but
    // writing level = 2 again changes nothing and is not reported, so three lines arrive.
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
            // The child needs just the writing end; the parent closes that end on its side further
            // down.
            close(pipeFds[0]);
            Log quiet;
            SqlitePreferences store(file, quiet);
            // Numbering goes on from the stored counter, so each round adds to the keys that
            // earlier rounds left behind.
            for (int i = store.getInt("counter") + 1;; ++i) {
                // The key is written before the counter. A counter of i in the file therefore
                // means that k1 to ki are there too, which is what the loop at the end checks. A
                // kill between the two writes leaves one key beyond the counter, and the next
                // round writes it again.
                store.setInt("k" + std::to_string(i), i);
                store.setInt("counter", i);
                if (::write(pipeFds[1], &i, sizeof i) != sizeof i) return 1;
            }
        });
        // With the parent's copy of the writing end closed, the read below ends if the child dies
        // early instead of waiting for ever.
        close(pipeFds[1]);
        int acknowledged = 0, announced = 0, seen = 0;
        while (seen < 25 && ::read(pipeFds[0], &announced, sizeof announced) == sizeof announced) {
            acknowledged = announced;
            ++seen;
        }
        kill(child, SIGKILL);
        // The killed child is waited for before the store is opened, so its hold on the file is
        // gone.
        exitCodeOf(child);
        close(pipeFds[0]);
        ASSERT_EQ(seen, 25);

        auto store = open();
        int counter = store->getInt("counter");
        // The child may have finished further writes after the last number that was read here, so
        // the counter can be ahead but not behind.
        EXPECT_GE(counter, acknowledged);
        for (int i = 1; i <= counter; ++i)
            EXPECT_EQ(store->getInt("k" + std::to_string(i)), i);
        EXPECT_EQ(RawDb(file).text("PRAGMA quick_check"), "ok");
    }
    EXPECT_EQ(warnings(), 0);
}

TEST_F(SqlitePreferencesTest, TwoProcessesWritingAtOnceKeepEveryWrite) {
    constexpr int kWrites = 150;
    // The pipe carries no data and serves as a starting gate. Reading from it blocks while any
    // process still holds the writing end open.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    auto writer = [&](char prefix) {
        return forkRunning([&, prefix] {
            // Each child inherits a copy of the writing end. Unless it closes that copy, its own
            // read would not see the end of the pipe.
            close(gate[1]);
            char go;
            if (::read(gate[0], &go, 1) != 0) return 3;  // both start when the gate closes
            Log childLog;
            CaptureSink problems;
            childLog.addSink(&problems);
            SqlitePreferences store(file, childLog, {.refreshInterval = 0ms});
            // The keys with the prefix belong to one process alone, while "shared" is fought over
            // by both on every round.
            for (int i = 0; i < kWrites; ++i) {
                store.setInt(prefix + std::to_string(i), i);
                store.setFloat("shared", static_cast<float>(i));
            }
            for (int i = 0; i < kWrites; ++i) {
                // Reads back its own keys while the other process may still be writing. The exit
                // codes tell the failures apart: 1 for a logged problem, 2 for a lost value, 3 for
                // a gate that did not open properly.
                if (store.getInt(prefix + std::to_string(i), -1) != i) return 2;
            }
            for (auto& line : problems.records)
                std::fprintf(stderr, "%s\n", line.text.c_str());
            return problems.records.empty() ? 0 : 1;
        });
    };
    // Both children are forked before the parent closes its ends below, and that closing lets the
    // two go at about the same time.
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
    // Either process ends with 149 as its last shared value, so the result is the same whichever
    // of them finishes last.
    EXPECT_EQ(store->getFloat("shared"), kWrites - 1.0f);
    EXPECT_EQ(RawDb(file).text("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(warnings(), 0);
}

TEST_F(SqlitePreferencesTest, SeesWritesOfAnotherProcess) {
    // Two stores in one process, each with its own connection, stand for two programs. The refresh
    // interval of zero lets a change made by one be seen at the other's next call.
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
    // One entry is left after the clear, so the game's write did not bring back keys that it still
    // remembered.
    EXPECT_EQ(tool->entries().size(), 1u);
}

TEST_F(SqlitePreferencesTest, AWriteTheFileRefusesIsLoggedAndStaysVisible) {
    // The short timeout keeps the wait for the lock from holding up the test.
    auto store = open({.busyTimeout = 20ms});
    store->setInt("level", 1);
    RawDb other(file);
    other.exec("BEGIN IMMEDIATE");  // another process holds the write lock

    store->setInt("level", 2);
    EXPECT_EQ(sink.errorCount(), 1);
    EXPECT_EQ(store->failedWrites(), 1u);
    EXPECT_TRUE(sink.contains(file.string() + ": could not save level: "));
    EXPECT_TRUE(sink.contains("database is locked")) << sink.records.back().text;
    // The failed value still counts for the running game, although the file did not take it.
    EXPECT_EQ(store->getInt("level"), 2);

    other.exec("ROLLBACK");
    store->setInt("level", 3);
    store.reset();
    EXPECT_EQ(open()->getInt("level"), 3);
}

// ---- bad files and bad rows ------------------------------------------------------------------

// A store as the game makes it, its keys written in one transaction to keep the test quick.
void makeStore(const fs::path& file, int keys) {
    {
        // The store is opened and closed once just to lay out the table as the game does. It has
        // to be closed before the plain connection fills the table.
        Log quiet;
        SqlitePreferences store(file, quiet);
    }
    RawDb fill(file);
    fill.exec("BEGIN");
    for (int i = 0; i < keys; ++i) {
        // Key number i holds the value i, so a test can tell what a key must hold without looking
        // it up. A count of 0 leaves a sound but empty store.
        fill.exec(fmt::format(
            "INSERT INTO prefs VALUES ('some rather long key number {}', 'int', {})", i, i));
    }
    fill.exec("COMMIT");
}

void patch(const fs::path& file, std::size_t offset, const std::string& bytes) {
    std::string all = contents(file);
    // Overwrites as many bytes as it is given and leaves the length of the file as it was. The
    // offset must lie within the file.
    all.replace(offset, bytes.size(), bytes);
    put(file, all);
}

// The table definition as a tool with the schema unlocked leaves it; the schema version moves
// so that open connections see the change.
void garbleTable(const fs::path& file, const std::string& from, const std::string& to) {
    RawDb edit(file);
    int version = std::stoi(edit.text("PRAGMA schema_version"));
    // SQLite refuses changes to its schema table unless this is on for the connection.
    edit.exec("PRAGMA writable_schema = ON");
    // Both texts go straight into the SQL, so neither may contain a quote character.
    edit.exec("UPDATE sqlite_schema SET sql = replace(sql, '" + from + "', '" + to +
              "') WHERE name = 'prefs'");
    edit.exec("PRAGMA schema_version = " + std::to_string(version + 1));
}

// What plain reads of the file return, up to the first row SQLite fails on.
std::map<std::string, std::string> plainReads(const fs::path& file) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    // Opened for reading alone, so that looking at a damaged file does not change the bytes
    // compared later.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select, nullptr) == SQLITE_OK) {
        // The loop ends at the last row or at the first error, whichever comes first. If the
        // statement cannot even be prepared, the map stays empty.
        while (sqlite3_step(select) == SQLITE_ROW) {
            rows[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        }
    }
    sqlite3_finalize(select);
    sqlite3_close_v2(db);
    return rows;
}

// Values as describe() words them. For an integer that is its plain digits, the same text SQLite
// gives in plainReads, so the two maps can be compared directly.
std::map<std::string, std::string> valuesOf(const PreferencesStore& store) {
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : store.entries())
        values[key] = describe(value);
    return values;
}

// Enough long keys to spread over several pages of the file, so that ruining the last page costs
// some rows and leaves others.
constexpr int kKeys = 400;

// Every way a file may fail to be a store of ours, made from a sound store of kKeys keys: each
// must let the game start.
struct Damage {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
    // How much the replacement store must hold: nothing, the rows that a plain read still gets out
    // of the damaged file, or everything the sound store had.
    enum Kept { None, Readable, All } kept;
};

const std::vector<Damage>& damages() {
    // Built once and kept for the whole run, so a reference to one of the cases stays valid when
    // it is captured elsewhere.
    static const std::vector<Damage> cases = {
        {"text", [](auto& f) { put(f, "Level=3\nAudio=1\n"); }, "not an SQLite database",
         Damage::None},
        {"a few bytes", [](auto& f) { put(f, "SQL"); }, "not an SQLite database", Damage::None},
        {"header magic", [](auto& f) { patch(f, 0, "SQLite format 4"); }, "not an SQLite database",
         Damage::None},
        {"header page size", [](auto& f) { patch(f, 16, std::string("\x00\x03", 2)); },
         "file is not a database", Damage::None},
        {"header read version", [](auto& f) { patch(f, 19, "\x03"); }, "file is not a database",
         Damage::None},
        {"schema format 5", [](auto& f) { patch(f, 44, std::string("\x00\x00\x00\x05", 4)); },
         "unsupported file format", Damage::None},
        {"write version 3", [](auto& f) { patch(f, 18, "\x03"); },
         "attempt to write a readonly database", Damage::All},
        {"damaged pages",
         [](auto& f) {
             // The last page: the rows before it still read.
             std::string bytes = contents(f);
             // Starts 200 bytes into the last page of 4096 bytes, so the beginning of that page
             // stays as it was and the rest is overwritten.
             for (size_t i = bytes.size() - 4096 + 200; i < bytes.size(); ++i)
                 bytes[i] = static_cast<char>(0x5a);
             put(f, bytes);
         },
         "integrity check failed: On tree page", Damage::Readable},
        {"garbled table definition", [](auto& f) { garbleTable(f, "2147483647", "-5"); },
         "the preferences table is not the one this game makes", Damage::All},
        {"unreadable table definition",
         [](auto& f) { garbleTable(f, "CREATE TABLE", "CREATE TABEL"); },
         "malformed database schema", Damage::None},
        {"another program's database",
         [](auto& f) {
             // The store is removed first, so that the plain connection makes a new database
             // without the preferences table.
             fs::remove(f);
             RawDb(f).exec("CREATE TABLE scores (name TEXT, points INTEGER)");
         },
         "another program's database", Damage::None},
        {"a newer layout", [](auto& f) { RawDb(f).exec("PRAGMA user_version = 2"); },
         "unknown layout version 2", Damage::None},
    };
    return cases;
}

TEST_F(SqlitePreferencesTest, MovesAsideAFileThatIsNotAStoreAndKeepsWhatStillReads) {
    // One store of kKeys keys made once and copied: each case damages its own copy.
    const fs::path pristine = dir / "pristine.db";
    makeStore(pristine, kKeys);
    for (const Damage& c : damages()) {
        SCOPED_TRACE(c.name);
        sink.clear();
        // Clears what the previous case left. A remaining corrupt-1 would push the next file to
        // corrupt-2 and fail the checks below.
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path() != pristine) fs::remove_all(entry.path());
        }
        fs::copy_file(pristine, file);
        c.make(file);
        // Taken after the damage and before the store opens, because the file moved aside must
        // hold exactly these bytes.
        const std::string original = contents(file);
        std::map<std::string, std::string> expected;
        // The readable rows must be collected now, as the damaged file will no longer be at this
        // path once the store is open. Where everything should survive, the sound copy says what
        // that is.
        if (c.kept == Damage::Readable) expected = plainReads(file);
        if (c.kept == Damage::All) expected = valuesOf(SqlitePreferences(pristine, log));

        auto store = open();
        const fs::path aside = dir / "preferences.db.corrupt-1";
        EXPECT_EQ(contents(aside), original);
        EXPECT_FALSE(fs::exists(dir / "preferences.db.corrupt-2"));
        EXPECT_EQ(valuesOf(*store), expected);
        if (c.kept == Damage::Readable) {
            // Makes sure that the damage is partial. With no rows or all 400 left, the case would
            // not show that a part is rescued.
            EXPECT_GT(expected.size(), 0u);
            EXPECT_LT(expected.size(), std::size_t{kKeys});
        }
        // One line for the whole event, which must give the file, the reason and the new place.
        ASSERT_EQ(sink.records.size(), 1u);
        const LogRecord& line = sink.records[0];
        EXPECT_EQ(line.level, LogLevel::Warning);
        EXPECT_EQ(line.category, "prefs");
        EXPECT_NE(line.text.find(file.string() + " is not a usable preferences store"),
                  std::string::npos)
            << line.text;
        EXPECT_NE(line.text.find(c.reason), std::string::npos) << line.text;
        EXPECT_NE(line.text.find("moved it to " + aside.string()), std::string::npos) << line.text;

        // The replacement has to work as an ordinary store: it takes a write, keeps it when
        // reopened and gives no further warning.
        store->setInt("level", 4);
        store.reset();
        EXPECT_EQ(open()->getInt("level"), 4);
        EXPECT_EQ(sink.records.size(), 1u);
    }
}

// Damage that shows only once the game runs: the file replaced under the open store, or its
// table definition rewritten by another program. The change under way lands in the fresh file
// along with every value the game read.
TEST_F(SqlitePreferencesTest, DamageFoundLaterInTheRunIsMovedAsideAndTheGameGoesOn) {
    const fs::path pristine = dir / "pristine.db";
    makeStore(pristine, kKeys);
    const std::map<std::string, std::string> written = valuesOf(SqlitePreferences(pristine, log));
    struct Later {
        const char* name;
        std::function<void(const fs::path&)> damage;
        bool byRead;  // found by a read, not by the next write
    };
    std::vector<Later> cases;
    for (const char* name : {"header magic", "schema format 5", "write version 3", "damaged pages",
                             "garbled table definition"}) {
        // Looks up a damage from the shared list by its name. The result is used without checking
        // that it was found, so the names above must match the list.
        const Damage& d = *std::find_if(damages().begin(), damages().end(), [&](const Damage& c) {
            return c.name == std::string(name);
        });
        // Another program swaps in a damaged copy of the store.
        cases.push_back({name,
                         [&d, &pristine](const fs::path& f) {
                             // The copy is damaged under another name and then renamed over the
                             // store. The open connection still has the old file, while the path
                             // already leads to the new one.
                             const fs::path swap = f.string() + ".swap";
                             fs::copy_file(pristine, swap);
                             d.make(swap);
                             fs::rename(swap, f);
                         },
                         false});
    }
    cases.push_back({"table definition garbled in place",
                     [](const fs::path& f) { garbleTable(f, "2147483647", "-5"); }, false});
    cases.push_back({"table definition made unreadable in place",
                     [](const fs::path& f) { garbleTable(f, "CREATE TABLE", "CREATE TABEL"); },
                     true});
    for (const Later& c : cases) {
        SCOPED_TRACE(c.name);
        sink.clear();
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path() != pristine) fs::remove_all(entry.path());
        }
        fs::copy_file(pristine, file);
        // With no refresh interval the store looks at the file again on its next use, so the
        // damage is met at once.
        auto store = open({.refreshInterval = 0ms});
        // Reads every key before the damage, so the store has the values to put into the fresh
        // file.
        ASSERT_EQ(store->entries().size(), std::size_t{kKeys});
        c.damage(file);
        if (c.byRead) {
            // This read is the first to meet the damage and must still answer with the value known
            // from before.
            EXPECT_EQ(store->getInt("some rather long key number 7"), 7);
        }
        store->setInt("level", 4);

        EXPECT_EQ(sink.errorCount(), 0);
        EXPECT_EQ(store->failedWrites(), 0u);
        EXPECT_EQ(sink.count("moved it to " + (dir / "preferences.db.corrupt-1").string()), 1);
        // The damage is dealt with once; the read and the write after it must not move a second
        // file aside.
        EXPECT_FALSE(fs::exists(dir / "preferences.db.corrupt-2"));
        store.reset();
        auto reopened = open();
        std::map<std::string, std::string> expected = written;
        // Everything from before plus the one write that ran into the damage, with the number as
        // describe() words it.
        expected["level"] = "4";
        EXPECT_EQ(valuesOf(*reopened), expected);
        EXPECT_EQ(sink.records.size(), 1u) << sink.records.back().text;
    }
}

// A write that fails for a reason of the moment is tried again on the file reopened: it lands
// when the file is sound again, and is reported and counted when it is not.
TEST_F(SqlitePreferencesTest, AFailedWriteIsTriedAgainOnTheReopenedFile) {
    auto store = open();
    store->setInt("level", 1);
    const fs::path other = dir / "restored.db";
    makeStore(other, 2);
    // The open connection keeps the file it had, while the path now leads to a different, sound
    // store.
    fs::rename(other, file);  // a backup restored under the running game

    store->setInt("level", 2);
    EXPECT_EQ(sink.errorCount(), 0);
    EXPECT_EQ(store->failedWrites(), 0u);
    // The key comes from the restored file and was never in the store that the test began with, so
    // the store really did go over to the new file.
    EXPECT_EQ(store->getInt("some rather long key number 1"), 1);
    store.reset();
    EXPECT_EQ(open()->getInt("level"), 2);

    store = open();
    fs::remove(file);
    // The log beside the file goes too, so that nothing of the old store is left at this place.
    fs::remove(dir / "preferences.db-wal");
    fs::create_directories(file);  // and then a folder in its place
    store->setInt("level", 3);
    EXPECT_EQ(store->failedWrites(), 1u);
    EXPECT_TRUE(sink.contains(file.string() + ": could not save level: it is a folder, not a file"))
        << sink.records.back().text;
    EXPECT_EQ(store->getInt("level"), 3);
    // The failed write must leave nothing inside the folder, and the check after it shows that the
    // folder was not moved aside as a damaged store.
    EXPECT_TRUE(fs::is_empty(file));
    EXPECT_FALSE(fs::exists(dir / "preferences.db.corrupt-1"));
}

TEST_F(SqlitePreferencesTest, ANotANumberIsReportedNotTakenForDamage) {
    auto store = open();
    store->setFloat("volume", std::nanf(""));
    // SQLite turns a NaN into NULL, so it cannot be stored as a number. It counts as one failed
    // write, with the key named in the log.
    EXPECT_EQ(store->failedWrites(), 1u);
    EXPECT_TRUE(sink.contains(file.string() + ": could not save volume: NaN"));
    // The running game still reads what it wrote, though the file does not have it.
    EXPECT_TRUE(std::isnan(store->getFloat("volume")));
    store->setFloat("volume", 0.5f);
    store.reset();
    EXPECT_EQ(open()->getFloat("volume"), 0.5f);
    EXPECT_FALSE(fs::exists(dir / "preferences.db.corrupt-1"));
}

TEST_F(SqlitePreferencesTest, AMovedAsideFileNeverReplacesAnEarlierOneAndTakesItsLogAlong) {
    put(dir / "preferences.db.corrupt-1", "first");
    put(file, "second");
    put(dir / "preferences.db-wal", "log of second");

    auto store = open();
    EXPECT_EQ(contents(dir / "preferences.db.corrupt-1"), "first");
    EXPECT_EQ(contents(dir / "preferences.db.corrupt-2"), "second");
    // The write-ahead log moves under the new name with its suffix kept. SQLite finds a log by the
    // database's name, so the pair still belongs together, and the fresh store does not pick up
    // the old log.
    EXPECT_EQ(contents(dir / "preferences.db.corrupt-2-wal"), "log of second");
    EXPECT_TRUE(sink.contains("moved it to " + (dir / "preferences.db.corrupt-2").string()));
    store->setInt("level", 1);
    EXPECT_EQ(store->getInt("level"), 1);
}

TEST_F(SqlitePreferencesTest, ARowOfTheWrongTypeReadsAsMissingWithOneLine) {
    makeStore(file, 0);
    {
        RawDb edit(file);
        // The table's own checks would refuse these rows, so they are turned off for this
        // connection.
        edit.exec("PRAGMA ignore_check_constraints = ON");
        // Each bad row fails in its own way: text where an integer belongs, an integer beyond the
        // 32-bit range, an integer stored as a float, and a kind the store does not know. The last
        // row is sound and must still be read.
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
        // The commit from another connection makes the store load the rows again each round, and
        // even so each bad row may be reported just once.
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

// Every file and folder below `root`, with the bytes of each file: what "left untouched" means.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> all;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Folders get a marker in place of bytes, so a folder that was added or removed shows up
        // as a difference too.
        all[entry.path().string()] = entry.is_regular_file() ? contents(entry.path()) : "<folder>";
    }
    return all;
}

// A store the player cannot reach is not damage: nothing is moved or made, and the error says
// why. Permissions bind only a user without root's powers, so the store is opened as one.
TEST_F(SqlitePreferencesTest, AStoreThePlayerCannotReachIsLeftAsItIsWithTheReason) {
    const test::User user = test::unprivilegedUser();
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& folder)> make;  // the path to open
        const char* reason;
    };
    // Hands the path to the ordinary user and then limits it. As the owner, that user is bound by
    // exactly the owner bits given here.
    auto owned = [&](const fs::path& path, fs::perms perms) {
        ASSERT_EQ(chown(path.c_str(), user.uid, user.gid), 0);
        fs::permissions(path, perms);
    };
    const Case cases[] = {
        {"a folder",
         [](const fs::path& folder) {
             fs::create_directories(folder / "preferences.db");
             return folder / "preferences.db";
         },
         "it is a folder, not a file"},
        {"a file where the folder should be",
         [](const fs::path& folder) {
             put(folder / "plain", "a file, not a folder");
             return folder / "plain" / "preferences.db";
         },
         "cannot create its folder"},
        {"a read-only file",
         [&](const fs::path& folder) {
             makeStore(folder / "preferences.db", 3);
             owned(folder / "preferences.db", fs::perms::owner_read);
             return folder / "preferences.db";
         },
         "Permission denied"},
        {"a file of no permissions",
         [&](const fs::path& folder) {
             makeStore(folder / "preferences.db", 3);
             owned(folder / "preferences.db", fs::perms::none);
             return folder / "preferences.db";
         },
         "Permission denied"},
        {"a read-only folder",
         [&](const fs::path& folder) {
             // The file itself may be written; it is the folder that refuses. A store needs to put
             // new files beside its database, so this must be reported as well. The folder is
             // limited last, after everything in it is in place.
             makeStore(folder / "preferences.db", 3);
             owned(folder / "preferences.db", fs::perms::owner_read | fs::perms::owner_write);
             owned(folder, fs::perms::owner_read | fs::perms::owner_exec);
             return folder / "preferences.db";
         },
         "does not take new files: Permission denied"},
        {"a folder of no permissions",
         [&](const fs::path& folder) {
             // The folder that may not be entered lies one level down, so the path cannot even be
             // looked up from outside.
             fs::create_directories(folder / "locked");
             owned(folder / "locked", fs::perms::none);
             return folder / "locked" / "preferences.db";
         },
         "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / "case";
        fs::remove_all(folder);
        fs::create_directories(folder);
        ASSERT_EQ(chown(folder.c_str(), user.uid, user.gid), 0);
        // mkdtemp makes a folder that its owner alone may enter, so the test's own folder must
        // belong to the user as well, or every case would fail at that level.
        ASSERT_EQ(chown(dir.c_str(), user.uid, user.gid), 0);
        const fs::path path = c.make(folder);
        const auto before = snapshot(folder);

        // The child sends back its text and an exit code: 0 when the store refused with an error
        // and logged nothing, 1 when it opened after all, 2 when it also wrote to the log.
        const test::ChildOutcome outcome = test::runUnprivileged([&](std::string& output) {
            Log childLog;
            CaptureSink childSink;
            childLog.addSink(&childSink);
            try {
                SqlitePreferences store(path, childLog);
                output = "opened";
                return 1;
            } catch (const PreferencesError& error) {
                output = error.what();
            }
            for (const LogRecord& r : childSink.records)
                output += "\nlogged: " + r.text;
            return childSink.records.empty() ? 0 : 2;
        });
        if (outcome.skipped) GTEST_SKIP() << "cannot drop root's privileges to open as a user";
        EXPECT_EQ(outcome.code, 0) << outcome.output;
        // The error must begin with the path that was asked for, so the player can tell which file
        // is meant.
        EXPECT_TRUE(outcome.output.starts_with(path.string() + ": ")) << outcome.output;
        EXPECT_NE(outcome.output.find(c.reason), std::string::npos) << outcome.output;
        // The permissions are given back first, so that the folders can be walked for the
        // comparison and removed before the next case.
        fs::permissions(folder, fs::perms::owner_all);
        if (fs::exists(folder / "locked")) fs::permissions(folder / "locked", fs::perms::owner_all);
        EXPECT_EQ(snapshot(folder), before);
    }
}

// ---- where the store lives -------------------------------------------------------------------

class DefaultStoreLocationTest : public SqlitePreferencesTest {
  protected:
    DefaultStoreLocationTest() {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // An unset variable is kept as no value, which is different from one set to an empty
            // string.
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~DefaultStoreLocationTest() override {
        for (auto& [name, value] : saved) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                // A variable that was not there before must be removed again, not left behind
                // empty.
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
    // A folder named by XDG_DATA_HOME is used if its path is absolute. When it is unset or
    // relative, the store falls back to .local/share under the home folder.
    const Case cases[] = {
        {(dir / "xdg").string(), dir / "xdg" / "offroad"},
        {std::nullopt, dir / "home" / ".local" / "share" / "offroad"},
        {"relative/data", dir / "home" / ".local" / "share" / "offroad"},
    };
    setenv("HOME", (dir / "home").c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The last two cases share a folder, so it is removed each time and the call has to create
        // it anew.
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
        // Mode 0700 leaves the folder to its owner and gives nothing to the group or to others.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(SqlitePreferences::defaultFile(), c.expected / "preferences.db");  // exists now
    }
}

}  // namespace
}  // namespace offroad
