// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegistryStore.h"
#include "RegistryStorePath.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <system_error>
#include <tuple>
#include <unordered_map>

namespace wiedhaak {

namespace {

constexpr sqlite3_int64 kCurrentUserId = 1;
// Long enough for the short writes of other programs starting at the same time.
constexpr int kBusyTimeoutMs = 10000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS keys ("
    "  id INTEGER PRIMARY KEY,"
    "  parent INTEGER REFERENCES keys(id) ON DELETE CASCADE,"
    "  name TEXT NOT NULL COLLATE NOCASE,"
    "  UNIQUE (parent, name));"
    "CREATE TABLE IF NOT EXISTS vals ("
    "  key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,"
    "  name TEXT NOT NULL COLLATE NOCASE,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  PRIMARY KEY (key, name));"
    "INSERT OR IGNORE INTO keys (id, parent, name) VALUES (1, NULL, 'HKEY_CURRENT_USER');";

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::shared_ptr<sqlite3>;

// A prepared statement, finalized on every way out.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
            statement_ = nullptr;
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(statement_); }

    bool Ok() const { return statement_ != nullptr; }
    Statement& Bind(int index, sqlite3_int64 value) {
        if (statement_) {
            sqlite3_bind_int64(statement_, index, value);
        }
        return *this;
    }
    Statement& Bind(int index, const std::string& text) {
        if (statement_) {
            sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        }
        return *this;
    }
    Statement& BindBlob(int index, const std::string& bytes) {
        if (statement_) {
            sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()),
                              SQLITE_TRANSIENT);
        }
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return statement_ ? sqlite3_step(statement_) : SQLITE_ERROR; }
    sqlite3_int64 Int(int column) { return sqlite3_column_int64(statement_, column); }
    std::string Text(int column) {
        const void* data = sqlite3_column_blob(statement_, column);
        int size = sqlite3_column_bytes(statement_, column);
        return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
                    : std::string();
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

bool Execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A write transaction that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db), open_(Execute(db, "BEGIN IMMEDIATE")) {}
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction() {
        if (open_) {
            Execute(db_, "ROLLBACK");
        }
    }
    bool Started() const { return open_; }
    bool Commit() {
        open_ = !Execute(db_, "COMMIT");
        return !open_;
    }

private:
    sqlite3* db_;
    bool open_;
};

std::optional<sqlite3_int64> FindChild(sqlite3* db, sqlite3_int64 parent, const std::string& name) {
    Statement find(db, "SELECT id FROM keys WHERE parent = ? AND name = ?");
    if (find.Bind(1, parent).Bind(2, name).Step() == SQLITE_ROW) {
        return find.Int(0);
    }
    return std::nullopt;
}

// The id of the key at path below the root, creating what is missing when create is set.
std::optional<sqlite3_int64> FindKey(sqlite3* db, std::string_view path, bool create) {
    auto names = SplitKeyPath(path);
    if (!names) {
        return std::nullopt;
    }
    sqlite3_int64 id = kCurrentUserId;
    for (const std::string& name : *names) {
        auto child = FindChild(db, id, name);
        if (!child) {
            if (!create) {
                return std::nullopt;
            }
            Statement insert(db, "INSERT INTO keys (parent, name) VALUES (?, ?)");
            if (insert.Bind(1, id).Bind(2, name).Step() != SQLITE_DONE) {
                return std::nullopt;
            }
            child = sqlite3_last_insert_rowid(db);
        }
        id = *child;
    }
    return id;
}

bool SetValueOf(sqlite3* db, sqlite3_int64 key, const std::string& name, const RegistryValue& value) {
    Statement set(db,
                  "INSERT INTO vals (key, name, type, data) VALUES (?, ?, ?, ?) "
                  "ON CONFLICT (key, name) DO UPDATE SET type = excluded.type, data = excluded.data");
    return set.Bind(1, key)
               .Bind(2, name)
               .Bind(3, static_cast<sqlite3_int64>(value.type))
               .BindBlob(4, value.data)
               .Step() == SQLITE_DONE;
}

bool DeleteValueOf(sqlite3* db, sqlite3_int64 key, const std::string& name) {
    Statement remove(db, "DELETE FROM vals WHERE key = ? AND name = ?");
    return remove.Bind(1, key).Bind(2, name).Step() == SQLITE_DONE && sqlite3_changes(db) > 0;
}

