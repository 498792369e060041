/*
 * Turns one HTTP request into one JSON answer for accounts, runs, boards, replays and
 * achievements. Handle checks the body's size, counts the address's hit and fetches the account
 * the token names, then picks a route; routes that act for an account pass through Authorize
 * first. Helpers that can refuse return false, true or nullopt as their signature has it and leave
 * the answer in `refusal`, which the caller returns unchanged. What lasts between requests goes
 * through the store, whose empty optional mostly means it could not answer and becomes a 503.
 */
#include "Api.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <nlohmann/json.hpp>

#include "game/Replay.h"

namespace server {

using nlohmann::json;

namespace {

constexpr int kDeepest = 16;  // JSON nesting: the bodies here are two levels deep
constexpr int kMostTop = 100;

// Bytes that are not UTF-8 are replaced in the output; by default dump would throw on them.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

Response Error(int status, const std::string& why) { return {status, Dump(json{{"error", why}})}; }
Response Ok(int status, const json& j) { return {status, Dump(j)}; }
Response TooMany() { return Error(429, "too many requests; try again later"); }

// Nesting deeper than any body of this service is refused before the parser sees it.
bool ShallowEnough(const std::string& body) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string and
            // brackets after it still do not count.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // Sixteen open brackets pass; the seventeenth is refused.
            if (++depth > kDeepest) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

// The body as a JSON object; nullopt with the 400 in `refusal`.
std::optional<json> ParseObject(const std::string& body, Response& refusal, bool emptyIsObject) {
    // Lets a sign-up come without a body, while runs and steps need one.
    if (body.empty() && emptyIsObject) return json::object();
    if (!ShallowEnough(body)) {
        refusal = Error(400, "the body is nested too deep");
        return std::nullopt;
    }
    // With exceptions off, a syntax error comes back as a discarded value, tested next.
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        refusal = Error(400, "the body is not a JSON object");
        return std::nullopt;
    }
    return j;
}

// The length bound keeps later conversions in range: 18 digits fit a signed 64-bit number, and 3
// digits fit an int for atoi.
bool AllDigits(const std::string& s, size_t most) {
    if (s.empty() || s.size() > most) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Two characters a byte, high half first: 0xaf gives "af". The 32 bytes of a secret thus make the
// 64 characters ReadToken asks for.
std::string Hex(const unsigned char* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Splits "/a/b/c" into its parts; "" parts (a doubled slash) make it match nothing.
std::vector<std::string> Parts(const std::string& path) {
    std::vector<std::string> parts;
    if (path.empty() || path[0] != '/') return parts;
    size_t at = 1;
    // The bound includes the size, so a trailing slash adds an empty last part: "/v1/runs/" gives
    // "v1", "runs" and "". A path without a leading slash gives no parts, which Handle answers
    // with 404.
    while (at <= path.size()) {
        const size_t end = path.find('/', at);
        parts.push_back(path.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return parts;
}

// AddSteps accepts just these names and GetAchievements lists them, so a name added here shows up
// in both.
const char* const kAchievements[] = {"achievement_hidden", "achievement_hidden_2"};

bool IsAchievement(const std::string& name) {
    for (const char* a : kAchievements)
        if (name == a) return true;
    return false;
}

}  // namespace

// Returns "" when the random generator fails; CreateAccount must check for that before it makes an
// account.
std::string NewSecret() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return "";
    return Hex(bytes, sizeof bytes);
}

// SHA-256 in hex. CreateAccount hands the store this form instead of the secret, and Authorize
// hashes the offered secret to compare, so changing the hash would shut out existing tokens.
std::string HashSecret(const std::string& secret) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(secret.data(), secret.size(), digest, &n, EVP_sha256(), nullptr) != 1) return "";
    return Hex(digest, n);
}

// Returns the reason for a refusal, or "" for a good name. It counts code points, not bytes, so
// twenty characters of four bytes each still pass.
std::string CheckName(const std::string& name) {
    size_t characters = 0;
    for (size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        uint32_t code;
        size_t length;
        // The first byte gives the length and the top bits; each following byte adds six more. For
        // 0xe2 0x82 0xac the code goes from 0x2 to 0x82 to 0x20ac.
        if (c < 0x80) code = c, length = 1;
        else if ((c & 0xe0) == 0xc0) code = c & 0x1f, length = 2;
        else if ((c & 0xf0) == 0xe0) code = c & 0x0f, length = 3;
        else if ((c & 0xf8) == 0xf0) code = c & 0x07, length = 4;
        else return "the name is not UTF-8";
        // Must come before the loop below, which reads `length` bytes from `i`.
        if (i + length > name.size()) return "the name is not UTF-8";
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(name[i + k]);
            if ((next & 0xc0) != 0x80) return "the name is not UTF-8";
            code = (code << 6) | (next & 0x3f);
        }
        // The smallest code that needs each length, indexed by length. The bytes 0xc0 0xaf decode
        // to 0x2f, below 0x80, so this overlong form is refused, as are surrogates and codes past
        // the Unicode range.
        static const uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < shortest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return "the name is not UTF-8";
        // Besides the control ranges, this refuses the Unicode line and paragraph separators.
        if (code < 0x20 || (code >= 0x7f && code < 0xa0) || code == 0x2028 || code == 0x2029)
            return "the name has a control character";
        i += length;
        ++characters;
    }
    if (characters == 0) return "the name is empty";
    if (characters > 20) return "the name is longer than 20 characters";
    return "";
}

