// Any request into the games server's handler: the first line is "METHOD PATH?QUERY", the
// second the Authorization header ("{T}" stands for a valid token, "{B}" for another account's),
// the rest the body ("{R}" in it stands for a valid replay). Every answer is a JSON object
// with a known status; nothing but a sign-up answer carries a token.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzStore.h"
#include "game/Replay.h"
#include "server/Api.h"

namespace {

// The search goes on behind the inserted text, so a replacement that holds the marker is not
// expanded again. The marker must not be empty, or the loop would not end.
void Replace(std::string& s, const std::string& what, const std::string& with) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) s.replace(at, what.size(), with);
}

// Moves `at` past the newline, or to the end when there is none, so lines missing from a short
// input read as empty.
std::string Line(const std::string& in, size_t& at) {
    const size_t end = in.find('\n', at);
    std::string line = in.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? in.size() : end + 1;
    return line;
}

[[noreturn]] void Fail(const char* what, const server::Response& r) {
    std::fprintf(stderr, "broken: %s (status %d, body %s)\n", what, r.status, r.body.c_str());
    std::abort();
}

// Gives inputs a body that passes the base64 and replay decoding, so that they can reach the
// queue.
std::string SampleReplay() {
    game::RunReplay r;
    r.build = "1.0.0";
    r.frames = 60;
    r.touches = {{1, 0, host::TouchPhase::Began, {-1.0f, -3.5f}, false}, {3, 0, host::TouchPhase::Ended, {-0.5f, 0.5f}, false}};
    return game::ToBase64(game::EncodeReplay(r));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in(reinterpret_cast<const char*>(data), size);
    fuzz::MemoryStore store;
    server::Api api(store, server::Limits{});
    const auto signUp = [&] {
        // Goes through the handler because the clear token exists only in its answer; the store
        // gets a hash.
        return nlohmann::json::parse(api.Handle({"POST", "/v1/accounts", {}, "", "10.0.0.1", ""}).body, nullptr, false);
    };
    const nlohmann::json mine = signUp(), theirs = signUp();
    const std::string token = mine.value("token", ""), other = theirs.value("token", "");
    // The checks below search answers for the secrets, and an empty one would be found in any
    // answer.
    if (token.empty() || other.empty()) std::abort();

    size_t at = 0;
    const std::string first = Line(in, at);
    server::Request request;
    const size_t space = first.find(' ');
    request.method = first.substr(0, space);
    std::string target = space == std::string::npos ? "" : first.substr(space + 1);
    if (const size_t q = target.find('?'); q != std::string::npos) {
        const std::string query = target.substr(q + 1);
        target.resize(q);
        // `amp` stops at the end of the query, so the last pair moves `k` past it and ends the
        // loop. "top=5&x" gives top "5" and x ""; a repeated key keeps its last value.
        for (size_t k = 0; k <= query.size();) {
            const size_t amp = std::min(query.find('&', k), query.size());
            const std::string pair = query.substr(k, amp - k);
            const size_t eq = pair.find('=');
            request.query[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
            k = amp + 1;
        }
    }
    // The query is already cut off, so the marker works in the path only. With "{B}" as the token
    // it leads to the 403 for another account's achievements.
    Replace(target, "{A}", mine.value("id", ""));
    request.path = target;
    request.authorization = Line(in, at);
    Replace(request.authorization, "{T}", token);
    Replace(request.authorization, "{B}", other);
    // Another address than the sign-ups used, so they take nothing from this request's limit.
    request.address = "10.0.0.2";
    request.body = in.substr(at);
    Replace(request.body, "{R}", SampleReplay());

    const size_t runsBefore = store.Runs();
    const server::Response r = api.Handle(request);
    static const int known[] = {200, 201, 202, 400, 401, 403, 404, 413, 429, 503};
    if (std::find(std::begin(known), std::end(known), r.status) == std::end(known)) Fail("an unknown status", r);
    const nlohmann::json body = nlohmann::json::parse(r.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) Fail("an answer that is not a JSON object", r);
    if (r.status >= 400 && !body.contains("error")) Fail("an error without its reason", r);
    // Only the secret after the dot is searched for, since the id before it may rightly stand in
    // an answer.
    if (r.status != 201 && (r.body.find(token.substr(token.find('.') + 1)) != std::string::npos ||
                            r.body.find(other.substr(other.find('.') + 1)) != std::string::npos))
        Fail("a token in an answer", r);
    if (r.status != 202 && store.Runs() != runsBefore) Fail("a run queued by a refused request", r);
    return 0;
}
