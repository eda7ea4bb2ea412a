#include "engine/platform/SqlitePreferences.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/UserDataFolder.h"

namespace offroad {

namespace {

// "OFRP": tells our stores apart from every other SQLite file.
constexpr std::int64_t kApplicationId = 0x4F465250;
constexpr std::int64_t kLayoutVersion = 1;

constexpr const char* kCreateTable = R"(
CREATE TABLE IF NOT EXISTS prefs (
    key   TEXT NOT NULL PRIMARY KEY,
    kind  TEXT NOT NULL,
    value NOT NULL,
    CHECK (kind = 'int' AND typeof(value) = 'integer'
               AND value BETWEEN -2147483648 AND 2147483647
           OR kind = 'float' AND typeof(value) = 'real')
) WITHOUT ROWID)";

// A file SQLite cannot read as a database: it is moved aside, not reported as an error.
class DamagedFile : public PreferencesError {
  public:
    using PreferencesError::PreferencesError;
};

bool isDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};

std::optional<FileId> fileId(const std::filesystem::path& file) {
    struct stat info;
    if (stat(file.c_str(), &info) != 0) return std::nullopt;
    return FileId{info.st_dev, info.st_ino};
}

std::filesystem::path withSuffix(std::filesystem::path file, std::string_view suffix) {
    file += suffix;
    return file;
}

// SQLite keeps committed data of a WAL database in "-wal" until a checkpoint, so these travel
// with the file; left behind, an old "-wal" would be replayed into the fresh store.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

bool nameTaken(const std::filesystem::path& aside) {
    std::error_code ignored;
    if (std::filesystem::exists(aside, ignored)) return true;
    for (const char* suffix : kCompanions) {
        if (std::filesystem::exists(withSuffix(aside, suffix), ignored)) return true;
    }
    return false;
}

// A plain rename would replace an earlier moved-aside file; this fails instead.
void renameKeeping(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
    throw PreferencesError(
        fmt::format("cannot move {} to {}: {}", from.string(), to.string(), std::strerror(errno)));
}

// Renames `file` and its companions to "<file>.corrupt-<n>" with the first n that no earlier
// move took. Returns nothing when `file` is no longer the file that was examined: another
// process found it first and moved it.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file,
                                               std::optional<FileId> examined) {
    if (fileId(file) != examined) return std::nullopt;
    for (int n = 1;; ++n) {
        std::filesystem::path aside = withSuffix(file, fmt::format(".corrupt-{}", n));
        if (nameTaken(aside)) continue;
        for (const char* suffix : kCompanions) {
            std::filesystem::path companion = withSuffix(file, suffix);
            std::error_code ignored;
            if (std::filesystem::exists(companion, ignored)) {
                renameKeeping(companion, withSuffix(aside, suffix));
            }
        }
        renameKeeping(file, aside);
        return aside;
    }
}

std::string columnText(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text ? std::string(text, sqlite3_column_bytes(row, column)) : std::string();
}

// The check lists every problem on lines of their own; the first is enough to say why, and the
// report must stay one line.
std::string firstProblem(const std::string& verdict) {
    std::istringstream lines(verdict);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && !line.starts_with("***")) return line;
    }
    return verdict;
}

// SQLite, once it opens a file, may act on a "-wal" lying beside it; a file that is no
// database at all is told by its first bytes and moved away before that.
bool looksLikeSqlite(const std::filesystem::path& file) {
    static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero
    std::ifstream in(file, std::ios::binary);
    if (!in) return true;  // missing or unreadable: opening it tells more
    char header[sizeof kMagic] = {};
    in.read(header, sizeof header);
    if (in.gcount() == 0) return true;  // empty: a new store
    return in.gcount() == sizeof header && std::memcmp(header, kMagic, sizeof header) == 0;
}

std::string_view storageClass(int type) {
    switch (type) {
        case SQLITE_INTEGER:
            return "integer";
        case SQLITE_FLOAT:
            return "float";
        case SQLITE_TEXT:
            return "text";
        case SQLITE_BLOB:
            return "blob";
        default:
            return "null";
    }
}

// Resets a statement when the call that stepped it ends, so no read transaction outlives the
// call and holds back the checkpoints of another process.
class ResetOnExit {
  public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
    ~ResetOnExit() { sqlite3_reset(statement_); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

  private:
    sqlite3_stmt* statement_;
};

void bindKey(sqlite3_stmt* statement, std::string_view key) {
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

}  // namespace

void SqlitePreferences::Closer::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void SqlitePreferences::Closer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqlitePreferences::SqlitePreferences(std::filesystem::path file, Log& log,
                                     SqlitePreferencesOptions options)
    : file_(std::move(file)), log_(log), options_(options) {
    setProblemLog(&log_);
    open();
    setUp();
    reload();
}

SqlitePreferences::~SqlitePreferences() = default;

std::filesystem::path SqlitePreferences::defaultFile() {
    return userDataFolder() / "preferences.db";
}

// ---- opening ---------------------------------------------------------------------------------

void SqlitePreferences::open() {
    std::error_code error;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), error);
    if (error) {
        throw PreferencesError(
            fmt::format("{}: cannot create its folder: {}", file_.string(), error.message()));
    }
    std::optional<FileId> examined = fileId(file_);
    connect();
    std::optional<std::string> problem = whyNotAStore();
    if (!problem) return;

    db_.reset();
    if (auto aside = moveAside(file_, examined)) {
        log_.write(LogLevel::Warning, "prefs",
                   fmt::format("{} is not a usable preferences store ({}); moved it to {} and "
                               "started on defaults",
                               file_.string(), *problem, aside->string()));
    }
    connect();
    if (auto again = whyNotAStore()) {
        throw PreferencesError(fmt::format("{}: {}", file_.string(), *again));
    }
}