bool DeleteTree(sqlite3* db, std::string_view path) {
    auto id = FindKey(db, path, false);
    if (!id || *id == kCurrentUserId) {
        return false;
    }
    // The keys below and all values go with it, through the cascading references.
    Statement remove(db, "DELETE FROM keys WHERE id = ?");
    return remove.Bind(1, *id).Step() == SQLITE_DONE && sqlite3_changes(db) > 0;
}

class SqliteKey final : public RegistryKey {
public:
    SqliteKey(Database db, sqlite3_int64 id) : db_(std::move(db)), id_(id) {}

    bool SetValue(const std::string& name, const RegistryValue& value) override {
        return SetValueOf(db_.get(), id_, name, value);
    }

    std::optional<RegistryValue> GetValue(const std::string& name) override {
        Statement get(db_.get(), "SELECT type, data FROM vals WHERE key = ? AND name = ?");
        if (get.Bind(1, id_).Bind(2, name).Step() != SQLITE_ROW) {
            return std::nullopt;
        }
        return RegistryValue{static_cast<RegistryType>(get.Int(0)), get.Text(1)};
    }

    bool DeleteValue(const std::string& name) override { return DeleteValueOf(db_.get(), id_, name); }

    std::vector<std::string> ValueNames() override {
        return Names("SELECT name FROM vals WHERE key = ? ORDER BY rowid");
    }

    std::vector<std::string> SubKeyNames() override {
        return Names("SELECT name FROM keys WHERE parent = ? ORDER BY name");
    }

    std::unique_ptr<RegistryKey> OpenSubKey(const std::string& name) override {
        auto child = FindChild(db_.get(), id_, name);
        return child ? std::make_unique<SqliteKey>(db_, *child) : nullptr;
    }

private:
    std::vector<std::string> Names(const char* sql) {
        std::vector<std::string> names;
        Statement list(db_.get(), sql);
        list.Bind(1, id_);
        while (list.Step() == SQLITE_ROW) {
            names.push_back(list.Text(0));
        }
        return names;
    }

    Database db_;
    sqlite3_int64 id_;
};

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool Damaged(int result) {
    return result == SQLITE_NOTADB || result == SQLITE_CORRUPT;
}

bool Busy(int result) {
    return result == SQLITE_BUSY || result == SQLITE_LOCKED;
}

std::string SystemReason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

