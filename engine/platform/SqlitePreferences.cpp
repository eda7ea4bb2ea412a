#include "engine/platform/SqlitePreferences.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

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

// What went wrong with the file, as thrown inside the store: `what()` names the file, `reason`
// is SQLite's or the system's own words.
class FileFailure : public PreferencesError {
  public:
    FileFailure(const std::filesystem::path& file, std::string reason, std::string_view doing = {})
        : PreferencesError(doing.empty()
                               ? fmt::format("{}: {}", file.string(), reason)
                               : fmt::format("{}: cannot {}: {}", file.string(), doing, reason)),
          reason_(std::move(reason)) {}
    const std::string& reason() const { return reason_; }

  private:
    std::string reason_;
};

// The file is not one the store can read and write as its own: it is moved aside.
class DamagedFile : public FileFailure {
  public:
    using FileFailure::FileFailure;
};

// SQLite's answers that say the file itself is wrong. The statements are fixed and known to
// work on a file of ours, so a generic error, a constraint our values always meet, or a schema
// SQLite cannot read all say the file is not ours. A read-only answer says so too once the
// file is known to be writable (the header's write version). The rest say something about the
// moment, not the file: locks, memory, the disk, a file moved under an open connection.
bool isDamageCode(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:
        case SQLITE_SCHEMA:
        case SQLITE_CONSTRAINT:
        case SQLITE_MISMATCH:
        case SQLITE_RANGE:
        case SQLITE_TOOBIG:
            return true;
        case SQLITE_READONLY:
            return code != SQLITE_READONLY_DBMOVED;
        default:
            return false;
    }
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
    throw FileFailure(from,
                      fmt::format("cannot move it to {}: {}", to.string(), std::strerror(errno)));
}

// Why the player's own store cannot be used at all, if it cannot: SQLite would open such a file
// read-only or not at all, and the file must then be left as it is, not taken for damage. The
// folder must take new files, since SQLite keeps its log and index beside the store.
std::optional<std::string> whyUnreachable(const std::filesystem::path& file) {
    struct stat info;
    if (stat(file.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return "it is a folder, not a file";
        if (!S_ISREG(info.st_mode)) return "it is not a regular file";
    } else if (errno != ENOENT) {
        return fmt::format("cannot look at it: {}", std::strerror(errno));
    }
    for (std::string_view suffix : {"", "-wal", "-shm"}) {
        std::filesystem::path part = withSuffix(file, suffix);
        int fd = ::open(part.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
        } else if (errno != ENOENT) {
            return fmt::format("cannot open {} for reading and writing: {}", part.string(),
                               std::strerror(errno));
        }
    }
    std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return fmt::format("its folder {} does not take new files: {}", folder.string(),
                           std::strerror(errno));
    }
    return std::nullopt;
}

// Renames `file` and its companions to "<file>.corrupt-<n>" with the first n that no earlier
// move took. Returns nothing when `file` is no longer the file that was examined: another
// process found it first and moved it.
template <class Identity>
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file,
                                               const std::optional<Identity>& examined,
                                               const std::optional<Identity>& now) {
    if (now != examined) return std::nullopt;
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

// A file that is no SQLite database at all, told by its first bytes.
bool looksLikeSqlite(const std::filesystem::path& file) {
    static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero
    std::ifstream in(file, std::ios::binary);
    if (!in) return true;  // missing or unreadable: opening it tells more
    char header[sizeof kMagic] = {};
    in.read(header, sizeof header);
    if (in.gcount() == 0) return true;  // empty: a new store
    return in.gcount() == sizeof header && std::memcmp(header, kMagic, sizeof header) == 0;
}

// The value of a row (key, kind, value) when it is one the layout allows.
std::optional<PreferencesStore::Stored> decodeValue(sqlite3_stmt* row) {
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
    return std::nullopt;
}

// The table as SQLite records our definition of it; any other text means the file was made by
// something else or garbled.
const std::string& expectedTableSql() {
    static const std::string sql = [] {
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
        sqlite3_stmt* row = nullptr;
        sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_schema WHERE name = 'prefs'", -1, &row,
                           nullptr);
        std::string text = sqlite3_step(row) == SQLITE_ROW ? columnText(row, 0) : "";
        sqlite3_finalize(row);
        sqlite3_close(db);
        return text;
    }();
    return sql;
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
    std::error_code error;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), error);
    if (error) throw FileFailure(file_, "cannot create its folder: " + error.message());
    open();
}

