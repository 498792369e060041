/*
 * Keeps scores, achievement steps and the player's account name in tables inside the preference
 * store's own SQLite file. Open creates the tables, prepares four statements and hands them as a
 * tally to the service, which then reads and writes through them. GamesAccount works apart from
 * that and settles which name to use. Both borrow the store's connection, so the store has to
 * outlive the service.
 */
#include "platform/sqlite/LocalGamesService.h"

#include <sqlite3.h>

#include <random>

#include "platform/sqlite/StatementUse.h"

namespace host {
namespace {

// IF NOT EXISTS lets Open and GamesAccount each run this, in either order and on every start.
constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS game_boards(board TEXT PRIMARY KEY NOT NULL, best INTEGER NOT NULL) STRICT;"
    "CREATE TABLE IF NOT EXISTS game_achievements(id TEXT PRIMARY KEY NOT NULL, steps INTEGER NOT NULL) STRICT;"
    "CREATE TABLE IF NOT EXISTS game_account(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) STRICT";
// The larger value stays: posting 700 over a best of 900 leaves 900, and a first post is stored as
// it is.
constexpr const char* kPostSql =
    "INSERT INTO game_boards(board, best) VALUES(?1, ?2)"
    " ON CONFLICT(board) DO UPDATE SET best = max(best, excluded.best)";
constexpr const char* kBestSql = "SELECT best FROM game_boards WHERE board = ?1";
// Steps add up instead of replacing: 3 stored and 2 reported make 5.
constexpr const char* kStepSql =
    "INSERT INTO game_achievements(id, steps) VALUES(?1, ?2)"
    " ON CONFLICT(id) DO UPDATE SET steps = steps + excluded.steps";
constexpr const char* kStepsSql = "SELECT steps FROM game_achievements WHERE id = ?1";

StatementHandle Prepare(sqlite3* db, const char* sql, std::string& error) {
    sqlite3_stmt* raw = nullptr;
    // The persistent flag tells SQLite that the statement will be kept and reused. On failure raw
    // stays null, so callers test the handle and find the reason in `error`.
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
        error = std::string("tablerally: cannot prepare the local games service: ") + sqlite3_errmsg(db);
    }
    return StatementHandle(raw);
}

std::string RandomAccount() {
    std::random_device device;
    static const char kHex[] = "0123456789abcdef";
    std::string name = "player-";
    // Twelve hex digits give 48 random bits, which makes two players drawing the same name
    // unlikely.
    for (int k = 0; k < 12; ++k) name += kHex[device() % 16];
    return name;
}

// The tally as rows of the store's file.
class SqliteTally final : public LocalTally {
public:
    StatementHandle post, best, step, steps;

    bool Raise(const std::string& board, int64_t value) override { return Write(post.get(), board, value); }
    bool Add(const std::string& id, int64_t n) override { return Write(step.get(), id, n); }
    bool Read(Table table, const std::string& key, std::optional<int64_t>& out) const override {
        sqlite3_stmt* s = table == Table::Boards ? best.get() : steps.get();
        StatementUse use(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) out = sqlite3_column_int64(s, 0);
        // A missing key is no failure: the result is true and `out` is left untouched, so callers
        // can tell "nothing yet" from a database error.
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    }

private:
    static bool Write(sqlite3_stmt* s, const std::string& key, int64_t number) {
        StatementUse use(s);
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the binding does not depend on how
        // long `key` lives.
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 2, number);
        // These writes return no rows, so SQLITE_DONE is the one successful outcome.
        return sqlite3_step(s) == SQLITE_DONE;
    }
};

}  // namespace

std::unique_ptr<LocalGamesService> LocalGamesService::Open(SqlitePrefStore& store, ServiceQueue& queue,
                                                           std::string& error) {
    sqlite3* db = store.Connection();
    if (sqlite3_exec(db, kCreateSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = "tablerally: cannot make the local games service in " + store.Path() + ": " + sqlite3_errmsg(db);
        return nullptr;
    }
    auto s = std::make_unique<SqliteTally>();
    for (auto [handle, sql] : {std::pair{&s->post, kPostSql}, {&s->best, kBestSql}, {&s->step, kStepSql},
                               {&s->steps, kStepsSql}}) {
        *handle = Prepare(db, sql, error);
        // All four statements are needed. On an early return the tally goes away with those
        // already prepared, and Prepare has set the error.
        if (!*handle) return nullptr;
    }
    return std::make_unique<LocalGamesService>(std::move(s), queue);
}

std::string GamesAccount(SqlitePrefStore& store, const std::string& given, std::string& error) {
    sqlite3* db = store.Connection();
    if (sqlite3_exec(db, kCreateSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = "tablerally: cannot keep the games account in " + store.Path() + ": " + sqlite3_errmsg(db);
        return "";
    }
    std::string stored;
    {
        // The inner block ends this handle's life before the write below is prepared.
        StatementHandle read = Prepare(db, "SELECT value FROM game_account WHERE key = 'name'", error);
        if (!read) return "";
        if (sqlite3_step(read.get()) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(read.get(), 0));
            // SQLite's text pointer lasts only as long as the statement stays on this row, so the
            // name is copied out here.
            stored = text ? text : "";
        }
    }
    // A given name wins over the stored one, and a random one is drawn only when both are empty.
    // The result is therefore never empty, which leaves "" free to mean failure.
    const std::string name = !given.empty() ? given : !stored.empty() ? stored : RandomAccount();
    // An unchanged name needs no write, so an ordinary start only reads.
    if (name == stored) return name;
    // The key is fixed, so a new name replaces the old row and the table holds one name at a time.
    StatementHandle write = Prepare(db, "REPLACE INTO game_account(key, value) VALUES('name', ?1)", error);
    if (!write) return "";
    sqlite3_bind_text(write.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(write.get()) != SQLITE_DONE) {
        error = "tablerally: cannot keep the games account in " + store.Path() + ": " + sqlite3_errmsg(db);
        // A name that could not be stored is not handed out, since a random one would be different
        // on the next start.
        return "";
    }
    return name;
}

}  // namespace host
