#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "Store.h"

namespace server {

struct Request {
    std::string method;  // "GET", "POST"
    std::string path;    // without the query
    std::map<std::string, std::string> query;
    std::string authorization;  // the header's value, "" when absent
    std::string address;        // the client's, for its rate limit
    std::string body;
};

struct Response {
    int status = 200;
    std::string body;  // JSON
};

struct Limits {
    size_t bodyBytes = 256 * 1024;
    int requestsPerAddressPerMinute = 600;
    int runsPerAccountPerMinute = 60;
    int accountsPerAddressPerHour = 30;
    int64_t mostSteps = 1000000;  // an achievement's steps, bought units of 50
};

// The service's requests, whatever comes in: every answer is JSON, every error one of 400, 401,
// 403, 404, 413, 429 or 503 with {"error": "..."}. Tokens are never written anywhere but hashed.
class Api {
public:
    Api(Store& store, Limits limits) : store_(store), limits_(limits) {}
    Response Handle(const Request& request);

private:
    Response CreateAccount(const Request& request);
    Response PostRun(const Request& request, const Account& account);
    Response GetRun(const std::string& id);
    Response GetBoard(const Request& request, const std::string& board, const std::optional<Account>& named);
    Response GetReplay(const std::string& account);
    Response GetAchievements(const Account& account);
    Response AddSteps(const Request& request, const Account& account, const std::string& achievement);
    // The token's account, when `named` (the account its id names, as read) holds its secret;
    // nullopt with the 401 in `refusal`.
    std::optional<Account> Authorize(const Request& request, const std::optional<Account>& named, Response& refusal);
    bool Within(const std::string& bucket, int most, int windowSeconds, Response& refusal);

    Store& store_;
    Limits limits_;
};

// The token handed out once at sign-up: "ID.SECRET"; only the secret's hash is kept.
std::string NewSecret();
std::string HashSecret(const std::string& secret);

// A player's chosen name: 1 to 20 characters of UTF-8, no control characters; "" when fine.
std::string CheckName(const std::string& name);

// The boards and what each one counts.
bool IsBoard(const std::string& name);  // "hiscore", "level", "shots"

}  // namespace server
