// The page's games server: the address and name the page gives, the client's kept items, and the
// answers to the page's fetches, each through an export of the module (app/web/games.js).
#include "WebGames.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/games/ServiceUrl.h"
#include "platform/web/FetchGamesService.h"
#include "platform/web/GamesPage.h"
#include "progress/ServerNames.h"

#define TR_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

struct PageGames {
    std::string url, name, problem;
    std::unique_ptr<host::web::FetchGamesService> service;
};

PageGames& Games() {
    static PageGames games;
    return games;
}

std::string Text(const char* text, int length) { return length > 0 ? std::string(text, static_cast<size_t>(length)) : ""; }

}  // namespace

namespace web {

void AttachGames(host::Services& services) {
    PageGames& g = Games();
    if (g.url.empty() || g.service) return;
    host::games::ClientOptions options;
    options.baseUrl = g.url;
    options.name = g.name;
    options.boards = GamesServerBoards();
    options.achievements = GamesServerAchievements();
    g.service = std::make_unique<host::web::FetchGamesService>(options, services.queue);
    services.games = g.service.get();
    services.runs = g.service.get();
    std::fprintf(stderr, "tablerally: boards on the games server %s\n", g.url.c_str());
}

}  // namespace web

// Before tr_start: one of the client's kept items.
TR_EXPORT(tr_games_item) void tr_games_item(const char* key, int keyLength, const char* text, int textLength) {
    host::web::LoadGamesItem(Text(key, keyLength), Text(text, textLength));
}

// Before tr_start: the games server to use and the name for its account ("" lets it choose);
// 0, or 1 when the address is refused (tr_games_problem says why).
TR_EXPORT(tr_games_open) int tr_games_open(const char* url, int urlLength, const char* name, int nameLength) {
    PageGames& g = Games();
    const std::string address = Text(url, urlLength);
    g.problem = host::games::ServiceUrlProblem(address);
    if (!g.problem.empty()) return 1;
    g.url = address;
    g.name = Text(name, nameLength);
    return 0;
}
TR_EXPORT(tr_games_problem) const char* tr_games_problem() { return Games().problem.c_str(); }
TR_EXPORT(tr_games_problem_length) int tr_games_problem_length() { return static_cast<int>(Games().problem.size()); }

// The answer to fetch `id`: its HTTP status and body, or 0 and why not.
TR_EXPORT(tr_games_answer) void tr_games_answer(uint32_t id, int status, const char* body, int length) {
    if (Games().service) Games().service->Answer(id, status, Text(body, length));
}

// Posts what is kept now: the page's timer, or the network back.
TR_EXPORT(tr_games_retry) void tr_games_retry() {
    if (Games().service) Games().service->Retry();
}