SqlitePreferences::~SqlitePreferences() = default;

std::filesystem::path SqlitePreferences::defaultFile() {
    return userDataFolder() / "preferences.db";
}

// ---- opening ---------------------------------------------------------------------------------

namespace {

template <class Identity>
std::optional<Identity> identityOf(const std::filesystem::path& file) {
    struct stat info;
    if (stat(file.c_str(), &info) != 0) return std::nullopt;
    return Identity{static_cast<std::uint64_t>(info.st_dev),
                    static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace

// Leaves the store either open on a sound file or closed, with the reason thrown.
void SqlitePreferences::open() const {
    try {
        if (auto why = whyUnreachable(file_)) throw FileFailure(file_, *why);
        examined_ = identityOf<FileIdentity>(file_);
        if (auto problem = tryOpen()) replaceDamaged(*problem, carried());
        examined_ = identityOf<FileIdentity>(file_);
    } catch (...) {
        closeFile();
        throw;
    }
}

// Connects and checks the file, setting up a new one; the damage found, if any.
std::optional<std::string> SqlitePreferences::tryOpen() const {
    connect();
    // SQLite, once it reads a file, may act on a "-wal" lying beside it; a file that is no
    // database at all is told by its first bytes and moved away before that.
    if (!looksLikeSqlite(file_)) return "not an SQLite database";
    try {
        // One snapshot: a store another process creates meanwhile must look either new or
        // whole, never like a table without its application id.
        exec("BEGIN");
        std::optional<std::string> problem = layoutProblem();
        exec("COMMIT");
        if (problem) return problem;
        setUp();
        reload();
    } catch (const DamagedFile& damage) {
        return damage.reason();
    }
    return std::nullopt;
}

void SqlitePreferences::connect() const {
    sqlite3* db = nullptr;
    int result =
        sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(db);  // a failed open still hands out a handle that must be closed
    if (result != SQLITE_OK) fail("open it");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, static_cast<int>(options_.busyTimeout.count()));
}

// Only reads: a file that turns out foreign must leave here exactly as it came.
std::optional<std::string> SqlitePreferences::layoutProblem() const {
    std::int64_t id = queryInt("PRAGMA application_id");
    if (id == 0 && queryInt("SELECT count(*) FROM sqlite_schema") == 0) return std::nullopt;
    if (id != kApplicationId) return "another program's database";
    if (std::int64_t version = queryInt("PRAGMA user_version"); version != kLayoutVersion) {
        return fmt::format("unknown layout version {}", version);
    }
    // A definition garbled by hand or by a tool may still pass the integrity check while every
    // write breaks it.
    if (queryInt("SELECT count(*) FROM sqlite_schema") != 1 ||
        columnText(queryRow("SELECT sql FROM sqlite_schema WHERE type = 'table' AND "
                            "name = 'prefs'")
                       .get(),
                   0) != expectedTableSql()) {
        return "the preferences table is not the one this game makes";
    }
    // The check also fails a file for a row that breaks the table's CHECKs; such a row costs
    // only its own key (it reads as missing), not the whole store.
    exec("PRAGMA ignore_check_constraints = ON");
    std::string verdict = columnText(queryRow("PRAGMA quick_check").get(), 0);
    exec("PRAGMA ignore_check_constraints = OFF");
    if (verdict != "ok") return "integrity check failed: " + firstProblem(verdict);
    return std::nullopt;
}

void SqlitePreferences::setUp() const {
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
    probeWrite();
}

// A header SQLite reads but will not write (its write version) passes every read-only check;
// a write taken back finds it before the game's first real write would.
void SqlitePreferences::probeWrite() const {
    exec("BEGIN IMMEDIATE");
    bindValue("", 0);
    step(upsert_.get(), "write to it");
    exec("ROLLBACK");
}

// What plain reads of a damaged store of ours still give, up to the first row that fails.
SqlitePreferences::Rows SqlitePreferences::salvage() const {
    Rows rows;
    if (!db_ || !looksLikeSqlite(file_)) return rows;
    try {
        if (queryInt("PRAGMA application_id") != kApplicationId ||
            queryInt("PRAGMA user_version") != kLayoutVersion) {
            return rows;
        }
        Statement select = prepare("SELECT key, kind, value FROM prefs");
        while (sqlite3_step(select.get()) == SQLITE_ROW) {
            if (auto value = decodeValue(select.get()))
                rows.emplace_back(columnText(select.get(), 0), *value);
        }
    } catch (const PreferencesError&) {
        // Whatever was read before the failure is kept.
    }
    return rows;
}

// What a fresh file takes over from a damaged one: what it still gives, and over that what this
// store's reads returned (nothing at the first opening), its writes that failed included.
SqlitePreferences::Rows SqlitePreferences::carried() const {
    std::map<std::string, Stored, std::less<>> values = cache_;
    for (auto& [key, value] : salvage())
        values.emplace(std::move(key), value);
    return {values.begin(), values.end()};
}

// Moves the damaged file aside and starts a fresh one holding `keep`. Throws when even the
// fresh file cannot be made.
void SqlitePreferences::replaceDamaged(const std::string& reason, const Rows& keep) const {
    closeFile();
    if (auto aside = moveAside(file_, examined_, identityOf<FileIdentity>(file_))) {
        std::string kept = keep.empty() ? "started on defaults"
                                        : fmt::format(
                                              "started afresh with the {} values it still "
                                              "gave",
                                              keep.size());
        log_.write(LogLevel::Warning, "prefs",
                   fmt::format("{} is not a usable preferences store ({}); moved it to {} and {}",
                               file_.string(), reason, aside->string(), kept));
    }
    examined_ = identityOf<FileIdentity>(file_);
    if (auto again = tryOpen()) throw FileFailure(file_, *again);
    if (keep.empty()) return;
    exec("BEGIN IMMEDIATE");
    for (const auto& [key, value] : keep) {
        bindValue(key, value);
        step(upsert_.get(), "keep the values read");
    }
    exec("COMMIT");
    reload();
}

void SqlitePreferences::closeFile() const {
    upsert_.reset();
    delete_.reset();
    deleteAll_.reset();
    selectAll_.reset();
    readDataVersion_.reset();
    db_.reset();
}

// ---- SQLite helpers --------------------------------------------------------------------------

void SqlitePreferences::fail(std::string_view doing) const {
    std::string reason = sqlite3_errmsg(db_.get());
    if (int system = sqlite3_system_errno(db_.get())) {
        reason += fmt::format(" ({})", std::strerror(system));
    }
    int code = sqlite3_extended_errcode(db_.get());
    // A file turned read-only or a folder taken away is the player's setup, not damage.
    if (isDamageCode(code) && ((code & 0xff) != SQLITE_READONLY || !whyUnreachable(file_))) {
        throw DamagedFile(file_, reason, doing);
    }
    throw FileFailure(file_, reason, doing);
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

void SqlitePreferences::step(sqlite3_stmt* statement, std::string_view doing) const {
    ResetOnExit reset(statement);
    if (sqlite3_step(statement) != SQLITE_DONE) fail(doing);
}

void SqlitePreferences::bindValue(std::string_view key, const Stored& value) const {
    sqlite3_stmt* upsert = upsert_.get();
    bindKey(upsert, key);
    if (auto* i = std::get_if<int>(&value)) {
        sqlite3_bind_text(upsert, 2, "int", -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 3, *i);
    } else {
        sqlite3_bind_text(upsert, 2, "float", -1, SQLITE_STATIC);
        sqlite3_bind_double(upsert, 3, std::get<float>(value));
    }
}

// ---- the cache -------------------------------------------------------------------------------

std::int64_t SqlitePreferences::fileDataVersion() const {
    ResetOnExit reset(readDataVersion_.get());
    if (sqlite3_step(readDataVersion_.get()) != SQLITE_ROW) fail("check for changes");
    return sqlite3_column_int64(readDataVersion_.get(), 0);
}

// SQLite goes on with the file it opened, and in WAL mode would even write into the log of a
// file swapped in under it; another program replacing the store is seen here instead.
bool SqlitePreferences::fileReplaced() const {
    return identityOf<FileIdentity>(file_) != examined_;
}

// SQLite does not fold the log into a file that was moved or replaced when it closes, and the
// log left under the store's name would then be read as part of the new file: it is emptied
// first, into the file it belongs to.
void SqlitePreferences::letGoOfReplacedFile() const {
    sqlite3_exec(db_.get(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    closeFile();
}

// A closed store (its last reopening failed) serves its cache; the next write tries again.
void SqlitePreferences::refreshIfDue() const {
    SteadyClock::time_point now = SteadyClock::now();
    if (now < nextRefresh_ || !db_) return;
    nextRefresh_ = now + options_.refreshInterval;
    try {
        if (fileReplaced()) {
            letGoOfReplacedFile();
            open();
        } else if (fileDataVersion() != seenDataVersion_) {
            reload();
        }
    } catch (const DamagedFile& damage) {
        try {
            replaceDamaged(damage.reason(), carried());
        } catch (const PreferencesError& error) {
            closeFile();
            reportProblemOnce(fmt::format("{}; keeping the values read before", error.what()));
        }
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
    if (auto value = decodeValue(row)) return value;
    int type = sqlite3_column_type(row, 2);
    std::string shown = type == SQLITE_BLOB ? "" : " " + columnText(row, 2);
    reportProblemOnce(
        fmt::format("{}: key {} holds {} value{} of kind '{}'; it reads as missing "
                    "until written again",
                    file_.string(), key, storageClass(type), shown, columnText(row, 1)));
    return std::nullopt;
}

// ---- the store -------------------------------------------------------------------------------

void SqlitePreferences::persist(std::string_view doing, std::string_view key,
                                const std::function<sqlite3_stmt*()>& bind) {
    std::string reason;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (db_ && fileReplaced()) letGoOfReplacedFile();
            if (!db_) open();
            step(bind(), doing);
            ++commits_;
            return;
        } catch (const DamagedFile& damage) {
            reason = damage.reason();
            try {
                // The retry adds the change itself to the fresh file.
                replaceDamaged(reason, carried());
            } catch (const FileFailure& failure) {
                reason = failure.reason();
                closeFile();
            }
        } catch (const FileFailure& failure) {
            reason = failure.reason();
            closeFile();
        }
    }
    ++failedWrites_;
    log_.write(LogLevel::Error, "prefs",
               fmt::format("{}: could not {} {}: {}, also on the file reopened; the change lasts "
                           "only until the game quits",
                           file_.string(), doing, key, reason));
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
    if (auto* f = std::get_if<float>(&value); f && std::isnan(*f)) {
        // SQLite would store NaN as NULL, which the table refuses: nothing to try again.
        ++failedWrites_;
        log_.write(LogLevel::Error, "prefs",
                   fmt::format("{}: could not save {}: NaN is not a number the store keeps",
                               file_.string(), key));
    } else {
        persist("save", key, [&] {
            bindValue(key, value);
            return upsert_.get();
        });
    }
    // Kept in the cache even when the file refused it: the running game reads what it wrote.
    cache_.insert_or_assign(std::string(key), value);
    reportWrite(key, value);
}

bool SqlitePreferences::remove(std::string_view key) {
    refreshIfDue();
    auto it = cache_.find(key);
    if (it == cache_.end()) return false;
    persist("delete", key, [&] {
        bindKey(delete_.get(), key);
        return delete_.get();
    });
    if (auto gone = cache_.find(key); gone != cache_.end()) cache_.erase(gone);
    reportDelete(key);
    return true;
}

std::vector<std::pair<std::string, PreferencesStore::Stored>> SqlitePreferences::entries() const {
    refreshIfDue();
    return {cache_.begin(), cache_.end()};
}

void SqlitePreferences::clear() {
    persist("clear", "every key", [&] { return deleteAll_.get(); });
    cache_.clear();
}

}  // namespace offroad
