/*
 * Keeps accounts, runs, boards, achievements and rate limits in Redis, turning a method call into
 * one or a few commands on a single connection. QueueRun stores a posted run and puts it on the
 * stream; a verifier then takes it with Next, reads it with Queued and closes it with Settle, the
 * step that moves the totals and boards. Top and Place read those boards, and BestReplay follows
 * the totals back to a run. EnsureGroup must have made the consumer group before Next can deliver
 * anything.
 */
#include "RedisStore.h"

#include <ctime>

#include "progress/Experience.h"

namespace server {

namespace {

const std::string kQueue = "tr:runs:queue";
const std::string kGroup = "verifiers";

std::string AccountKey(const std::string& id) { return "tr:account:" + id; }
std::string TotalsKey(const std::string& id) { return "tr:account:" + id + ":totals"; }
std::string RunKey(const std::string& id) { return "tr:run:" + id; }
std::string BoardKey(const std::string& board) { return "tr:board:" + board; }
// The window's number is part of the key, so a new window starts on a fresh counter with no reset:
// with 60-second windows, time 125 falls in window 2 and time 180 in window 3.
std::string LimitKey(const std::string& bucket, int windowSeconds) {
    const int64_t window = static_cast<int64_t>(std::time(nullptr)) / windowSeconds;
    return "tr:limit:" + bucket + ":" + std::to_string(window);
}

// Redis sends a hash, or a stream entry's fields, as one flat list of name, value, name, value. A
// last name without a value is dropped, and a reply with no items gives an empty map.
std::map<std::string, std::string> Fields(const Reply& r) {
    std::map<std::string, std::string> out;
    for (size_t i = 0; i + 1 < r.items.size(); i += 2) out[r.items[i].text] = r.items[i + 1].text;
    return out;
}

// A field not yet written counts as 0, so an account's first verified run can be added to totals
// that do not exist.
int64_t Number(const std::map<std::string, std::string>& fields, const std::string& key) {
    const auto it = fields.find(key);
    return it == fields.end() ? 0 : std::strtoll(it->second.c_str(), nullptr, 10);
}

}  // namespace

int LevelFor(int64_t experience) {
    // The game's own code builds the table, on the first call only; later calls in the process
    // reuse it. The preferences it needs live in memory and go away with the lambda.
    static const std::vector<int> table = [] {
        host::MemoryPrefStore prefs;
        progress::Experience xp(prefs);
        xp.BuildLevelTable();
        return xp.levelRequirements;
    }();
    return std::min(progress::Experience::ShownLevel(table, experience), progress::Experience::kTopBoardLevel);
}

std::optional<std::string> RedisStore::NewId(const std::string& kind) {
    Reply r;
    // INCR is atomic and starts a missing counter at 1, so two callers never get the same id.
    if (!redis_.Command({"INCR", "tr:ids:" + kind}, r) || r.kind != Reply::Kind::Integer) return std::nullopt;
    return std::to_string(r.integer);
}

bool RedisStore::CreateAccount(const Account& a) {
    std::vector<Reply> r;
    // The name is written twice: in the account's own hash for Arrive, and in the shared tr:names,
    // where Top can fetch a whole board's names with one command.
    return redis_.Pipeline({{"HSET", AccountKey(a.id), "token_sha256", a.tokenHash, "name", a.name},
                            {"HSET", "tr:names", a.id, a.name}},
                           r) &&
           !r[0].IsError() && !r[1].IsError();
}

Arrival RedisStore::Arrive(const std::string& bucket, int windowSeconds, const std::string& account) {
    const std::string key = LimitKey(bucket, windowSeconds);
    // The counter lives for two windows after its last use, so it cannot expire while its window
    // still runs, and old windows clean themselves up.
    std::vector<std::vector<std::string>> trip = {{"INCR", key}, {"EXPIRE", key, std::to_string(2 * windowSeconds)}};
    // The third command goes out only for a named account, so r[2] exists only then; the test
    // below checks the account before touching it.
    if (!account.empty()) trip.push_back({"HMGET", AccountKey(account), "token_sha256", "name"});
    std::vector<Reply> r;
    Arrival out;
    if (!redis_.Pipeline(trip, r) || r[0].kind != Reply::Kind::Integer) return out;
    out.hits = r[0].integer;
    // HMGET answers with one item per field even when the hash is missing, so an unknown account
    // shows as a nil token hash, not as a shorter reply.
    if (!account.empty() && r[2].items.size() == 2 && r[2].items[0].kind == Reply::Kind::String)
        out.account = Account{account, r[2].items[0].text, r[2].items[1].text};
    return out;
}

bool RedisStore::Reachable() {
    Reply r;
    return redis_.Command({"PING"}, r) && !r.IsError();
}

std::optional<int64_t> RedisStore::Hit(const std::string& bucket, int windowSeconds) {
    return Arrive(bucket, windowSeconds, "").hits;
}

namespace {
// The limit, the new id, the run and its place in the queue in one step: a post is one trip.
// The run's key is made here from its new id (one store, not a cluster).
const std::string kQueueRun = R"(
local hits = redis.call('INCR', KEYS[1])
redis.call('EXPIRE', KEYS[1], ARGV[2])
if hits > tonumber(ARGV[1]) then return -1 end
local id = redis.call('INCR', KEYS[2])
redis.call('HSET', ARGV[3] .. id, 'account', ARGV[4], 'state', 'queued', 'score', ARGV[5], 'experience', ARGV[6],
           'replay', ARGV[7])
redis.call('XADD', KEYS[3], '*', 'run', id)
return id
)";
}  // namespace

