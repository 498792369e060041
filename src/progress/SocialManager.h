#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/Host.h"
#include "progress/GPGSIds.h"
#include "progress/HiscoreElement.h"
#include "progress/Wallet.h"

// The games service: sign-in, the three boards (best score, level, total shots), the leaderboard
// screen with its three views, and two hidden incremental achievements that keep an account-wide
// count of the coins and diamonds bought, from which a new installation restores them once.
class SocialManager {
public:
    static inline SocialManager* instance = nullptr;
    static constexpr int kFullRows = 25;       // the leaderboard screen's list
    static constexpr int kEndScreenRows = 11;  // the end screen's list
    static constexpr int kUnit = 50;           // coins or diamonds per achievement step

    // The query of the top list. The service answers no other, so they are fixed.
    enum class LeaderboardStart { TopScores, PlayerCentered };
    enum class LeaderboardCollection { Public, Social };
    enum class LeaderboardTimeSpan { AllTime, Weekly, Daily };
    static constexpr LeaderboardStart leaderboardStart = LeaderboardStart::TopScores;
    static constexpr LeaderboardCollection leaderboardType = LeaderboardCollection::Public;
    static constexpr LeaderboardTimeSpan leaderboardTimeSpan = LeaderboardTimeSpan::AllTime;

    // The other phone platform's board names.
    std::string appleHiscoreLeaderboardId = "vexascore";
    std::string appleLevelLeaderboardId = "vexalevel";
    std::string appleShotsLeaderboardId = "vexashots";

    // Scene.
    host::Color scoreGoldColor = host::Color::Rgb(0xffd23f);
    host::Color scoreSilverColor = host::Color::Rgb(0xd7dde3);
    host::Color scoreBronzeColor = host::Color::Rgb(0xd9925b);
    host::Color scoreNormalColor = host::Color::Rgb(0xffffff);
    host::SceneObject* leaderboardMyScoreText = nullptr;
    host::SceneObject* leaderboardMyNameText = nullptr;
    host::SceneObject* leaderboardMyScoreHiscore = nullptr;
    host::SceneObject* leaderboardMyScoreLevel = nullptr;
    host::SceneObject* leaderboardMyScoreShots = nullptr;
    host::SceneObject* leaderboardMyScoreLoading = nullptr;
    host::SceneObject* endScreenHiscoresLeaderboardListHolder = nullptr;  // first child: a row
    host::SceneObject* fullScoresListHolder = nullptr;                    // first child: a row
    host::SceneObject* leaderboardScreen = nullptr;
    host::SceneObject* titlesAnimator = nullptr;  // "State" 1, 2, 3: the view's tab
    // The parts of each holder's first row, as the scene made them; the copies follow them.
    HiscoreElement fullRowTemplate;
    HiscoreElement endScreenRowTemplate;
    host::Vec2 rowSpacing{};  // from one row of a list to the next

    std::string fullLeaderboardViewSelected = "-";  // "Hiscore", "Level", "Shots"; "-" before the first opening
    bool openedLeaderboardsBefore = false;          // the screen's rows were made

    explicit SocialManager(host::Host& host);
    ~SocialManager();
    SocialManager(const SocialManager&) = delete;
    SocialManager& operator=(const SocialManager&) = delete;

    void Awake();       // creation hook: the end screen's rows, the run's boards
    void FirstFrame();  // signs in unless an earlier sign-in failed

    // Sign-in.
    void Init();
    void ProcessAuthentication(bool success);
    bool IsSignedIn() const;

    // Boards. The id of "Hiscore", "Level" or "Shots"; empty for anything else.
    static std::string BoardId(const std::string& type);
    void HandleLeaderboards(const std::string& type, int64_t scoreAmount);
    void AddHiscoreToLeaderboard(int64_t scoreToSubmit, const std::string& hiscoreString);
    void AddHiscoreToLeaderboardApple(int64_t score, const std::string& type);
    void LoadEndScreenLeaderboard() {}  // the end screen's list shows its rows as made

    // The backup of bought currency.
    void AddToAchievement(const std::string& achiString, int amount, bool diamonds);
    void SaveDiamonds(int amountOfDiamonds);
    void SaveCoins(int amountOfCoins);
    void LoadDiamonds();
    void LoadCoins();

    // The service's own screens.
    void ToAchievement();
    void ToLeaderboard();

    // The leaderboard screen.
    void OpenFullLeaderboards();
    void SelectViewHiscores();
    void SelectViewLevels();
    void SelectViewShots();
    void CloseFullLeaderboards();
    host::Sequence CloseFullLeaderboardsOrder();
    void LoadFullLeaderboard(const std::string& type);
    void DisplayLeaderboards(const std::string& leaderboardId, host::SceneObject* listHolder, int scoresAmount);

    // "999." below a thousand, then ">1k", ">5k", ">10k", ">100k", ">1M".
    static std::string RankText(int64_t rank);

    // The rows of a list holder, in child order; empty before they were made.
    const std::vector<HiscoreElement>& Rows(const host::SceneObject* listHolder) const;

    void Register(host::Registry& registry);

private:
    // One currency's keys and achievement.
    struct Backup {
        progress::Currency currency;
        const char* achievement;
        const char* boughtHereKey;   // units bought on this installation
        const char* toPushKey;       // units not yet added to the achievement
        const char* restoredKey;     // 1 once restored on this installation
        bool restoring = false;      // a restore's answer is on its way
    };

    void Save(Backup& backup, int amount);
    void Restore(Backup& backup);
    void FinishRestore(Backup& backup, bool loaded, int64_t steps);
    void SelectView(const std::string& type);
    std::vector<HiscoreElement> MakeRows(const HiscoreElement& first, int count);
    void RegisterRows(host::Registry& registry, const std::vector<HiscoreElement>& rows, const char* name);
    void ShowTop(uint64_t ticket, const std::string& board, const std::vector<HiscoreElement>& rows, bool loaded,
                 const std::vector<host::ScoreEntry>& scores);
    void ShowOwn(uint64_t ticket, const std::string& board, bool loaded, const std::optional<host::ScoreEntry>& own);
    void ShowSymbol(const std::string& board, host::SceneObject* hiscore, host::SceneObject* level,
                    host::SceneObject* shots);
    host::Color RankColor(size_t position) const;

    host::Host& host_;
    Backup diamonds_{progress::Currency::Diamonds, GPGSIds::achievement_hidden_2, "DiaBoThisIns", "DiaConvToPush", "DiaRestore"};
    Backup coins_{progress::Currency::Coins, GPGSIds::achievement_hidden, "CoiBoThisIns", "CoiConvToPush", "CoiRestore"};
    bool signingIn_ = false;
    uint64_t loadTicket_ = 0;  // the latest screen load; answers to earlier ones are dropped
    std::vector<HiscoreElement> fullRows_;
    std::vector<HiscoreElement> endScreenRows_;
};
