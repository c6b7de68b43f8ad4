/*
 * Keeps ints and strings by key in one SQLite table and settles at opening time what the caller
 * gets: a writable file, an in-memory copy of a file that cannot be written, or an empty store in
 * memory. Opening checks integrity, then the schema, then configures the connection and prepares
 * the statements; a damaged result makes Open move the file aside and try once more. The public
 * methods then forward to Impl, whose statements share one connection. The first write begins a
 * transaction that lasts until Flush or the destructor commits it. Database failures are logged as
 * warnings rather than returned.
 */
#include "platform/storage/PersistentStore.hpp"

#include "platform/core/Debug.hpp"

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace mega {
namespace fs = std::filesystem;

namespace {

// Tools read and seed this table, so its shape is fixed.
constexpr const char* kCreateSchema =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, string_value TEXT)";

struct Globals {
    // Destroyed with the function-local static at normal exit, so a store that is still current
    // then gets its last commit from ~Impl.
    std::unique_ptr<PersistentStore> current;
};

Globals& G() {
    static Globals globals;
    return globals;
}

void Log(const std::string& message) { Debug::LogWarning(message); }

// Damaged files are moved aside; any other failure (locked, unreadable) leaves the file alone.
enum class OpenStatus { Ok, Damaged, Failed };

// Extended result codes keep the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff
// is 11, SQLITE_CORRUPT. A lock or a permission error is not damage, which keeps an intact file
// from being moved aside.
bool IsDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The sizes are compared first because std::equal reads as many characters from the second string
// as the first one has. The casts matter too: tolower is undefined for a negative char.
bool EqualsNoCase(const std::string& a, const char* b) {
    const std::string other(b);
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// SQLite integers have 64 bits, so a tool may store more than an int holds: 3000000000 reads as
// 2147483647 instead of wrapping to a negative number.
int ClampToInt(sqlite3_int64 value) {
    return static_cast<int>(std::clamp<sqlite3_int64>(value, INT_MIN, INT_MAX));
}

std::string ColumnString(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    // Asked for after the text, since sqlite3_column_text may convert the value and change its
    // byte count. The explicit size keeps embedded zeros; a NULL column becomes an empty string.
    const int size = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

// Length-bound so strings stay byte-exact (embedded zeros included).
void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's string need not outlive
    // this call.
    sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Sole owner of one prepared statement. Copying is disabled because two owners would finalize the
// same handle twice. Finalize may be called repeatedly, as SQLite ignores a null handle.
class Statement {
public:
    Statement() = default;
    ~Statement() { Finalize(); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Overwrites stmt_ without releasing it, so call this only on a new or finalized Statement.
    // The -1 means the SQL is read up to its terminating zero.
    int Prepare(sqlite3* db, const char* sql) { return sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    void Finalize() {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Resets a reused statement when done, so it holds no read lock between calls.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        sqlite3_reset(stmt_);
        // A reset alone keeps the bound values. Put binds only one of its two value columns, so
        // without this a string from an earlier call would be stored beside the next int.
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* stmt_;
};

// A file path inside a file: URI, where '?', '#' and '%' would mean something else.
std::string UriPath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '?' || c == '#' || c == '%') {
            char hex[4];
            // Writes the byte as a percent escape, so "a?b" becomes "a%3Fb" and a literal '%'
            // becomes "%25". The buffer holds those three characters and the terminating zero.
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// Builds a free name beside the original from the UTC time in seconds. A second damaged file
// within the same second gets "-1" appended, the next one "-2", so an earlier rescue is not
// overwritten.
std::string CorruptName(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = path + ".corrupt-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 1; fs::exists(name, ec); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// Moves the file and its write-ahead log out of the way; a stale log must never be
// replayed into the fresh file.
bool MoveAside(const std::string& path, std::string& movedTo, std::string& error) {
    movedTo = CorruptName(path);
    std::error_code ec;
    fs::rename(path, movedTo, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // SQLite finds a log by the database's name plus "-wal", so the log is renamed to match the
    // moved file and the pair still belongs together.
    if (fs::exists(path + "-wal", ec)) {
        fs::rename(path + "-wal", movedTo + "-wal", ec);
        // If the log can be neither renamed nor removed, the move is reported as failed even
        // though the main file already has its new name. The caller then creates no fresh file
        // next to the old log.
        if (ec && !fs::remove(path + "-wal", ec)) {
            error = "cannot remove its log: " + ec.message();
            return false;
        }
    }
    // The shared-memory file is only an index that SQLite rebuilds from the log, so it is dropped
    // and a failure to remove it is ignored.
    fs::remove(path + "-shm", ec);
    return true;
}

}  // namespace

// One connection with its reusable statements. Open or CopyOf must succeed before the data methods
// are of use; those methods do nothing, or return empty results, while db_ is null.
class PersistentStore::Impl {
public:
    // With found false the other fields keep their defaults. A missing key and a failed read look
    // the same to the caller; only the failed read is logged.
    struct Row {
        bool found = false;
        bool isInt = false;
        int intValue = 0;
        std::string stringValue;
    };

    ~Impl();
    OpenStatus Open(const std::string& path, bool inMemory, std::string& reason);
    // An in-memory store holding what the file at `path` holds; the file is only read.
    OpenStatus CopyOf(const std::string& path, std::string& reason);

    Row Read(const std::string& key);
    void Put(const std::string& key, const int* intValue, const std::string* stringValue);
    void Delete(const std::string& key);
    void DeleteAll();
    void Commit();
    std::vector<Entry> Entries();

private:
    OpenStatus Fail(int rc, std::string& reason);
    OpenStatus CheckIntegrity(std::string& reason);
    OpenStatus CheckSchema(bool& missing, std::string& reason);
    OpenStatus Configure(bool inMemory, bool createTable, std::string& reason);
    OpenStatus PrepareStatements(std::string& reason);
    void Begin();
    void Step(sqlite3_stmt* stmt);

    sqlite3* db_ = nullptr;
    Statement get_, put_, delete_, clear_, list_;
};

// Order matters here. Closing a connection rolls back an open transaction, so the commit comes
// first. The statements are finalized by hand because members are destroyed only after this body,
// and sqlite3_close refuses to close while prepared statements remain.
PersistentStore::Impl::~Impl() {
    if (!db_) return;
    Commit();
    for (Statement* stmt : {&get_, &put_, &delete_, &clear_, &list_}) stmt->Finalize();
    sqlite3_close(db_);
}

OpenStatus PersistentStore::Impl::Fail(int rc, std::string& reason) {
    // SQLite usually hands out a connection even when opening fails, and its message is more
    // precise. The generic text for the code serves when there is no connection at all.
    reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return IsDamageCode(rc) ? OpenStatus::Damaged : OpenStatus::Failed;
}

// Each step runs only if the one before succeeded, so reason describes the first failure. Both
// checks come before Configure, which writes to the file: a damaged or foreign database is
// rejected before its journal mode or tables change. On failure the connection stays in db_ until
// the destructor closes it.
OpenStatus PersistentStore::Impl::Open(const std::string& path, bool inMemory, std::string& reason) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(rc, reason);
    // Waits up to two seconds for another connection's lock before giving up with a busy error.
    sqlite3_busy_timeout(db_, 2000);
    bool missing = true;
    OpenStatus status = CheckIntegrity(reason);
    if (status == OpenStatus::Ok) status = CheckSchema(missing, reason);
    if (status == OpenStatus::Ok) status = Configure(inMemory, missing, reason);
    if (status == OpenStatus::Ok) status = PrepareStatements(reason);
    return status;
}

OpenStatus PersistentStore::Impl::CopyOf(const std::string& path, std::string& reason) {
    // Starts as a complete, empty in-memory store, which the backup below then overwrites page by
    // page.
    OpenStatus status = Open(":memory:", true, reason);
    if (status != OpenStatus::Ok) return status;
    sqlite3* file = nullptr;
    // Immutable, so nothing is written next to the file either; unless a write-ahead log left by
    // a killed run holds saves that are only readable through it.
    std::error_code ec;
    const std::string uri = "file:" + UriPath(path) + (fs::exists(path + "-wal", ec) ? "?mode=ro" : "?mode=ro&immutable=1");
    int rc = sqlite3_open_v2(uri.c_str(), &file, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* copy = sqlite3_backup_init(db_, "main", file, "main");
        // The -1 copies all pages in a single step. Success is reported as SQLITE_DONE, not
        // SQLITE_OK, hence the translation below.
        rc = copy ? sqlite3_backup_step(copy, -1) : sqlite3_errcode(db_);
        if (copy) sqlite3_backup_finish(copy);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    reason = rc == SQLITE_OK ? "" : (file ? sqlite3_errmsg(file) : sqlite3_errstr(rc));
    // The source is closed before the copy is examined, so the checks that follow work on memory
    // alone.
    sqlite3_close(file);
    if (rc != SQLITE_OK) return IsDamageCode(rc) ? OpenStatus::Damaged : OpenStatus::Failed;
    // The copy replaced the schema: check it and prepare again.
    bool missing = true;
    status = CheckIntegrity(reason);
    if (status == OpenStatus::Ok) status = CheckSchema(missing, reason);
    // A file without any tables, such as one of zero bytes, is valid but has no prefs table. The
    // table is created in the copy, and the file stays as it was.
    if (status == OpenStatus::Ok && missing) status = Configure(true, true, reason);
    // Prepare would overwrite the old handles, and statements lost that way would later stop the
    // connection from closing.
    for (Statement* stmt : {&get_, &put_, &delete_, &clear_, &list_}) stmt->Finalize();
    if (status == OpenStatus::Ok) status = PrepareStatements(reason);
    return status;
}

// Opening a database does not read its pages, so a file that is not SQLite at all is first noticed
// here. An error code goes through Fail, which keeps a locked file apart from a damaged one; a
// completed check with any verdict but "ok" counts as damage.
OpenStatus PersistentStore::Impl::CheckIntegrity(std::string& reason) {
    Statement check;
    int rc = check.Prepare(db_, "PRAGMA quick_check");
    if (rc != SQLITE_OK) return Fail(rc, reason);
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return Fail(rc, reason);
    const std::string verdict = ColumnString(check.get(), 0);
    if (verdict == "ok") return OpenStatus::Ok;
    reason = "integrity check failed: " + verdict;
    return OpenStatus::Damaged;
}

// An empty file gets the table; a file holding anything but our table is not ours to use.
OpenStatus PersistentStore::Impl::CheckSchema(bool& missing, std::string& reason) {
    Statement columns;
    // This yields no rows for a table that does not exist, so a count of zero means missing.
    // Sorting by cid makes the order of the columns part of the check.
    int rc = columns.Prepare(db_, "SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid");
    if (rc != SQLITE_OK) return Fail(rc, reason);
    struct Column {
        const char* name;
        const char* type;
        int pk;
    };
    static constexpr Column kExpected[] = {{"key", "TEXT", 1}, {"int_value", "INTEGER", 0}, {"string_value", "TEXT", 0}};
    int count = 0;
    bool matches = true;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        // Guards the three-element array. Further columns are only counted, so a table with a
        // fourth one ends with count 4 and is rejected.
        if (count < 3) {
            const Column& want = kExpected[count];
            matches = matches && EqualsNoCase(ColumnString(columns.get(), 0), want.name) &&
                      EqualsNoCase(ColumnString(columns.get(), 1), want.type) &&
                      sqlite3_column_int(columns.get(), 2) == want.pk;
        }
        ++count;
    }
    if (rc != SQLITE_DONE) return Fail(rc, reason);
    missing = count == 0;
    if (count != 0 && (count != 3 || !matches)) {
        reason = "wrong schema: the prefs table has other columns";
        return OpenStatus::Damaged;
    }
    // When prefs has the right shape, other tables beside it are tolerated; they matter only when
    // prefs is absent.
    if (!missing) return OpenStatus::Ok;
    Statement tables;
    rc = tables.Prepare(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table'");
    if (rc != SQLITE_OK) return Fail(rc, reason);
    rc = sqlite3_step(tables.get());
    if (rc != SQLITE_ROW) return Fail(rc, reason);
    // No tables at all means a new file, and missing stays true so that Configure creates the
    // table. With even one other table the result is Damaged, and Open moves the file aside rather
    // than adding to it.
    if (sqlite3_column_int(tables.get(), 0) == 0) return OpenStatus::Ok;
    reason = "wrong schema: other tables and no prefs table";
    return OpenStatus::Damaged;
}

// WAL with full sync: a committed flush survives a kill, and commits are rare (one per save).
OpenStatus PersistentStore::Impl::Configure(bool inMemory, bool createTable, std::string& reason) {
    // In-memory databases cannot use a write-ahead log, so both settings apply to files only.
    if (!inMemory) {
        Statement mode;
        int rc = mode.Prepare(db_, "PRAGMA journal_mode=WAL");
        if (rc != SQLITE_OK) return Fail(rc, reason);
        rc = sqlite3_step(mode.get());
        if (rc != SQLITE_ROW) return Fail(rc, reason);
        if (ColumnString(mode.get(), 0) != "wal") Log("Saved data: write-ahead logging unavailable; using " + ColumnString(mode.get(), 0));
        // Needed at every opening: the WAL mode is remembered in the file, but the synchronous
        // setting belongs to the connection.
        rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, reason);
    }
    if (!createTable) return OpenStatus::Ok;
    const int rc = sqlite3_exec(db_, kCreateSchema, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? OpenStatus::Ok : Fail(rc, reason);
}

// Needs the prefs table to exist, because SQLite resolves table and column names while preparing.
// INSERT OR REPLACE swaps the whole row, so storing a string under a key that held an int also
// clears the int.
OpenStatus PersistentStore::Impl::PrepareStatements(std::string& reason) {
    const std::pair<Statement*, const char*> statements[] = {
        {&get_, "SELECT int_value, string_value FROM prefs WHERE key = ?1"},
        {&put_, "INSERT OR REPLACE INTO prefs (key, int_value, string_value) VALUES (?1, ?2, ?3)"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&clear_, "DELETE FROM prefs"},
        {&list_, "SELECT key, int_value, string_value FROM prefs ORDER BY key"},
    };
    for (const auto& [stmt, sql] : statements) {
        const int rc = stmt->Prepare(db_, sql);
        if (rc != SQLITE_OK) return Fail(rc, reason);
    }
    return OpenStatus::Ok;
}

// A row is an int when int_value is set; otherwise it holds a string.
PersistentStore::Impl::Row PersistentStore::Impl::Read(const std::string& key) {
    Row row;
    if (!db_) return row;
    // Resets the statement on every way out of this method, including after a failed step.
    StatementUse use(get_.get());
    BindText(get_.get(), 1, key);
    const int rc = sqlite3_step(get_.get());
    if (rc == SQLITE_ROW) {
        row.found = true;
        // The type has to be asked for before the value is read as an integer, since a conversion
        // may leave the reported type undefined.
        row.isInt = sqlite3_column_type(get_.get(), 0) != SQLITE_NULL;
        row.intValue = ClampToInt(sqlite3_column_int64(get_.get(), 0));
        row.stringValue = ColumnString(get_.get(), 1);
    } else if (rc != SQLITE_DONE) {
        Log(std::string("Saved data: read failed: ") + sqlite3_errmsg(db_));
    }
    return row;
}

// SQLite is in autocommit mode exactly when no transaction is open. Three writes followed by a
// flush therefore cost one BEGIN and one COMMIT.
void PersistentStore::Impl::Begin() {
    if (!sqlite3_get_autocommit(db_)) return;
    // If this fails the write still goes through on its own.
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
}

void PersistentStore::Impl::Step(sqlite3_stmt* stmt) {
    // The setters return nothing, so this message is the only sign that a write failed.
    if (sqlite3_step(stmt) != SQLITE_DONE) Log(std::string("Saved data: write failed: ") + sqlite3_errmsg(db_));
}

// Callers pass exactly one of the two pointers, and that choice is the stored type: the other
// column stays unbound and becomes NULL. Setting "level" to 3 stores ("level", 3, NULL). An empty
// string is stored as empty text, not as NULL, so its key still exists.
void PersistentStore::Impl::Put(const std::string& key, const int* intValue, const std::string* stringValue) {
    if (!db_) return;
    Begin();
    StatementUse use(put_.get());
    BindText(put_.get(), 1, key);
    if (intValue) sqlite3_bind_int(put_.get(), 2, *intValue);
    if (stringValue) BindText(put_.get(), 3, *stringValue);
    Step(put_.get());
}

void PersistentStore::Impl::Delete(const std::string& key) {
    if (!db_) return;
    Begin();
    StatementUse use(delete_.get());
    BindText(delete_.get(), 1, key);
    Step(delete_.get());
}

// Removes the rows but keeps the table, so the prepared statements stay usable. Like any write it
// waits for a commit: if the process is killed before that, the old rows are still in the file.
void PersistentStore::Impl::DeleteAll() {
    if (!db_) return;
    Begin();
    StatementUse use(clear_.get());
    Step(clear_.get());
}

// A busy commit keeps the transaction open; the next flush tries again.
void PersistentStore::Impl::Commit() {
    // With nothing written since the last commit there is no transaction, so repeated flushes cost
    // next to nothing.
    if (!db_ || sqlite3_get_autocommit(db_)) return;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        Log(std::string("Saved data: could not write to the device: ") + sqlite3_errmsg(db_));
}

// Sorting follows SQLite's default byte order, so "B" comes before "a". If a step fails, the
// entries read so far are returned and the failure is logged.
std::vector<PersistentStore::Entry> PersistentStore::Impl::Entries() {
    std::vector<Entry> entries;
    if (!db_) return entries;
    StatementUse use(list_.get());
    int rc;
    while ((rc = sqlite3_step(list_.get())) == SQLITE_ROW) {
        Entry entry;
        entry.key = ColumnString(list_.get(), 0);
        entry.isInt = sqlite3_column_type(list_.get(), 1) != SQLITE_NULL;
        entry.intValue = ClampToInt(sqlite3_column_int64(list_.get(), 1));
        entry.stringValue = ColumnString(list_.get(), 2);
        entries.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE) Log(std::string("Saved data: read failed: ") + sqlite3_errmsg(db_));
    return entries;
}

// The path doubles as the mark of the store's kind: an empty one makes IsInMemory true.
PersistentStore::PersistentStore(std::unique_ptr<Impl> impl, std::string path)
    : impl_(std::move(impl)), path_(std::move(path)) {}

// Defined here because destroying the unique_ptr needs the complete Impl type, which the header
// only declares.
PersistentStore::~PersistentStore() = default;

std::unique_ptr<PersistentStore> PersistentStore::OpenInMemory() {
    auto impl = std::make_unique<Impl>();
    std::string reason;
    if (impl->Open(":memory:", true, reason) != OpenStatus::Ok) Log("Saved data: no store available: " + reason);
    // Uses new because make_unique cannot reach the private constructor. An object is returned
    // even if the opening failed, so callers get no null.
    return std::unique_ptr<PersistentStore>(new PersistentStore(std::move(impl), ""));
}

namespace {
// Why a saves.db path cannot be a store at all (a folder, a link to nothing); empty when it can.
std::string Unusable(const std::string& path) {
    std::error_code ec;
    // symlink_status looks at the link itself while exists follows it, so a link whose target does
    // not exist passes the first test and fails the second. A path with nothing there is not
    // unusable: Open can create it.
    if (fs::is_symlink(fs::symlink_status(path, ec)) && !fs::exists(path, ec))
        return path + " is a link to " + fs::read_symlink(path, ec).string() + ", which does not exist";
    if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) return path + " is not a file (a folder?)";
    return {};
}

// Also false for a missing file, which is why Open first makes sure that a regular file exists.
bool Writable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }
}  // namespace

std::unique_ptr<PersistentStore> PersistentStore::OpenForReading(const std::string& dataDir) {
    const std::string path = (fs::path(dataDir) / "saves.db").string();
    std::error_code ec;
    // Uses symlink_status so that a dangling link counts as present and gets reported below, while
    // a path with nothing there quietly gives an empty store.
    if (!fs::exists(fs::symlink_status(path, ec))) return OpenInMemory();
    if (std::string why = Unusable(path); !why.empty()) {
        Log("Saved data: " + why);
        return OpenInMemory();
    }
    auto impl = std::make_unique<Impl>();
    std::string reason;
    if (impl->CopyOf(path, reason) != OpenStatus::Ok) {
        Log("Saved data: cannot read " + path + " (" + reason + ")");
        return OpenInMemory();
    }
    return std::unique_ptr<PersistentStore>(new PersistentStore(std::move(impl), ""));
}

// Tries the best store first and falls back step by step: the writable file, a fresh file after
// moving a damaged one aside, a read-only copy in memory, and last an empty store in memory. Each
// fallback is logged with its cause.
std::unique_ptr<PersistentStore> PersistentStore::Open(const std::string& dataDir) {
    const std::string path = (fs::path(dataDir) / "saves.db").string();
    if (std::string why = Unusable(path); !why.empty()) {
        Log("Saved data: " + why + "; progress is kept in memory only");
        return OpenInMemory();
    }
    std::error_code ec;
    // The folder has to be writable as well, because SQLite creates its log files next to the
    // database.
    if (fs::is_regular_file(path, ec) && (!Writable(path) || !Writable(dataDir))) {
        auto store = OpenForReading(dataDir);
        store->readOnlyCopy_ = true;
        Log("Saved data: " + path + " cannot be written; your progress is shown but nothing will be saved");
        return store;
    }
    fs::create_directories(dataDir, ec);
    if (ec) {
        Log("Saved data: cannot create " + dataDir + " (" + ec.message() + "); progress is kept in memory only");
        return OpenInMemory();
    }
    auto impl = std::make_unique<Impl>();
    std::string reason;
    OpenStatus status = impl->Open(path, false, reason);
    if (status == OpenStatus::Damaged) {
        impl.reset();  // release the file before moving it
        std::string movedTo, error;
        if (!MoveAside(path, movedTo, error)) {
            Log("Saved data: " + path + " is damaged (" + reason + ") and cannot be moved aside (" + error +
                "); progress is kept in memory only");
            return OpenInMemory();
        }
        // Saved because the second opening writes its own failure into reason. There is just this
        // one retry, so a failure of the fresh file does not move anything again.
        const std::string damage = reason;
        impl = std::make_unique<Impl>();
        status = impl->Open(path, false, reason);
        if (status == OpenStatus::Ok) {
            Log("Saved data: " + path + " was damaged (" + damage + "); moved it to " + movedTo + " and started fresh");
        } else {
            reason = "damaged file moved to " + movedTo + ", then " + reason;
        }
    }
    if (status != OpenStatus::Ok && fs::is_regular_file(path, ec)) {
        // Intact but not ours to write (a read-only mount, a lock): show it, save nothing.
        impl.reset();
        auto store = OpenForReading(dataDir);
        store->readOnlyCopy_ = true;
        Log("Saved data: cannot open " + path + " for writing (" + reason +
            "); your progress is shown but nothing will be saved");
        return store;
    }
    // Reached when no regular file exists at the path, for instance because it could not be
    // created, so there is nothing to show.
    if (status != OpenStatus::Ok) {
        Log("Saved data: cannot open " + path + " (" + reason + "); progress is kept in memory only");
        return OpenInMemory();
    }
    return std::unique_ptr<PersistentStore>(new PersistentStore(std::move(impl), path));
}

std::string PersistentStore::DefaultDataDir() {
    // Relative XDG paths are invalid and ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "megastomp").string();
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return (fs::path(home) / ".local" / "share" / "megastomp").string();
    // Without a usable variable the data goes into a folder relative to the working directory.
    return "megastomp-data";
}

// The reference stays valid only as long as that store lives. After SetCurrent the old one belongs
// to the caller, so fetch the store again rather than keeping the reference.
PersistentStore& PersistentStore::Current() {
    auto& current = G().current;
    if (!current) current = OpenInMemory();
    return *current;
}

std::unique_ptr<PersistentStore> PersistentStore::SetCurrent(std::unique_ptr<PersistentStore> store) {
    // After the swap the parameter holds the previous store. A caller that drops the result
    // thereby commits its pending writes and closes it.
    std::swap(G().current, store);
    return store;
}


// True for either kind of value, so a key can exist while GetInt still returns its default.
bool PersistentStore::HasKey(const std::string& key) { return impl_->Read(key).found; }

int PersistentStore::GetInt(const std::string& key, int defaultValue) {
    const Impl::Row row = impl_->Read(key);
    // After SetString("coins", "5"), GetInt("coins", 7) gives 7: text is not converted to a
    // number.
    return row.found && row.isInt ? row.intValue : defaultValue;
}

void PersistentStore::SetInt(const std::string& key, int value) { impl_->Put(key, &value, nullptr); }

std::string PersistentStore::GetString(const std::string& key, const std::string& defaultValue) {
    Impl::Row row = impl_->Read(key);
    return row.found && !row.isInt ? std::move(row.stringValue) : defaultValue;
}

void PersistentStore::SetString(const std::string& key, const std::string& value) {
    impl_->Put(key, nullptr, &value);
}

void PersistentStore::DeleteKey(const std::string& key) { impl_->Delete(key); }

void PersistentStore::DeleteAll() { impl_->DeleteAll(); }

void PersistentStore::Flush() { impl_->Commit(); }

std::vector<PersistentStore::Entry> PersistentStore::Entries() { return impl_->Entries(); }

// Uses the ordered JSON type so that the output keeps the sorted order of Entries; an int 5 prints
// as 5 and a string "5" with its quotes. Values not yet flushed are included.
std::string PersistentStore::ToJson() {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const Entry& entry : Entries()) {
        if (entry.isInt) {
            object[entry.key] = entry.intValue;
        } else {
            object[entry.key] = entry.stringValue;
        }
    }
    // Bytes a tool stored that are not UTF-8 print as U+FFFD rather than failing.
    return object.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace mega
