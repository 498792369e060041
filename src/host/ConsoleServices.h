#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/Services.h"

namespace host {

// What the game asked of the services, in order (the console's `services`).
struct ServiceRecord {
    std::vector<std::string> ads;        // placements shown; "interstitial" for the default one
    std::vector<std::string> purchases;  // product ids whose purchase was started
    std::vector<std::string> urls;       // links opened
    std::vector<std::pair<std::string, int64_t>> scores;        // (board, value) reported
    std::vector<std::pair<std::string, int64_t>> achievements;  // (id, steps) added

    // {"ads":[...],"purchases":[...],"urls":[...],"scores":[[board,value],...],"achievements":[[id,steps],...]}
    std::string Json() const;

    // A console session may play for days: each list keeps at least its latest kKept entries
    // and never more than twice as many.
    static constexpr size_t kKept = 512;
    template <typename T, typename... A>
    static void Add(std::vector<T>& list, A&&... item) {
        if (list.size() >= 2 * kKept) list.erase(list.begin(), list.end() - kKept);
        list.emplace_back(std::forward<A>(item)...);
    }
};

// Deterministic services for the console and the tests: each outcome is set beforehand.

class ConsoleAds final : public Ads {
public:
    ConsoleAds(ServiceQueue& queue, ServiceRecord& record) : queue_(queue), record_(record) {}

    bool IsReady(const std::string& placement) const override;
    void Show(const std::string& placement, std::function<void(AdResult)> done) override;
    void ShowInterstitial() override;

    bool ready = true;
    AdResult next = AdResult::Finished;  // the next video's result; then Finished again

private:
    ServiceQueue& queue_;
    ServiceRecord& record_;
};

class ConsolePurchases final : public Purchases {
public:
    enum class Outcome { Bought, Cancelled, Failed };

    ConsolePurchases(ServiceQueue& queue, ServiceRecord& record) : queue_(queue), record_(record) {}

    void Initialize(const std::vector<ProductDefinition>& products, PurchaseListener& listener) override;
    void Buy(const std::string& productId) override;
    bool SupportsRestore() const override { return true; }
    std::string PlatformName() const override { return "Console"; }
    void Restore(std::function<void(bool)> done) override;

    Outcome next = Outcome::Bought;  // the next purchase's outcome; then Bought again

private:

    ServiceQueue& queue_;
    ServiceRecord& record_;
    LaunchListener listener_;
    std::vector<Product> products_;
    std::vector<PurchaseEvent> permanent_;  // bought non-consumables, for a restore
    int transactions_ = 0;
};

// One local player whose bests and steps last as long as the process.
class ConsoleGamesService final : public GamesService {
public:
    ConsoleGamesService(ServiceQueue& queue, ServiceRecord& record) : queue_(queue), record_(record) {}

    bool IsSignedIn() const override { return signedIn_; }
    void SignIn(std::function<void(bool)> done) override;
    void ReportScore(const std::string& board, int64_t value, std::function<void(bool)> done) override;
    void IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) override;
    void LoadAchievementSteps(const std::string& id, std::function<void(bool, int64_t)> done) override;
    void LoadTopScores(const std::string& board, int count,
                       std::function<void(bool, std::vector<ScoreEntry>)> done) override;
    void LoadPlayerScore(const std::string& board,
                         std::function<void(bool, std::optional<ScoreEntry>)> done) override;
    void ShowLeaderboards() override {}
    void ShowAchievements() override {}

    // Off: the player is signed out, and signing in fails until it is on again.
    void SetSignInWorks(bool works);

    static constexpr const char* kPlayerId = "console";
    static constexpr const char* kPlayerName = "Player";

private:
    std::optional<ScoreEntry> Own(const std::string& board) const;

    ServiceQueue& queue_;
    ServiceRecord& record_;
    bool signInWorks_ = true;
    bool signedIn_ = false;
    std::map<std::string, int64_t> best_;
    std::map<std::string, int64_t> steps_;
};

class RecordingUrlOpener final : public UrlOpener {
public:
    explicit RecordingUrlOpener(ServiceRecord& record) : record_(record) {}
    bool Open(const std::string& url) override {
        ServiceRecord::Add(record_.urls, url);
        return true;
    }

private:
    ServiceRecord& record_;
};

// The doubles together, with their record.
struct ConsoleServices {
    explicit ConsoleServices(ServiceQueue& queue)
        : ads(queue, record), purchases(queue, record), games(queue, record), urls(record) {}
    ConsoleServices(const ConsoleServices&) = delete;
    ConsoleServices& operator=(const ConsoleServices&) = delete;

    // Points each service of `services` at its double.
    void Install(Services& services);

    ServiceRecord record;
    ConsoleAds ads;
    ConsolePurchases purchases;
    ConsoleGamesService games;
    RecordingUrlOpener urls;
};

}  // namespace host