Database Connect(const std::string& path, std::string& problem) {
    sqlite3* raw = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI;
    int result = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Database db(raw, DatabaseCloser());
    if (result != SQLITE_OK) {
        int error = raw ? sqlite3_system_errno(raw) : 0;
        problem = path + ": " + (error != 0 ? SystemReason(error) : std::string(sqlite3_errstr(result)));
        return nullptr;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    Execute(raw, "PRAGMA foreign_keys = ON");
    return db;
}

// The first use of a store: its tables made where they are missing, or, where it may only be read, its
// schema read. SQLite's result: damage shows here as SQLITE_NOTADB or SQLITE_CORRUPT.
int Prepare(sqlite3* db) {
    if (sqlite3_db_readonly(db, "main")) {
        Statement read(db, "SELECT count(*) FROM sqlite_master");
        int result = read.Ok() ? read.Step() : sqlite3_errcode(db);
        return result == SQLITE_ROW ? SQLITE_OK : result;
    }
    int result = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (result == SQLITE_OK) {
        result = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
        result = sqlite3_exec(db, result == SQLITE_OK ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) ==
                         SQLITE_OK
                     ? result
                     : sqlite3_errcode(db);
    }
    return result;
}

// A lock on a file beside the store. Shared while a program opens the store and makes its first use of it;
// exclusive while a damaged store is checked and moved aside. A program that had the damaged file open
// would otherwise take the journal of the fresh store for one of its own and roll it back into the file
// just set aside, and no program moves aside a store that has just been made anew.
class StoreLock {
public:
    StoreLock(const std::string& path, int mode)
        : fd_(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        while (fd_ >= 0 && ::flock(fd_, mode) != 0 && errno == EINTR) {
        }
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    ~StoreLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

private:
    int fd_;
};

// Moves the store file (and its journal) aside under a name of its own when it is still the damaged file:
// another program may have moved it aside already and started a fresh one, which is left alone. False
// when a damaged file could not be moved.
bool SetAsideIfDamaged(const std::string& path, std::string& problem) {
    StoreLock lock(path, LOCK_EX);
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        return true;
    }
    int result = SQLITE_OK;
    {
        std::string ignored;
        Database probe = Connect(path, ignored);
        if (!probe) {
            return true;
        }
        Statement read(probe.get(), "SELECT count(*) FROM sqlite_master");
        result = read.Ok() ? read.Step() : sqlite3_errcode(probe.get());
    }
    struct stat after {};
    if (!Damaged(result) || ::stat(path.c_str(), &after) != 0 || after.st_dev != before.st_dev ||
        after.st_ino != before.st_ino) {
        return true;
    }
    std::string target = path + ".corrupt-" + Timestamp();
    for (int n = 2; std::filesystem::exists(target); ++n) {
        target = path + ".corrupt-" + Timestamp() + "-" + std::to_string(n);
    }
    if (std::rename(path.c_str(), target.c_str()) != 0) {
        problem = path + ": beschadigd of geen instellingenbestand, en het kan niet opzij gezet worden: " +
                  SystemReason(errno);
        return false;
    }
    std::string journal = path + "-journal";
    if (std::filesystem::exists(journal)) {
        std::rename(journal.c_str(), (target + "-journal").c_str());
    }
    std::fprintf(stderr, "wiedhaak: het instellingenbestand %s was beschadigd; het staat nu als %s\n",
                 path.c_str(), target.c_str());
    return true;
}

// Opens the store file, setting aside a damaged one and starting afresh. Empty, with the reason in problem,
// when it cannot be used.
Database OpenStore(const std::string& path, std::string& problem) {
    bool isUri = path.rfind("file:", 0) == 0;
    if (!isUri) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            // Opening a pipe would wait for a writer for ever; a folder or a device is no store either.
            problem = path + (S_ISDIR(info.st_mode) ? ": is een map, geen instellingenbestand"
                                                    : ": is geen gewoon bestand, geen instellingenbestand");
            return nullptr;
        }
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    }
    for (int attempt = 0;; ++attempt) {
        std::optional<StoreLock> opening;
        if (!isUri) {
            opening.emplace(path, LOCK_SH);
        }
        Database db = Connect(path, problem);
        if (!db) {
            return nullptr;
        }
        int result = Prepare(db.get());
        opening.reset();
        if (Busy(result)) {
            // Waited for once: what the program does with the store after this fails at once.
            problem = path + ": in gebruik door een ander programma";
            sqlite3_busy_timeout(db.get(), 0);
            return db;
        }
        if (!Damaged(result)) {
            if (result != SQLITE_OK) {
                problem = path + ": " + sqlite3_errmsg(db.get());
            }
            return db;  // every operation fails on its own where it cannot be done; nothing is touched
        }
        db.reset();
        if (isUri || attempt > 0) {
            problem = path + ": beschadigd of geen instellingenbestand";
            return nullptr;
        }
        if (!SetAsideIfDamaged(path, problem)) {
            return nullptr;
        }
    }
}

// The store of this process, opened once: a start reads and writes it many times.
struct OpenedStore {
    std::string path;
    pid_t process = 0;
    Database db;
    std::string problem;
};

std::mutex openedLock;
OpenedStore opened;
// Connections a parent process made before it forked this one; they belong to it and are never closed here.
std::vector<Database> inherited;

std::pair<Database, std::string> SharedStore(const std::string& path) {
    std::lock_guard<std::mutex> lock(openedLock);
    if (opened.db && opened.process != ::getpid()) {
        inherited.push_back(std::move(opened.db));
    }
    if (!opened.db || opened.path != path) {
        opened = OpenedStore{path, ::getpid(), nullptr, {}};
        opened.db = OpenStore(path, opened.problem);
        if (!opened.db) {
            return {nullptr, opened.problem};
        }
    }
    return {opened.db, opened.problem};
}

class SqliteRegistryStore final : public RegistryStore {
public:
    explicit SqliteRegistryStore(const std::string& path) : path_(path) {
        std::tie(db_, problem_) = SharedStore(path);
    }