void SqlitePreferences::connect() {
    sqlite3* db = nullptr;
    int result =
        sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(db);  // a failed open still hands out a handle that must be closed
    if (result != SQLITE_OK) fail("open it");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, static_cast<int>(options_.busyTimeout.count()));
}

// Only reads: a file that turns out foreign must leave here exactly as it came.
std::optional<std::string> SqlitePreferences::whyNotAStore() {
    if (!looksLikeSqlite(file_)) return "not an SQLite database";
    try {
        // One snapshot: a store another process creates meanwhile must look either new or
        // whole, never like a table without its application id.
        exec("BEGIN");
        std::optional<std::string> problem = layoutProblem();
        exec("COMMIT");
        return problem;
    } catch (const DamagedFile& damage) {
        return damage.what();
    }
}

std::optional<std::string> SqlitePreferences::layoutProblem() {
    std::int64_t id = queryInt("PRAGMA application_id");
    if (id == 0 && queryInt("SELECT count(*) FROM sqlite_schema") == 0) return std::nullopt;
    if (id != kApplicationId) return "another program's database";
    if (std::int64_t version = queryInt("PRAGMA user_version"); version != kLayoutVersion) {
        return fmt::format("unknown layout version {}", version);
    }
    // The check also fails a file for a row that breaks the table's CHECKs; such a row costs
    // only its own key (it reads as missing), not the whole store.
    exec("PRAGMA ignore_check_constraints = ON");
    std::string verdict = columnText(queryRow("PRAGMA quick_check").get(), 0);
    exec("PRAGMA ignore_check_constraints = OFF");
    if (verdict != "ok") return "integrity check failed: " + firstProblem(verdict);
    if (queryInt("SELECT count(*) FROM pragma_table_info('prefs') "
                 "WHERE name IN ('key', 'kind', 'value')") != 3) {
        return "no preferences table";
    }
    return std::nullopt;
}

void SqlitePreferences::setUp() {
    switchToWal();
    // Full sync makes a commit wait for the log to reach the disk: a write that returned
    // survives a power cut, not only a killed process.
    exec("PRAGMA synchronous = FULL");
    if (queryInt("PRAGMA application_id") != kApplicationId) {
        // Two processes may create the same new file at once; the transaction makes one of
        // them wait, and every step is harmless to repeat.
        exec(fmt::format("BEGIN IMMEDIATE; {}; PRAGMA application_id = {}; "
                         "PRAGMA user_version = {}; COMMIT",
                         kCreateTable, kApplicationId, kLayoutVersion)
                 .c_str());
    }
    upsert_ = prepare(
        "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    delete_ = prepare("DELETE FROM prefs WHERE key = ?1");
    deleteAll_ = prepare("DELETE FROM prefs");
    selectAll_ = prepare("SELECT key, kind, value FROM prefs");
    readDataVersion_ = prepare("PRAGMA data_version");
}

// ---- SQLite helpers --------------------------------------------------------------------------

void SqlitePreferences::fail(std::string_view doing) const {
    std::string reason = sqlite3_errmsg(db_.get());
    if (int system = sqlite3_system_errno(db_.get())) {
        reason += fmt::format(" ({})", std::strerror(system));
    }
    if (isDamage(sqlite3_extended_errcode(db_.get()))) throw DamagedFile(reason);
    throw PreferencesError(fmt::format("{}: cannot {}: {}", file_.string(), doing, reason));
}

SqlitePreferences::Statement SqlitePreferences::prepare(const char* sql) const {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
        fail(fmt::format("prepare \"{}\"", sql));
    }
    return Statement(statement);
}

void SqlitePreferences::exec(const char* sql) const {
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail(fmt::format("run \"{}\"", sql));
    }
}

// Switching a new file to WAL needs it to itself for a moment, and SQLite answers "busy" at
// once, without waiting, while another process is still looking at the file.
void SqlitePreferences::switchToWal() const {
    SteadyClock::time_point giveUp = SteadyClock::now() + options_.busyTimeout;
    const char* sql = "PRAGMA journal_mode = WAL";
    while ((sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) & 0xff) == SQLITE_BUSY &&
           SteadyClock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (sqlite3_errcode(db_.get()) != SQLITE_OK) fail(fmt::format("run \"{}\"", sql));
}