Posting RedisStore::QueueRun(const QueuedRun& run, const Limit& limit) {
    Reply r;
    Posting out;
    // The order is the script's contract: KEYS are the limit counter, the id counter and the
    // stream; ARGV starts with the limit and the counter's lifetime. RunKey("") passes just the
    // prefix, to which the script appends the new id. A script error is not an integer, so it
    // leaves the outcome at Down.
    if (!redis_.Script(kQueueRun, {LimitKey(limit.bucket, limit.windowSeconds), "tr:ids:run", kQueue},
                       {std::to_string(limit.most), std::to_string(2 * limit.windowSeconds), RunKey(""), run.account,
                        std::to_string(run.score), std::to_string(run.experience), run.replay},
                       r) ||
        r.kind != Reply::Kind::Integer)
        return out;
    // Ids count up from 1, so the script's -1 cannot be mistaken for one. A refused post has still
    // been counted: with a limit of 5, the sixth post makes the counter 6 and gets -1.
    if (r.integer < 0) {
        out.outcome = Posting::Outcome::OverLimit;
        return out;
    }
    out.outcome = Posting::Outcome::Queued;
    out.id = std::to_string(r.integer);
    return out;
}

std::optional<std::map<std::string, std::string>> RedisStore::Run(const std::string& id) {
    Reply r;
    if (!redis_.Command({"HMGET", RunKey(id), "account", "state", "score", "reason"}, r) || r.items.size() != 4)
        return std::nullopt;
    // A missing run gives four nils, and QueueRun writes the account with every run, so a nil
    // account means there is no such run.
    if (r.items[0].kind != Reply::Kind::String) return std::nullopt;
    std::map<std::string, std::string> out;
    const char* names[] = {"account", "state", "score", "reason"};
    // Fields without a value stay out of the map: a run still queued has no reason, because Settle
    // writes it.
    for (size_t i = 0; i < 4; ++i)
        if (r.items[i].kind == Reply::Kind::String) out[names[i]] = r.items[i].text;
    return out;
}

std::optional<std::vector<BoardEntry>> RedisStore::Top(const std::string& board, int count) {
    Reply r;
    // The range is inclusive, so a count of 10 asks for 0 to 9. REV puts the highest score first,
    // and the reply alternates account and score.
    if (!redis_.Command({"ZRANGE", BoardKey(board), "0", std::to_string(count - 1), "REV", "WITHSCORES"}, r) ||
        r.kind != Reply::Kind::Array)
        return std::nullopt;
    std::vector<BoardEntry> out;
    std::vector<std::string> names = {"HMGET", "tr:names"};
    for (size_t i = 0; i + 1 < r.items.size(); i += 2) {
        // The rank is taken from the size before the push, so the first entry gets 1. Equal scores
        // still get ranks of their own.
        out.push_back({static_cast<int64_t>(out.size() + 1), r.items[i].text, "",
                       std::strtoll(r.items[i + 1].text.c_str(), nullptr, 10)});
        names.push_back(r.items[i].text);
    }
    // An HMGET without fields is an error in Redis, so an empty board returns before the names are
    // asked for.
    if (out.empty()) return out;
    Reply n;
    if (!redis_.Command(names, n) || n.items.size() != out.size()) return std::nullopt;
    // HMGET answers in the order asked, so name i belongs to entry i; the size check above guards
    // that pairing.
    for (size_t i = 0; i < out.size(); ++i) out[i].name = n.items[i].text;
    return out;
}

std::optional<BoardEntry> RedisStore::Place(const std::string& board, const std::string& account) {
    std::vector<Reply> r;
    if (!redis_.Pipeline({{"ZREVRANK", BoardKey(board), account}, {"ZSCORE", BoardKey(board), account}}, r))
        return std::nullopt;
    BoardEntry e;
    e.account = account;
    if (r[0].kind == Reply::Kind::Integer) {
        // ZREVRANK counts from 0, so the leader's 0 becomes rank 1. That leaves rank 0 free to
        // mean "not on this board".
        e.rank = r[0].integer + 1;
        e.score = std::strtoll(r[1].text.c_str(), nullptr, 10);
    }
    return e;
}

