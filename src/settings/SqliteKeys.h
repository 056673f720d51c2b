// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The keys and values of the embedded store as tables of SQLite: a key is a row with its parent, a value a
// row of its key; statements, transactions and the keys themselves. The file the tables are in, its locking
// and its damage are RegistryStoreSqlite.cpp's.

#include "RegistryStore.h"
#include "RegistryStorePath.h"

#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

namespace wiedhaak::sqlite_store {

// Maps a tree of keys with typed values onto two SQLite tables. FindKey resolves a path by walking
// down from the root row, and the row id it yields is what SetValueOf, DeleteValueOf and SqliteKey
// work on. SqliteKey shares ownership of the connection, while the free functions only borrow the
// raw pointer. None of them opens a Transaction, so joining several steps into one change is up to
// the caller.
constexpr sqlite3_int64 kCurrentUserId = 1;
// UNIQUE treats NULL parents as distinct, so it is the fixed id 1 with INSERT OR IGNORE that keeps
// the root single when the schema runs again. NOCASE folds ASCII letters only: "Naam" and "naam"
// are one name. The cascades work only on a connection with foreign key enforcement switched on.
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
    // The v2 form puts off the real close until the last statement on the connection is finalized.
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
    // Parameters count from 1, columns from 0. Calls chain into Step, which gives SQLITE_ERROR
    // when preparing failed, so callers need to check only the step.
    Statement& Bind(int index, sqlite3_int64 value) {
        if (statement_) {
            sqlite3_bind_int64(statement_, index, value);
        }
        return *this;
    }
    Statement& Bind(int index, const std::string& text) {
        if (statement_) {
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string need not live until the
            // step.
            sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        }
        return *this;
    }
    Statement& BindBlob(int index, const std::string& bytes) {
        if (statement_) {
            // An empty string still has a non-null data pointer, so it is stored as a zero-length
            // blob and not as NULL, which the data column refuses.
            sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()),
                              SQLITE_TRANSIENT);
        }
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return statement_ ? sqlite3_step(statement_) : SQLITE_ERROR; }
    sqlite3_int64 Int(int column) { return sqlite3_column_int64(statement_, column); }
    std::string Text(int column) {
        // A zero-length blob comes back as a null pointer and becomes empty text; the explicit
        // size keeps NUL bytes inside the data.
        const void* data = sqlite3_column_blob(statement_, column);
        int size = sqlite3_column_bytes(statement_, column);
        return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
                    : std::string();
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

inline bool Execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A write transaction that rolls back unless committed.
class Transaction {
public:
    // IMMEDIATE takes the write lock at the start, so a caller that reads first cannot fail later
    // when its first write needs the lock. When BEGIN fails, open_ stays false and nothing is
    // rolled back.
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
        // A failed COMMIT leaves open_ true, so the destructor still rolls back.
        open_ = !Execute(db_, "COMMIT");
        return !open_;
    }

private:
    sqlite3* db_;
    bool open_;
};

inline std::optional<sqlite3_int64> FindChild(sqlite3* db, sqlite3_int64 parent, const std::string& name) {
    Statement find(db, "SELECT id FROM keys WHERE parent = ? AND name = ?");
    if (find.Bind(1, parent).Bind(2, name).Step() == SQLITE_ROW) {
        return find.Int(0);
    }
    return std::nullopt;
}

// The id of the key at path below the root, creating what is missing when create is set.
inline std::optional<sqlite3_int64> FindKey(sqlite3* db, std::string_view path, bool create) {
    auto names = SplitKeyPath(path);
    if (!names) {
        return std::nullopt;
    }
    // Each found id becomes the parent of the next lookup: for the names A and B, A is sought
    // under 1, and if that gives 5, B is sought under 5. No names at all gives the root itself.
    // Keys inserted before a later failure stay unless the caller's transaction undoes them.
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
            // The id column is an INTEGER PRIMARY KEY and so an alias of the rowid, which makes
            // this the new key's id.
            child = sqlite3_last_insert_rowid(db);
        }
        id = *child;
    }
    return id;
}

// Overwriting updates the existing row instead of replacing it, so the value keeps its rowid and
// with it its place in ValueNames.
inline bool SetValueOf(sqlite3* db, sqlite3_int64 key, const std::string& name, const RegistryValue& value) {
    Statement set(db,
                  "INSERT INTO vals (key, name, type, data) VALUES (?, ?, ?, ?) "
                  "ON CONFLICT (key, name) DO UPDATE SET type = excluded.type, data = excluded.data");
    return set.Bind(1, key)
               .Bind(2, name)
               .Bind(3, static_cast<sqlite3_int64>(value.type))
               .BindBlob(4, value.data)
               .Step() == SQLITE_DONE;
}

inline bool DeleteValueOf(sqlite3* db, sqlite3_int64 key, const std::string& name) {
    Statement remove(db, "DELETE FROM vals WHERE key = ? AND name = ?");
    // Deleting an absent name also ends in SQLITE_DONE; only the change count tells that a row was
    // there.
    return remove.Bind(1, key).Bind(2, name).Step() == SQLITE_DONE && sqlite3_changes(db) > 0;
}

inline bool DeleteTree(sqlite3* db, std::string_view path) {
    auto id = FindKey(db, path, false);
    // The root row must survive, since every lookup starts from its id.
    if (!id || *id == kCurrentUserId) {
        return false;
    }
    // The keys below and all values go with it, through the cascading references.
    Statement remove(db, "DELETE FROM keys WHERE id = ?");
    // Rows removed by the cascade are not in this count, so it speaks for the key itself.
    return remove.Bind(1, *id).Step() == SQLITE_DONE && sqlite3_changes(db) > 0;
}

// An open key is just a row id plus a share in the connection, which therefore stays open as long
// as some key does.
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

}  // namespace wiedhaak::sqlite_store
