/*
 * Keeps purchases in a table of the prefs store's own file, working through the store's
 * connection. A purchase is first recorded as undelivered; delivering it then sets the mark in the
 * same transaction as the prefs writes that grant it, so the two cannot drift apart. The
 * statements are prepared once, when the ledger opens, and shared by later calls, so each use must
 * reset its statement when done.
 */
#include "platform/sqlite/SqlitePurchaseLedger.h"

#include <sqlite3.h>

#include "platform/sqlite/StatementUse.h"
#include "platform/sqlite/StoreError.h"

namespace host {
namespace {

constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS purchases(seq INTEGER PRIMARY KEY, id TEXT UNIQUE NOT NULL,"
    " product TEXT NOT NULL, kind INTEGER NOT NULL, utc_micros INTEGER NOT NULL,"
    " delivered INTEGER NOT NULL DEFAULT 0) STRICT";
// The id number is one past the highest seq: an empty table gives sandbox-1, and a highest seq of
// 7 gives sandbox-8. delivered is left to its default of 0.
constexpr const char* kInsertSql =
    "INSERT INTO purchases(id, product, kind, utc_micros) VALUES("
    "'sandbox-' || (SELECT coalesce(max(seq), 0) + 1 FROM purchases), ?1, ?2, ?3) RETURNING id";
// Setting 1 again changes nothing, which lets the store retry this write. An unknown id matches no
// row and still ends in SQLITE_DONE.
constexpr const char* kMarkSql = "UPDATE purchases SET delivered = 1 WHERE id = ?1";
constexpr const char* kAllSql = "SELECT id, product, kind, utc_micros, delivered FROM purchases ORDER BY seq";

// Stored in the kind column, so changing it would misread rows already in players' files.
constexpr int64_t kKindPermanent = 1;

using Statement = StatementHandle;

Statement Prepare(sqlite3* db, const char* sql, std::string& error) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
        error = std::string("tablerally: cannot prepare the purchase ledger: ") + sqlite3_errmsg(db);
    }
    return Statement(raw);
}

// Copies the text, because SQLite's pointer is good only until the next step or reset. A NULL
// column gives "".
std::string Text(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? text : "";
}

}  // namespace

struct SqlitePurchaseLedger::Statements {
    Statement insert;
    Statement mark;
    Statement all;
};

std::unique_ptr<SqlitePurchaseLedger> SqlitePurchaseLedger::Open(SqlitePrefStore& store, std::string& error) {
    sqlite3* db = store.Connection();
    // The table must exist before the statements below are prepared, since SQLite resolves table
    // names at that point.
    if (sqlite3_exec(db, kCreateSql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = std::string("tablerally: cannot make the purchase ledger in ") + store.Path() + ": " + sqlite3_errmsg(db);
        return nullptr;
    }
    auto s = std::make_unique<Statements>();
    for (auto [handle, sql] : {std::pair{&s->insert, kInsertSql}, {&s->mark, kMarkSql}, {&s->all, kAllSql}}) {
        *handle = Prepare(db, sql, error);
        // Statements prepared so far are finalized as s goes out of scope.
        if (!*handle) return nullptr;
    }
    return std::unique_ptr<SqlitePurchaseLedger>(new SqlitePurchaseLedger(store, std::move(s)));
}

SqlitePurchaseLedger::SqlitePurchaseLedger(SqlitePrefStore& store, std::unique_ptr<Statements> statements)
    : store_(store), statements_(std::move(statements)) {}

// Defaulted here rather than in the header, where Statements is still incomplete and unique_ptr
// could not delete it.
SqlitePurchaseLedger::~SqlitePurchaseLedger() = default;

bool SqlitePurchaseLedger::Record(const std::string& productId, ProductKind kind, int64_t utcMicros, PurchaseEvent& out,
                            std::string& error) {
    sqlite3_stmt* s = statements_->insert.get();
    StatementUse use(s);
    sqlite3_bind_text(s, 1, productId.data(), static_cast<int>(productId.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 2, kind == ProductKind::NonConsumable ? kKindPermanent : 0);
    sqlite3_bind_int64(s, 3, utcMicros);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) {
        error = "tablerally: the purchase could not be recorded: " + DescribeFailure(store_.Connection(), rc) + " (" +
                store_.Path() + ")";
        return false;
    }
    // out is filled before the insert has finished, so a caller must go by the return value.
    out = {Text(s, 0), productId, utcMicros};
    // RETURNING writes when the statement finishes, not at its row.
    if (const int done = sqlite3_step(s); done != SQLITE_DONE) {
        error = "tablerally: the purchase could not be recorded: " + DescribeFailure(store_.Connection(), done);
        return false;
    }
    return true;
}

bool SqlitePurchaseLedger::Deliver(const std::string& transactionId, const std::function<void()>& deliver) {
    sqlite3_stmt* mark = statements_->mark.get();
    // The id is captured by copy because the store may run this again after Deliver has returned.
    return store_.WriteTogether(deliver, [mark, transactionId](sqlite3* db, std::string& cause) {
        StatementUse use(mark);
        sqlite3_bind_text(mark, 1, transactionId.data(), static_cast<int>(transactionId.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(mark);
        // The cause is read here, before StatementUse resets the statement.
        if (rc != SQLITE_DONE) cause = DescribeFailure(db, rc);
        return rc;
    });
}

std::vector<PurchaseLedger::Entry> SqlitePurchaseLedger::All() const {
    std::vector<Entry> entries;
    sqlite3_stmt* s = statements_->all.get();
    StatementUse use(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
        Entry e;
        // Column numbers follow the order in kAllSql: the time is 3, the kind 2.
        e.event = {Text(s, 0), Text(s, 1), sqlite3_column_int64(s, 3)};
        e.kind = sqlite3_column_int64(s, 2) == kKindPermanent ? ProductKind::NonConsumable : ProductKind::Consumable;
        e.delivered = sqlite3_column_int64(s, 4) != 0;
        entries.push_back(e);
    }
    return entries;
}

}  // namespace host
