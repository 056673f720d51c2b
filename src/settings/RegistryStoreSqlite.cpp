// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegistryStore.h"
#include "RegistryStorePath.h"
#include "SqliteKeys.h"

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

using namespace sqlite_store;

// Long enough for the short writes of other programs starting at the same time.
constexpr int kBusyTimeoutMs = 10000;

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
