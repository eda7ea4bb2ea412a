#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/platform/PreferencesStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace offroad {

// The store file cannot be opened or set up at all: a missing permission, a full disk, a file
// another process keeps locked. A damaged or foreign file is not an error: it is moved aside.
class PreferencesError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct SqlitePreferencesOptions {
    // How long a write waits while another process holds the file.
    std::chrono::milliseconds busyTimeout{5000};
    // How long a read trusts the cache before it checks whether another process has written;
    // zero checks on every call.
    std::chrono::milliseconds refreshInterval{100};
};

// The durable store: one SQLite file in WAL mode with full sync, so a write that returned
// survives a killed process or a power cut, and a write cut short never shows.
//
// File layout: application_id 0x4F465250, user_version 1, and one table
//   prefs(key TEXT PRIMARY KEY, kind TEXT 'int' | 'float', value INTEGER | REAL)
// where CHECK constraints tie the value's storage class to its kind and keep integers in the
// 32-bit range. Keys compare byte for byte, so they are case-sensitive.
//
// Every key is cached in memory: reads and writes of an unchanged value cost a map look-up and
// never touch the file (a settings screen may write every frame). A changed write or a delete is
// one committed statement. Another process may write the same file (the `prefs` command while a
// game runs): SQLite's locking keeps the file whole, each key holds the last value written, and
// this store reloads its cache when the file's data version moved, checked at most once per
// refresh interval. A write that fails (disk full, file locked past the timeout) is logged as an
// error naming the file and stays visible to this process's reads.
//
// A file that is not a store (not SQLite, another program's database, an unknown version, a
// failed integrity check) is renamed to "<file>.corrupt-<n>", never over an earlier one, with one
// warning naming both paths; the store then starts empty. Rows that break the layout (a text
// value, an unknown kind) read as absent with one warning each and stay in the file until the
// key is written again.
class SqlitePreferences final : public PreferencesStore {
  public:
    // Opens or creates the store at `file`, creating its folder. Warnings and errors go to
    // `log` under "prefs". Throws PreferencesError when the file cannot be used at all.
    SqlitePreferences(std::filesystem::path file, Log& log, SqlitePreferencesOptions options = {});
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    // "preferences.db" in the user data folder.
    static std::filesystem::path defaultFile();

    const std::filesystem::path& file() const { return file_; }
    // Statements this store has committed to the file; unchanged writes add none.
    std::uint64_t commitCount() const { return commits_; }

    std::optional<Stored> read(std::string_view key) const override;
    void write(std::string_view key, Stored value) override;
    bool remove(std::string_view key) override;
    std::vector<std::pair<std::string, Stored>> entries() const override;
    void clear() override;

  private:
    struct Closer {
        void operator()(sqlite3* db) const;
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, Closer>;
    using SteadyClock = std::chrono::steady_clock;

    void open();
    void connect();
    std::optional<std::string> whyNotAStore();
    std::optional<std::string> layoutProblem();
    void setUp();

    [[noreturn]] void fail(std::string_view doing) const;
    Statement prepare(const char* sql) const;
    void exec(const char* sql) const;
    void switchToWal() const;
    Statement queryRow(const char* sql) const;
    std::int64_t queryInt(const char* sql) const;

    std::int64_t fileDataVersion() const;
    void refreshIfDue() const;
    void reload() const;
    std::optional<Stored> decodeRow(sqlite3_stmt* row, const std::string& key) const;
    void commit(sqlite3_stmt* statement, std::string_view doing, std::string_view key);

    std::filesystem::path file_;
    Log& log_;
    SqlitePreferencesOptions options_;
    std::unique_ptr<sqlite3, Closer> db_;
    Statement upsert_, delete_, deleteAll_, selectAll_, readDataVersion_;

    mutable std::map<std::string, Stored, std::less<>> cache_;
    mutable std::int64_t seenDataVersion_ = 0;
    mutable SteadyClock::time_point nextRefresh_;
    std::uint64_t commits_ = 0;
};

}  // namespace offroad