std::optional<std::string> RedisStore::BestReplay(const std::string& account) {
    Reply best;
    if (!redis_.Command({"HGET", TotalsKey(account), "best_run"}, best)) return std::nullopt;
    // No best run yet is an answer, not a failure: it gives an empty string, while nullopt is kept
    // for a trip that failed.
    if (best.kind != Reply::Kind::String) return std::string();
    Reply r;
    if (!redis_.Command({"HGET", RunKey(best.text), "replay"}, r)) return std::nullopt;
    return r.kind == Reply::Kind::String ? r.text : std::string();
}

std::optional<std::map<std::string, int64_t>> RedisStore::Achievements(const std::string& account) {
    Reply r;
    if (!redis_.Command({"HGETALL", AccountKey(account) + ":achievements"}, r) || r.kind != Reply::Kind::Array)
        return std::nullopt;
    std::map<std::string, int64_t> out;
    // An account without achievements has no hash, and HGETALL then replies with an empty array,
    // so the caller gets an empty map and not nullopt.
    for (const auto& [k, v] : Fields(r)) out[k] = std::strtoll(v.c_str(), nullptr, 10);
    return out;
}

std::optional<int64_t> RedisStore::AddSteps(const std::string& account, const std::string& achievement, int64_t steps,
                                            int64_t most) {
    const std::string key = AccountKey(account) + ":achievements";
    Reply r;
    // The store does the adding and returns the sum, so additions made at once are not lost. With
    // 95 stored, 10 steps and a most of 100, the reply is 105; the field is then set to 100 and
    // 100 is returned.
    if (!redis_.Command({"HINCRBY", key, achievement, std::to_string(steps)}, r) || r.kind != Reply::Kind::Integer)
        return std::nullopt;
    if (r.integer <= most) return r.integer;
    // Past the most an achievement holds: kept at the most.
    Reply set;
    if (!redis_.Command({"HSET", key, achievement, std::to_string(most)}, set)) return std::nullopt;
    return most;
}

std::optional<std::optional<QueuedRun>> RedisStore::Queued(const std::string& id) {
    Reply r;
    if (!redis_.Command({"HMGET", RunKey(id), "account", "replay", "score", "experience"}, r) || r.items.size() != 4)
        return std::nullopt;
    // The type is spelled out on purpose: a plain std::nullopt would empty the outer optional and
    // read as a store failure instead of a missing run.
    if (r.items[0].kind != Reply::Kind::String) return std::optional<QueuedRun>();
    return std::optional<QueuedRun>(QueuedRun{id, r.items[0].text, r.items[1].text, std::atoi(r.items[2].text.c_str()),
                                              std::atoi(r.items[3].text.c_str())});
}

bool RedisStore::EnsureGroup() {
    Reply r;
    // Starting at "0" makes the group deliver runs queued before it existed, and MKSTREAM creates
    // the stream when nothing has been posted yet.
    if (!redis_.Command({"XGROUP", "CREATE", kQueue, kGroup, "0", "MKSTREAM"}, r)) return false;
    // BUSYGROUP means another worker, or an earlier start, already made the group, which is just
    // as good.
    return !r.IsError() || r.text.rfind("BUSYGROUP", 0) == 0;
}

namespace {
// The first entry of an XAUTOCLAIM or XREADGROUP reply's entry list.
std::optional<RedisStore::Message> FirstEntry(const Reply& entries) {
    for (const Reply& entry : entries.items) {
        // An entry is a pair of its id and its field list; anything of another shape is passed
        // over.
        if (entry.items.size() != 2 || entry.items[1].kind != Reply::Kind::Array) continue;
        const auto fields = Fields(entry.items[1]);
        const auto run = fields.find("run");
        return RedisStore::Message{entry.items[0].text, run == fields.end() ? "" : run->second};
    }
    return std::nullopt;
}
}  // namespace