SqlitePreferences::Statement SqlitePreferences::queryRow(const char* sql) const {
    Statement statement = prepare(sql);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) fail(fmt::format("read \"{}\"", sql));
    return statement;
}

std::int64_t SqlitePreferences::queryInt(const char* sql) const {
    return sqlite3_column_int64(queryRow(sql).get(), 0);
}

// ---- the cache -------------------------------------------------------------------------------

std::int64_t SqlitePreferences::fileDataVersion() const {
    ResetOnExit reset(readDataVersion_.get());
    if (sqlite3_step(readDataVersion_.get()) != SQLITE_ROW) fail("check for changes");
    return sqlite3_column_int64(readDataVersion_.get(), 0);
}

void SqlitePreferences::refreshIfDue() const {
    SteadyClock::time_point now = SteadyClock::now();
    if (now < nextRefresh_) return;
    nextRefresh_ = now + options_.refreshInterval;
    try {
        if (fileDataVersion() != seenDataVersion_) reload();
    } catch (const PreferencesError& error) {
        reportProblemOnce(fmt::format("{}; keeping the values read before", error.what()));
    }
}

// Reads the version before the rows: a commit landing in between is then seen as a change on
// the next check, never missed.
void SqlitePreferences::reload() const {
    std::int64_t version = fileDataVersion();
    std::map<std::string, Stored, std::less<>> rows;
    ResetOnExit reset(selectAll_.get());
    int result;
    while ((result = sqlite3_step(selectAll_.get())) == SQLITE_ROW) {
        std::string key = columnText(selectAll_.get(), 0);
        if (auto value = decodeRow(selectAll_.get(), key)) rows.emplace(std::move(key), *value);
    }
    if (result != SQLITE_DONE) fail("read the stored values");
    cache_ = std::move(rows);
    seenDataVersion_ = version;
}

// The table's checks keep bad rows out; these come from a file edited by hand or by a tool
// that switched the checks off.
std::optional<PreferencesStore::Stored> SqlitePreferences::decodeRow(sqlite3_stmt* row,
                                                                     const std::string& key) const {
    std::string kind = columnText(row, 1);
    int type = sqlite3_column_type(row, 2);
    if (kind == "int" && type == SQLITE_INTEGER) {
        std::int64_t value = sqlite3_column_int64(row, 2);
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
            return static_cast<int>(value);
        }
    } else if (kind == "float" && type == SQLITE_FLOAT) {
        double value = sqlite3_column_double(row, 2);
        if (!std::isfinite(value) || std::fabs(value) <= FLT_MAX) return static_cast<float>(value);
    }
    std::string shown = type == SQLITE_BLOB ? "" : " " + columnText(row, 2);
    reportProblemOnce(
        fmt::format("{}: key {} holds {} value{} of kind '{}'; it reads as missing "
                    "until written again",
                    file_.string(), key, storageClass(type), shown, kind));
    return std::nullopt;
}

// ---- the store -------------------------------------------------------------------------------

void SqlitePreferences::commit(sqlite3_stmt* statement, std::string_view doing,
                               std::string_view key) {
    ResetOnExit reset(statement);
    if (sqlite3_step(statement) == SQLITE_DONE) {
        ++commits_;
        return;
    }
    log_.write(LogLevel::Error, "prefs",
               fmt::format("{}: could not {} {}: {}", file_.string(), doing, key,
                           sqlite3_errmsg(db_.get())));
}

std::optional<PreferencesStore::Stored> SqlitePreferences::read(std::string_view key) const {
    refreshIfDue();
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    return it->second;
}

void SqlitePreferences::write(std::string_view key, Stored value) {
    refreshIfDue();
    auto it = cache_.find(key);
    if (it != cache_.end() && sameValue(it->second, value)) return;

    sqlite3_stmt* upsert = upsert_.get();
    bindKey(upsert, key);
    if (auto* i = std::get_if<int>(&value)) {
        sqlite3_bind_text(upsert, 2, "int", -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 3, *i);
    } else {
        sqlite3_bind_text(upsert, 2, "float", -1, SQLITE_STATIC);
        sqlite3_bind_double(upsert, 3, std::get<float>(value));
    }
    // Kept in the cache even when the file refused it: the running game reads what it wrote.
    commit(upsert, "save", key);
    if (it != cache_.end()) {
        it->second = value;
    } else {
        cache_.emplace(std::string(key), value);
    }
    reportWrite(key, value);
}

bool SqlitePreferences::remove(std::string_view key) {
    refreshIfDue();
    auto it = cache_.find(key);
    if (it == cache_.end()) return false;
    bindKey(delete_.get(), key);
    commit(delete_.get(), "delete", key);
    cache_.erase(it);
    reportDelete(key);
    return true;
}

std::vector<std::pair<std::string, PreferencesStore::Stored>> SqlitePreferences::entries() const {
    refreshIfDue();
    return {cache_.begin(), cache_.end()};
}

void SqlitePreferences::clear() {
    commit(deleteAll_.get(), "clear", "every key");
    cache_.clear();
}

}  // namespace offroad