    std::string Problem() const override {
        if (!problem_.empty() || !db_) {
            return problem_;
        }
        int code = sqlite3_errcode(db_.get());
        if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) {
            return {};
        }
        return path_ + ": " +
               (Busy(code) ? std::string("in gebruik door een ander programma") : sqlite3_errmsg(db_.get()));
    }

    std::unique_ptr<RegistryKey> OpenKey(RegistryRoot, std::string_view path, bool create) override {
        if (!db_) {
            return nullptr;
        }
        std::optional<sqlite3_int64> id;
        if (create) {
            Transaction transaction(db_.get());
            if (!transaction.Started() || !(id = FindKey(db_.get(), path, true)) || !transaction.Commit()) {
                return nullptr;
            }
        } else {
            id = FindKey(db_.get(), path, false);
        }
        return id ? std::make_unique<SqliteKey>(db_, *id) : nullptr;
    }

    bool DeleteKeyTree(RegistryRoot, std::string_view path) override {
        return db_ && DeleteTree(db_.get(), path);
    }

    // A read transaction: it also spares every statement in it taking and releasing the file's lock.
    std::shared_ptr<void> ReadSnapshot() override {
        if (!db_ || !Execute(db_.get(), "BEGIN DEFERRED")) {
            return nullptr;
        }
        Statement first(db_.get(), "SELECT 1 FROM keys LIMIT 1");
        first.Step();
        return std::shared_ptr<void>(db_.get(), [db = db_](void*) { Execute(db.get(), "COMMIT"); });
    }

    bool Apply(RegistryRoot, const std::vector<RegistryChange>& changes) override {
        if (!db_) {
            return false;
        }
        Transaction transaction(db_.get());
        if (!transaction.Started()) {
            return false;
        }
        KeyCache keys;
        for (const RegistryChange& change : changes) {
            if (!ApplyOne(change, keys)) {
                return false;
            }
        }
        return transaction.Commit();
    }

private:
    // The ids of the keys that the changes of one file named, so that a key below the last one, or a value
    // of it, is found without walking its whole path again: a file of deeply nested keys then takes time in
    // proportion to its length.
    using KeyCache = std::unordered_map<std::string, sqlite3_int64>;

    std::optional<sqlite3_int64> FindOrCreate(const std::string& path, KeyCache& keys) {
        if (auto known = keys.find(path); known != keys.end()) {
            return known->second;
        }
        std::optional<sqlite3_int64> id;
        std::size_t slash = path.rfind('\\');
        auto parent = slash == std::string::npos ? keys.end() : keys.find(path.substr(0, slash));
        if (parent != keys.end() && slash + 1 < path.size()) {
            std::string name = path.substr(slash + 1);
            id = FindChild(db_.get(), parent->second, name);
            if (!id) {
                Statement insert(db_.get(), "INSERT INTO keys (parent, name) VALUES (?, ?)");
                if (insert.Bind(1, parent->second).Bind(2, name).Step() != SQLITE_DONE) {
                    return std::nullopt;
                }
                id = sqlite3_last_insert_rowid(db_.get());
            }
        } else {
            id = FindKey(db_.get(), path, true);
        }
        if (id) {
            keys[path] = *id;
        }
        return id;
    }

    bool ApplyOne(const RegistryChange& change, KeyCache& keys) {
        sqlite3* db = db_.get();
        if (change.kind == RegistryChange::Kind::DeleteKeyTree) {
            keys.clear();
            DeleteTree(db, change.path);  // a key that is not there is already as asked
            return true;
        }
        auto id = FindOrCreate(change.path, keys);
        if (!id) {
            return false;
        }
        switch (change.kind) {
            case RegistryChange::Kind::SetValue:
                return SetValueOf(db, *id, change.name, change.value);
            case RegistryChange::Kind::DeleteValue:
                DeleteValueOf(db, *id, change.name);
                return true;
            default:
                return true;
        }
    }

    std::string path_;
    Database db_;
    std::string problem_;
};

}  // namespace

std::unique_ptr<RegistryStore> OpenRegistryStore() {
    return std::make_unique<SqliteRegistryStore>(RegistryStorePath());
}

}  // namespace wiedhaak
