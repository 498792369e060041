#include "platform/sqlite/LocalGamesService.h"

#include <sqlite3.h>

#include <random>

#include "platform/sqlite/StatementUse.h"

namespace host {
namespace {

constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS game_boards(board TEXT PRIMARY KEY NOT NULL, best INTEGER NOT NULL) STRICT;"
    "CREATE TABLE IF NOT EXISTS game_achievements(id TEXT PRIMARY KEY NOT NULL, steps INTEGER NOT NULL) STRICT;"
    "CREATE TABLE IF NOT EXISTS game_account(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) STRICT";
constexpr const char* kPostSql =
    "INSERT INTO game_boards(board, best) VALUES(?1, ?2)"
    " ON CONFLICT(board) DO UPDATE SET best = max(best, excluded.best)";
constexpr const char* kBestSql = "SELECT best FROM game_boards WHERE board = ?1";
constexpr const char* kStepSql =
    "INSERT INTO game_achievements(id, steps) VALUES(?1, ?2)"
    " ON CONFLICT(id) DO UPDATE SET steps = steps + excluded.steps";
constexpr const char* kStepsSql = "SELECT steps FROM game_achievements WHERE id = ?1";

StatementHandle Prepare(sqlite3* db, const char* sql, std::string& error) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
        error = std::string("tablerally: cannot prepare the local games service: ") + sqlite3_errmsg(db);
    }
    return StatementHandle(raw);
}

std::string RandomAccount() {
    std::random_device device;
    static const char kHex[] = "0123456789abcdef";
    std::string name = "player-";
    for (int k = 0; k < 12; ++k) name += kHex[device() % 16];
    return name;
}

}  // namespace

struct LocalGamesService::Statements {
    StatementHandle post, best, step, steps;
};

std::unique_ptr<LocalGamesService> LocalGamesService::Open(SqlitePrefStore& store, ServiceQueue& queue,
                                                           std::string& error) {
    sqlite3* db = store.Connection();
    if (sqlite3_exec(db, kCreateSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = "tablerally: cannot make the local games service in " + store.Path() + ": " + sqlite3_errmsg(db);
        return nullptr;
    }
    auto s = std::make_unique<Statements>();
    for (auto [handle, sql] : {std::pair{&s->post, kPostSql}, {&s->best, kBestSql}, {&s->step, kStepSql},
                               {&s->steps, kStepsSql}}) {
        *handle = Prepare(db, sql, error);
        if (!*handle) return nullptr;
    }
    return std::unique_ptr<LocalGamesService>(new LocalGamesService(store, queue, std::move(s)));
}

LocalGamesService::LocalGamesService(SqlitePrefStore& store, ServiceQueue& queue, std::unique_ptr<Statements> s)
    : store_(store), queue_(queue), statements_(std::move(s)) {}

LocalGamesService::~LocalGamesService() = default;

bool LocalGamesService::Write(sqlite3_stmt* s, const std::string& key, int64_t number) {
    StatementUse use(s);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 2, number);
    return sqlite3_step(s) == SQLITE_DONE;
}

int LocalGamesService::ReadNumber(sqlite3_stmt* s, const std::string& key, int64_t& out) const {
    StatementUse use(s);
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) out = sqlite3_column_int64(s, 0);
    return rc;
}

void LocalGamesService::SignIn(std::function<void(bool)> done) {
    queue_.Post([this, done = std::move(done)] {
        signedIn_ = true;
        if (done) done(true);
    });
}

void LocalGamesService::ReportScore(const std::string& board, int64_t value, std::function<void(bool)> done) {
    auto report = queue_.Later(std::move(done));
    report(signedIn_ && Write(statements_->post.get(), board, value));
}

void LocalGamesService::IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) {
    auto report = queue_.Later(std::move(done));
    report(signedIn_ && steps >= 0 && Write(statements_->step.get(), id, steps));
}

void LocalGamesService::LoadAchievementSteps(const std::string& id, std::function<void(bool, int64_t)> done) {
    auto report = queue_.Later(std::move(done));
    int64_t steps = 0;
    const int rc = signedIn_ ? ReadNumber(statements_->steps.get(), id, steps) : SQLITE_MISUSE;
    report(rc == SQLITE_ROW || rc == SQLITE_DONE, steps);
}

std::optional<ScoreEntry> LocalGamesService::Own(const std::string& board, bool& ok) const {
    int64_t best = 0;
    const int rc = signedIn_ ? ReadNumber(statements_->best.get(), board, best) : SQLITE_MISUSE;
    ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    if (rc != SQLITE_ROW) return std::nullopt;
    return ScoreEntry{kPlayerId, kPlayerName, best, 1};
}

void LocalGamesService::LoadTopScores(const std::string& board, int count,
                                      std::function<void(bool, std::vector<ScoreEntry>)> done) {
    auto report = queue_.Later(std::move(done));
    bool ok = false;
    const std::optional<ScoreEntry> own = Own(board, ok);
    std::vector<ScoreEntry> top;
    if (own && count > 0) top.push_back(*own);
    report(ok, top);
}

void LocalGamesService::LoadPlayerScore(const std::string& board,
                                        std::function<void(bool, std::optional<ScoreEntry>)> done) {
    auto report = queue_.Later(std::move(done));
    bool ok = false;
    const std::optional<ScoreEntry> own = Own(board, ok);
    report(ok, own);
}

std::string GamesAccount(SqlitePrefStore& store, const std::string& given, std::string& error) {
    sqlite3* db = store.Connection();
    if (sqlite3_exec(db, kCreateSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = "tablerally: cannot keep the games account in " + store.Path() + ": " + sqlite3_errmsg(db);
        return "";
    }
    std::string stored;
    {
        StatementHandle read = Prepare(db, "SELECT value FROM game_account WHERE key = 'name'", error);
        if (!read) return "";
        if (sqlite3_step(read.get()) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(read.get(), 0));
            stored = text ? text : "";
        }
    }
    const std::string name = !given.empty() ? given : !stored.empty() ? stored : RandomAccount();
    if (name == stored) return name;
    StatementHandle write = Prepare(db, "REPLACE INTO game_account(key, value) VALUES('name', ?1)", error);
    if (!write) return "";
    sqlite3_bind_text(write.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(write.get()) != SQLITE_DONE) {
        error = "tablerally: cannot keep the games account in " + store.Path() + ": " + sqlite3_errmsg(db);
        return "";
    }
    return name;
}

}  // namespace host
