// Sign-in, the boards and the backup of bought currency through the two hidden achievements.
#include "progress/SocialManager.h"

#include <algorithm>
#include <climits>

#include "host/Math.h"
#include "progress/Economy.h"
#include "progress/ProgressEvents.h"

SocialManager::SocialManager(host::Host& host) : host_(host) { instance = this; }

SocialManager::~SocialManager() {
    if (instance == this) instance = nullptr;
}

void SocialManager::Awake() {
    instance = this;
    endScreenRows_ = MakeRows(endScreenRowTemplate, kEndScreenRows);
    // Bought currency is backed up on the games service, for a new installation to restore.
    host_.events.Subscribe<progress::CurrencyBought>([this](const progress::CurrencyBought& bought) {
        if (bought.currency == progress::Currency::Coins) SaveCoins(bought.amount);
        else SaveDiamonds(bought.amount);
    });
}

void SocialManager::FirstFrame() {
    // Signed in automatically from the first start on, until a sign-in fails.
    if (!host_.prefs.HasKey("AutoLogin")) host_.prefs.SetInt("AutoLogin", 1);
    if (host_.prefs.GetInt("AutoLogin") == 1) Init();
}

// ---- Sign-in ----

bool SocialManager::IsSignedIn() const { return host_.services.games && host_.services.games->IsSignedIn(); }

void SocialManager::Init() {
    // One sign-in at a time: a second tap while the first is asked would restore twice as fast.
    if (!host_.services.games || signingIn_) return;
    signingIn_ = true;
    host_.services.games->SignIn([this](bool success) {
        signingIn_ = false;
        ProcessAuthentication(success);
    });
}

void SocialManager::ProcessAuthentication(bool success) {
    host_.prefs.SetInt("AutoLogin", success ? 1 : 0);
    if (!success) return;
    // Pushes what was bought while signed out, and the restore follows the push.
    SaveDiamonds(0);
    SaveCoins(0);
}

// ---- Boards ----

std::string SocialManager::BoardId(const std::string& type) {
    if (type == "Hiscore") return GPGSIds::leaderboard_hiscores_v2;
    if (type == "Level") return GPGSIds::leaderboard_top_level;
    if (type == "Shots") return GPGSIds::leaderboard_most_shots;
    return "";
}

void SocialManager::HandleLeaderboards(const std::string& type, int64_t scoreAmount) {
    const std::string board = BoardId(type);
    if (!board.empty()) AddHiscoreToLeaderboard(scoreAmount, board);
}

void SocialManager::AddHiscoreToLeaderboard(int64_t scoreToSubmit, const std::string& hiscoreString) {
    // Nothing waits for a later sign-in: a score made signed out is posted by a later run.
    if (IsSignedIn()) host_.services.games->ReportScore(hiscoreString, scoreToSubmit, nullptr);
}

void SocialManager::AddHiscoreToLeaderboardApple(int64_t score, const std::string& type) {
    const std::string* board = type == "Hiscore" ? &appleHiscoreLeaderboardId
                               : type == "Level" ? &appleLevelLeaderboardId
                               : type == "Shots" ? &appleShotsLeaderboardId
                                                 : nullptr;
    if (board && IsSignedIn()) host_.services.games->ReportScore(*board, score, nullptr);
}

void SocialManager::ToAchievement() {
    if (!IsSignedIn()) return Init();
    host_.services.games->ShowAchievements();
}

void SocialManager::ToLeaderboard() {
    if (!IsSignedIn()) return Init();
    host_.services.games->ShowLeaderboards();
}

// ---- The backup of bought currency ----

void SocialManager::AddToAchievement(const std::string& achiString, int amount, bool) {
    if (!IsSignedIn()) return;
    // Whatever the answer, the restore check follows the increment.
    host_.services.games->IncrementAchievement(achiString, amount, [this, achiString](bool) {
        if (achiString == diamonds_.achievement) LoadDiamonds();
        if (achiString == coins_.achievement) LoadCoins();
    });
}

void SocialManager::SaveDiamonds(int amountOfDiamonds) { Save(diamonds_, amountOfDiamonds); }
void SocialManager::SaveCoins(int amountOfCoins) { Save(coins_, amountOfCoins); }
void SocialManager::LoadDiamonds() { Restore(diamonds_); }
void SocialManager::LoadCoins() { Restore(coins_); }

void SocialManager::Save(Backup& backup, int amount) {
    host::PrefStore& prefs = host_.prefs;
    // A refund or a tampered amount adds no units; a tampered count never sends negative steps.
    const int units = std::max(amount, 0) / kUnit;
    if (units > 0) {
        prefs.SetInt(backup.toPushKey, host::SaturatingAdd(std::max(prefs.GetInt(backup.toPushKey), 0), units));
        prefs.SetInt(backup.boughtHereKey, host::SaturatingAdd(std::max(prefs.GetInt(backup.boughtHereKey), 0), units));
    }
    if (!IsSignedIn()) return;
    const int pending = prefs.GetInt(backup.toPushKey);
    AddToAchievement(backup.achievement, std::max(pending, 0), &backup == &diamonds_);
    // Cleared when sent, whatever the answer: a failed increment loses its units.
    if (pending != 0) prefs.SetInt(backup.toPushKey, 0);
}

void SocialManager::Restore(Backup& backup) {
    if (!IsSignedIn() || backup.restoring || host_.prefs.GetInt(backup.restoredKey) != 0) return;
    backup.restoring = true;
    host_.services.games->LoadAchievementSteps(
        backup.achievement, [this, &backup](bool loaded, int64_t steps) { FinishRestore(backup, loaded, steps); });
}

void SocialManager::FinishRestore(Backup& backup, bool loaded, int64_t steps) {
    backup.restoring = false;
    // A failed load marks nothing: the next sign-in asks again.
    if (!loaded) return;
    host::PrefStore& prefs = host_.prefs;
    prefs.SetInt(backup.restoredKey, 1);
    // What the account bought on other installations.
    const int64_t elsewhere = steps - std::max(prefs.GetInt(backup.boughtHereKey), 0);
    if (elsewhere <= 0) return;
    const int amount = static_cast<int>(std::min<int64_t>(elsewhere, INT_MAX / kUnit) * kUnit);
    progress::Economy::instance->wallet.Add(backup.currency, amount);
    prefs.SetInt("PurchasedSomething", 1);
    prefs.SetInt("AdsOn", 0);
}
