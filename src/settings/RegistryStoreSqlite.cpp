#include "RegistryStore.h"
#include "RegistryStorePath.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <unordered_map>

namespace wiedhaak {

namespace {

constexpr sqlite3_int64 kCurrentUserId = 1;
constexpr int kBusyTimeoutMs = 5000;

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

// Moves a damaged store file (and its journal) aside under a name of its own, so nothing in it is lost.
bool MoveAside(const std::string& path) {
    std::string target = path + ".corrupt-" + Timestamp();
    for (int n = 2; std::filesystem::exists(target); ++n) {
        target = path + ".corrupt-" + Timestamp() + "-" + std::to_string(n);
    }
    if (std::rename(path.c_str(), target.c_str()) != 0) {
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

Database Connect(const std::string& path) {
    sqlite3* raw = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI;
    int result = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Database db(raw, DatabaseCloser());
    if (result != SQLITE_OK) {
        return nullptr;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    Execute(raw, "PRAGMA foreign_keys = ON");
    return db;
}

// The file holds a database whose pages are sound; false for anything else, such as a text file.
bool LooksSound(sqlite3* db, bool& damaged) {
    Statement check(db, "PRAGMA quick_check");
    int result = check.Ok() ? check.Step() : sqlite3_errcode(db);
    damaged = result == SQLITE_NOTADB || result == SQLITE_CORRUPT ||
              (result == SQLITE_ROW && check.Text(0) != "ok");
    return result == SQLITE_ROW && !damaged;
}

// Opens the store file, setting aside a damaged one and starting afresh. Empty when it cannot be reached.
Database OpenStore(const std::string& path) {
    bool isUri = path.rfind("file:", 0) == 0;
    if (!isUri) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    }
    Database db = Connect(path);
    if (!db) {
        return nullptr;
    }
    bool damaged = false;
    if (!LooksSound(db.get(), damaged)) {
        if (!damaged || isUri) {
            return db;  // busy or unreadable: every operation will fail on its own, and nothing is touched
        }
        db.reset();
        if (!MoveAside(path)) {
            return nullptr;
        }
        db = Connect(path);
        if (!db) {
            return nullptr;
        }
    }
    if (!sqlite3_db_readonly(db.get(), "main")) {
        Transaction transaction(db.get());
        if (transaction.Started() && Execute(db.get(), kSchema)) {
            transaction.Commit();
        }
    }
    return db;
}

class SqliteRegistryStore final : public RegistryStore {
public:
    explicit SqliteRegistryStore(const std::string& path) : db_(OpenStore(path)) {}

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

    Database db_;
};

}  // namespace

std::unique_ptr<RegistryStore> OpenRegistryStore() {
    return std::make_unique<SqliteRegistryStore>(RegistryStorePath());
}

}  // namespace wiedhaak