bool IsBoard(const std::string& name) { return name == "hiscore" || name == "level" || name == "shots"; }

namespace {

// The token's two halves, when the header is a well-formed bearer token.
struct Token {
    std::string id, secret;
};
// Checks the form only: "Bearer 12." and 64 characters give id "12" and the secret. Whether the
// secret is right is for Authorize to decide.
std::optional<Token> ReadToken(const std::string& authorization) {
    const std::string prefix = "Bearer ";
    if (authorization.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::string token = authorization.substr(prefix.size());
    const size_t dot = token.find('.');
    if (dot == std::string::npos) return std::nullopt;
    Token t{token.substr(0, dot), token.substr(dot + 1)};
    if (!AllDigits(t.id, 18) || t.secret.size() != 64) return std::nullopt;
    return t;
}

// True means stop and send `refusal`. The limit itself is still allowed: with a limit of 60 the
// 60th hit passes and the 61st gets the 429.
bool Refused(std::optional<int64_t> hits, int most, Response& refusal) {
    if (!hits) {
        refusal = Error(503, "the store is unavailable");
        return true;
    }
    if (*hits > most) {
        refusal = TooMany();
        return true;
    }
    return false;
}

}  // namespace

bool Api::Within(const std::string& bucket, int most, int windowSeconds, Response& refusal) {
    return !Refused(store_.Hit(bucket, windowSeconds), most, refusal);
}

std::optional<Account> Api::Authorize(const Request& request, const std::optional<Account>& named, Response& refusal) {
    // Set ahead of the checks, so a malformed token, an unknown account and a wrong secret all get
    // the same answer.
    refusal = Error(401, "a valid token is needed (Authorization: Bearer TOKEN)");
    const std::optional<Token> token = ReadToken(request.authorization);
    if (!token || !named || named->id != token->id) return std::nullopt;
    const std::string hash = HashSecret(token->secret);
    // CRYPTO_memcmp takes the same time wherever the bytes differ, but it needs equal lengths, so
    // the sizes are compared first.
    if (hash.size() != named->tokenHash.size() || CRYPTO_memcmp(hash.data(), named->tokenHash.data(), hash.size()) != 0)
        return std::nullopt;
    return named;
}

Response Api::Handle(const Request& request) {
    // Comes before the store is asked, so an oversized body costs no trip and no hit.
    if (request.body.size() > limits_.bodyBytes) return Error(413, "the body is too large");
    // The address's limit and the token's account come in one trip: most requests need both.
    const std::optional<Token> token = ReadToken(request.authorization);
    // An account found here shows only that the id exists. The secret is unproved until Authorize
    // has run, so a route must not act for `arrival.account` before that.
    const Arrival arrival = store_.Arrive("address:" + request.address, 60, token ? token->id : "");
    Response refusal;
    if (Refused(arrival.hits, limits_.requestsPerAddressPerMinute, refusal)) return refusal;

    const std::vector<std::string> p = Parts(request.path);
    const bool get = request.method == "GET", post = request.method == "POST";
    if (p.size() < 2 || p[0] != "v1") return Error(404, "no such resource");

    // These four routes are open without a token. GetBoard still gets the named account, since it
    // checks a token when one is sent.
    if (post && p.size() == 2 && p[1] == "accounts") return CreateAccount(request);
    if (get && p.size() == 3 && p[1] == "runs") return GetRun(p[2]);
    if (get && p.size() == 3 && p[1] == "boards") return GetBoard(request, p[2], arrival.account);
    if (get && p.size() == 5 && p[1] == "boards" && p[2] == "hiscore" && p[3] == "replays") return GetReplay(p[4]);

    const bool postRun = post && p.size() == 2 && p[1] == "runs";
    const bool achievements = p.size() >= 4 && p[1] == "accounts" && p[3] == "achievements";
    const bool readSteps = get && achievements && p.size() == 4;
    const bool addSteps = post && achievements && p.size() == 5;
    // Unknown paths end here, before the token is checked, so they give 404 and not 401.
    if (!postRun && !readSteps && !addSteps) return Error(404, "no such resource");

    const std::optional<Account> account = Authorize(request, arrival.account, refusal);
    if (!account) return refusal;
    // Must come before the owner check: a run's path has two parts only, and `p[2]` would be out
    // of range.
    if (postRun) return PostRun(request, *account);
    // An account's achievements are its own: no other token reads or changes them.
    if (p[2] != account->id) return Error(403, "these are another account's achievements");
    if (readSteps) return GetAchievements(*account);
    return AddSteps(request, *account, p[4]);
}

Response Api::CreateAccount(const Request& request) {
    Response refusal;
    std::optional<json> body = ParseObject(request.body, refusal, true);
    if (!body) return refusal;
    // Counted after the body is parsed, so malformed JSON uses up no sign-up, while a bad name,
    // checked later, does.
    if (!Within("signups:" + request.address, limits_.accountsPerAddressPerHour, 3600, refusal)) return refusal;
    std::string name;
    // A missing name gets a default below, but a name given as "" is refused by CheckName.
    if (body->contains("name")) {
        const json& n = (*body)["name"];
        if (!n.is_string()) return Error(400, "the name is not a string");
        name = n.get<std::string>();
        const std::string why = CheckName(name);
        if (!why.empty()) return Error(400, why);
    }
    const std::optional<std::string> id = store_.NewId("account");
    const std::string secret = NewSecret();
    if (!id || secret.empty()) return Error(503, "the store is unavailable");
    if (name.empty()) name = "player " + *id;
    if (!store_.CreateAccount({*id, HashSecret(secret), name})) return Error(503, "the store is unavailable");
    // The one answer that carries the secret; the store was given only its hash, so the token
    // cannot be shown again.
    return Ok(201, {{"id", *id}, {"token", *id + "." + secret}, {"name", name}});
}

Response Api::PostRun(const Request& request, const Account& account) {
    Response refusal;
    std::optional<json> body = ParseObject(request.body, refusal, false);
    if (!body) return refusal;
    // Indexing a missing key puts a null there, so an absent replay fails the string test as a
    // wrong type does.
    const json& text = (*body)["replay"];
    if (!text.is_string()) return Error(400, "the run has no replay");
    const std::optional<std::string> bytes = game::FromBase64(text.get<std::string>());
    if (!bytes) return Error(400, "the replay is not base64");
    std::string error;
    const std::optional<game::RunReplay> replay = game::DecodeReplay(*bytes, error);
    if (!replay) return Error(400, error);
    // The board entries claimed must be the replay's own.
    if (body->contains("entries")) {
        const json& entries = (*body)["entries"];
        if (!entries.is_object()) return Error(400, "the entries are not an object");
        // The type is tested first because JSON numbers compare by value: 12.0 would equal a score
        // of 12, yet it is refused. A missing entry is no error.
        if (entries.contains("hiscore") && !(entries["hiscore"].is_number_integer() && entries["hiscore"] == replay->score))
            return Error(400, "the hiscore entry is not the replay's score");
        if (entries.contains("shots") && !(entries["shots"].is_number_integer() && entries["shots"] == replay->score))
            return Error(400, "the shots entry is not the replay's score");
    }
    // Score and experience come from the decoded replay, not from the client's claims. The limit
    // travels with the run, so counting and queueing are one store call.
    const Posting posted = store_.QueueRun({"", account.id, *bytes, replay->score, replay->experience},
                                           {"runs:" + account.id, limits_.runsPerAccountPerMinute, 60});
    if (posted.outcome == Posting::Outcome::OverLimit) return TooMany();
    if (posted.outcome != Posting::Outcome::Queued) return Error(503, "the store is unavailable");
    return Ok(202, {{"run", posted.id}});
}

Response Api::GetRun(const std::string& id) {
    if (!AllDigits(id, 18)) return Error(404, "no such run");
    const auto run = store_.Run(id);
    // An empty result may mean no such run or a store that failed; Reachable tells them apart.
    if (!run) return store_.Reachable() ? Error(404, "no such run") : Error(503, "the store is unavailable");
    json out = {{"state", run->count("state") ? run->at("state") : "queued"}};
    if (run->count("score")) out["score"] = std::atoi(run->at("score").c_str());
    if (run->count("reason") && !run->at("reason").empty()) out["reason"] = run->at("reason");
    return Ok(200, out);
}

Response Api::GetBoard(const Request& request, const std::string& board, const std::optional<Account>& named) {
    if (!IsBoard(board)) return Error(404, "no such board (hiscore, level, shots)");
    int top = 10;
    if (const auto it = request.query.find("top"); it != request.query.end()) {
        // At most three digits go to atoi; the range check after it refuses 0 and 101 to 999.
        if (!AllDigits(it->second, 3)) return Error(400, "top is a number from 1 to 100");
        top = std::atoi(it->second.c_str());
        if (top < 1 || top > kMostTop) return Error(400, "top is a number from 1 to 100");
    }
    const auto entries = store_.Top(board, top);
    if (!entries) return Error(503, "the store is unavailable");
    json out = {{"board", board}, {"entries", json::array()}};
    for (const BoardEntry& e : *entries)
        out["entries"].push_back({{"rank", e.rank}, {"id", e.account}, {"name", e.name}, {"score", e.score}});
    // With a token, the player's own place too.
    if (!request.authorization.empty()) {
        Response refusal;
        const std::optional<Account> account = Authorize(request, named, refusal);
        // A header that does not check out fails the whole request; the board is not sent without
        // the player's place.
        if (!account) return refusal;
        const auto me = store_.Place(board, account->id);
        if (!me) return Error(503, "the store is unavailable");
        out["me"] = {{"rank", me->rank}, {"name", account->name}, {"score", me->score}};
    }
    return Ok(200, out);
}

Response Api::GetReplay(const std::string& account) {
    if (!AllDigits(account, 18)) return Error(404, "no such account");
    const auto bytes = store_.BestReplay(account);
    if (!bytes) return Error(503, "the store is unavailable");
    // Empty bytes mean the account has no replay yet, unlike nullopt, which means the store
    // failed.
    if (bytes->empty()) return Error(404, "no verified run of this account");
    return Ok(200, {{"replay", game::ToBase64(*bytes)}});
}

Response Api::GetAchievements(const Account& account) {
    const auto steps = store_.Achievements(account.id);
    if (!steps) return Error(503, "the store is unavailable");
    json out = json::object();
    // Steps never added are shown as 0, so the answer names each achievement.
    for (const char* a : kAchievements) out[a] = steps->count(a) ? steps->at(a) : 0;
    return Ok(200, {{"achievements", out}});
}

Response Api::AddSteps(const Request& request, const Account& account, const std::string& achievement) {
    if (!IsAchievement(achievement)) return Error(404, "no such achievement");
    Response refusal;
    std::optional<json> body = ParseObject(request.body, refusal, false);
    if (!body) return refusal;
    const json& steps = (*body)["steps"];
    // The order matters: get would throw on a value that is not a number, a missing one included.
    // A whole number too big for int64_t turns negative when converted and is refused as well.
    if (!steps.is_number_integer() || steps.get<int64_t>() < 0 || steps.get<int64_t>() > 10000)
        return Error(400, "steps is a whole number from 0 to 10000");
    // The store applies the cap and returns the new total, which is what the client gets, not the
    // steps it sent.
    const auto total = store_.AddSteps(account.id, achievement, steps.get<int64_t>(), limits_.mostSteps);
    if (!total) return Error(503, "the store is unavailable");
    return Ok(200, {{"steps", *total}});
}

}  // namespace server
