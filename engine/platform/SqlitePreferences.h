#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/PreferencesStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace offroad {

// The player's store cannot be reached at all: a folder where the file should be, a file or
// folder this user may not write, a file another process keeps locked past the timeout. A
// damaged or foreign file is not an error: it is moved aside. The message names the file.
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
// File layout: application_id 0x4F465250, user_version 1, and nothing but one table
//   prefs(key TEXT PRIMARY KEY, kind TEXT 'int' | 'float', value INTEGER | REAL)
// where CHECK constraints tie the value's storage class to its kind and keep integers in the
// 32-bit range. Keys compare byte for byte, so they are case-sensitive.
//
// Every key is cached in memory: reads and writes of an unchanged value cost a map look-up and
// never touch the file (a settings screen may write every frame). A changed write or a delete is
// one committed statement. Another process may write the same file (the `prefs` command while a
// game runs): SQLite's locking keeps the file whole, each key holds the last value written, and
// this store reloads its cache when the file's data version moved, checked at most once per
// refresh interval.
//
// A file the store cannot read and write as its own is damage, whenever it shows: not SQLite,
// another program's database, an unknown version, a failed integrity check, a table definition
// other than ours, a header SQLite refuses to read or to write, a malformed page met later in
// the run. The file is renamed to "<file>.corrupt-<n>", never over an earlier one, with one
// warning naming both paths, and the store goes on in a fresh file holding the values that
// could still be read: what plain reads of the damaged file return and, later in the run, what
// this store's reads returned. Rows that break the layout (a text value, an unknown kind) read as
// absent with one warning each and stay in the file until the key is written again.
//
// A write that fails for any other reason (the file locked past the timeout, a full disk, the
// file replaced under the store) is tried once more on the file reopened; if that fails too it
// is logged as an error naming the file and counted, and stays visible to this process's reads
// until it quits.
class SqlitePreferences final : public PreferencesStore {
  public:
    // Opens or creates the store at `file`, creating its folder. Warnings and errors go to
    // `log` under "prefs". Throws PreferencesError when the file cannot be reached, leaving it
    // as it was.
    SqlitePreferences(std::filesystem::path file, Log& log, SqlitePreferencesOptions options = {});
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    // "preferences.db" in the user data folder.
    static std::filesystem::path defaultFile();

    const std::filesystem::path& file() const { return file_; }
    // Statements this store has committed to the file; unchanged writes add none.
    std::uint64_t commitCount() const { return commits_; }
    // Writes, deletes and clears that did not reach the file, even on a second try.
    std::uint64_t failedWrites() const { return failedWrites_; }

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
    using Rows = std::vector<std::pair<std::string, Stored>>;
    struct FileIdentity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const FileIdentity&) const = default;
    };

    // Opening, and replacing a damaged file. Const because a read may be the one that finds the
    // damage; the connection is mutable state like the cache.
    void open() const;
    std::optional<std::string> tryOpen() const;
    void connect() const;
    std::optional<std::string> layoutProblem() const;
    void setUp() const;
    void probeWrite() const;
    Rows salvage() const;
    Rows carried() const;
    void replaceDamaged(const std::string& reason, const Rows& keep) const;
    void closeFile() const;

    [[noreturn]] void fail(std::string_view doing) const;
    Statement prepare(const char* sql) const;
    void exec(const char* sql) const;
    void switchToWal() const;
    Statement queryRow(const char* sql) const;
    std::int64_t queryInt(const char* sql) const;
    void step(sqlite3_stmt* statement, std::string_view doing) const;
    void bindValue(std::string_view key, const Stored& value) const;

    std::int64_t fileDataVersion() const;
    bool fileReplaced() const;
    void letGoOfReplacedFile() const;
    void refreshIfDue() const;
    void reload() const;
    std::optional<Stored> decodeRow(sqlite3_stmt* row, const std::string& key) const;
    // Runs `statement` (bound by `bind`) as one commit, trying once more on a reopened file;
    // logs and counts the failure when both tries fail.
    void persist(std::string_view doing, std::string_view key,
                 const std::function<sqlite3_stmt*()>& bind);

    std::filesystem::path file_;
    Log& log_;
    SqlitePreferencesOptions options_;
    mutable std::unique_ptr<sqlite3, Closer> db_;
    mutable Statement upsert_, delete_, deleteAll_, selectAll_, readDataVersion_;
    // The file as it was when examined, so a file another process moved aside meanwhile is not
    // moved again.
    mutable std::optional<FileIdentity> examined_;

    mutable std::map<std::string, Stored, std::less<>> cache_;
    mutable std::int64_t seenDataVersion_ = 0;
    mutable SteadyClock::time_point nextRefresh_;
    std::uint64_t commits_ = 0;
    std::uint64_t failedWrites_ = 0;
};

}  // namespace offroad