bool RedisStore::Next(const std::string& consumer, int claimAfterMs, int blockMs, std::optional<Message>& message) {
    message.reset();
    Reply claimed;
    // Claiming moves the entry to this consumer and restarts its idle time, so another worker
    // cannot take it until claimAfterMs has passed again. A claimAfterMs shorter than judging a
    // run takes would have two workers play the same one.
    if (!redis_.Command({"XAUTOCLAIM", kQueue, kGroup, consumer, std::to_string(claimAfterMs), "0-0", "COUNT", "1"}, claimed))
        return false;
    // The stream or group is gone, as after the store lost its data. It is made again and the call
    // succeeds without a message; the next call reads.
    if (claimed.IsError() && claimed.text.rfind("NOGROUP", 0) == 0) return EnsureGroup();
    // Item 0 is the cursor for a further scan, item 1 the entries. The assignment also sets the
    // caller's message.
    if (claimed.items.size() >= 2 && (message = FirstEntry(claimed.items[1]))) return true;
    Reply fresh;
    // ">" asks for entries never delivered to the group. The connection waits two seconds longer
    // than the store does, so an idle queue ends in a nil reply and not in a timeout that drops
    // the link: blocking for 1000 ms allows 3000.
    if (!redis_.Blocking({"XREADGROUP", "GROUP", kGroup, consumer, "COUNT", "1", "BLOCK", std::to_string(blockMs),
                          "STREAMS", kQueue, ">"},
                         fresh, blockMs + 2000))
        return false;
    if (fresh.kind == Reply::Kind::Array && !fresh.items.empty() && fresh.items[0].items.size() == 2)
        message = FirstEntry(fresh.items[0].items[1]);
    return true;
}

// Optimistic locking: watch the keys, read them, compute here, then write in a transaction that
// Redis refuses if a watched key changed meanwhile. Each attempt starts over from fresh values,
// since EXEC also ends the watch.
bool RedisStore::Settle(const Message& message, const Verdict& verdict) {
    const std::string runKey = RunKey(message.run);
    for (int attempt = 0; attempt < 50; ++attempt) {
        Reply account;
        if (!redis_.Command({"HGET", runKey, "account"}, account)) return false;
        // The account is read before the watch because the totals key is built from it. Without
        // one, "none" merely fills the key's place: nothing is written to it.
        const std::string totals = TotalsKey(account.kind == Reply::Kind::String ? account.text : "none");
        Reply r;
        // The watch must come before the reads below; a change between a read and a later watch
        // would go unnoticed and be overwritten.
        if (!redis_.Command({"WATCH", runKey, totals}, r)) return false;
        std::vector<Reply> now;
        if (!redis_.Pipeline({{"HGET", runKey, "state"}, {"HGETALL", totals}}, now)) return false;
        std::vector<std::vector<std::string>> tx = {{"MULTI"}};
        // Settled before (by a worker that died before its acknowledgement went out), or gone:
        // nothing more than the acknowledgement.
        const bool queued = now[0].kind == Reply::Kind::String && now[0].text == "queued";
        if (queued && account.kind == Reply::Kind::String) {
            // The state leaves "queued" in the same transaction that adds to the totals, so a
            // second delivery of the run cannot pay twice.
            tx.push_back({"HSET", runKey, "state", verdict.state, "reason", verdict.reason});
            if (verdict.state == "verified") {
                const auto t = Fields(now[1]);
                // The account's experience grows by pay, not by the verdict's experience, which
                // covers only the pick-ups. From 900, a pay of 150 gives 1050, and the level board
                // is set from that sum.
                const int64_t experience = Number(t, "experience") + verdict.pay;
                const int64_t shots = Number(t, "shots") + verdict.score;
                std::vector<std::string> set = {"HSET", totals, "experience", std::to_string(experience), "shots",
                                                std::to_string(shots)};
                // The count test lets a first verified score of 0 become the best. An equal score
                // later changes nothing, so the earlier run keeps best_run.
                if (!t.count("best") || verdict.score > Number(t, "best")) {
                    set.insert(set.end(), {"best", std::to_string(verdict.score), "best_run", message.run});
                    tx.push_back({"ZADD", BoardKey("hiscore"), std::to_string(verdict.score), account.text});
                }
                tx.push_back(set);
                tx.push_back({"ZADD", BoardKey("shots"), std::to_string(shots), account.text});
                tx.push_back({"ZADD", BoardKey("level"), std::to_string(LevelFor(experience)), account.text});
            }
        }
        // Acknowledged inside the transaction: if EXEC is refused, the entry stays pending along
        // with the unwritten verdict.
        tx.push_back({"XACK", kQueue, kGroup, message.id});
        tx.push_back({"EXEC"});
        std::vector<Reply> replies;
        if (!redis_.Pipeline(tx, replies)) return false;
        // The earlier replies only say that commands were queued; EXEC's, the last, tells whether
        // they ran.
        const Reply& exec = replies.back();
        if (exec.kind == Reply::Kind::Array) return true;
        if (exec.IsError()) return false;
        // Nil: a watched key changed under us; read again.
    }
    // Fifty attempts in a row met a change. The entry is still pending, so Next can hand it out
    // again later.
    return false;
}

}  // namespace server
