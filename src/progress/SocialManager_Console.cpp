// The games service's side of the game on the console: "SocialManager.*", the identifiers as
// "GPGSIds.*", and each row by its place in its list ("HiscoreElement[3].scoreText").
#include "progress/SocialManager.h"

#include <utility>

// Whatever is not TopScores reads as PlayerCentered, so a new enumerator needs its own branch here
// and in the two functions below.
static const char* QueryName(SocialManager::LeaderboardStart v) {
    return v == SocialManager::LeaderboardStart::TopScores ? "TopScores" : "PlayerCentered";
}
static const char* QueryName(SocialManager::LeaderboardCollection v) {
    return v == SocialManager::LeaderboardCollection::Public ? "Public" : "Social";
}
static const char* QueryName(SocialManager::LeaderboardTimeSpan v) {
    return v == SocialManager::LeaderboardTimeSpan::AllTime ? "AllTime"
           : v == SocialManager::LeaderboardTimeSpan::Weekly ? "Weekly"
                                                               : "Daily";
}

// Gives each row its own registrar, numbered from 0, so index 3 is the fourth row. An empty list
// registers nothing.
void SocialManager::RegisterRows(host::Registry& registry, const std::vector<HiscoreElement>& rows, const char* name) {
    for (size_t k = 0; k < rows.size(); ++k) {
        host::Registrar r(registry, name, k);
        rows[k].Register(r);
    }
}

void SocialManager::Register(host::Registry& registry) {
    host::Registrar ids(registry, "GPGSIds");
    GPGSIds::Register(ids);

    host::Registrar r(registry, "SocialManager");
    TR_FIELDS(r, appleHiscoreLeaderboardId, appleLevelLeaderboardId, appleShotsLeaderboardId);
    TR_FIELDS(r, scoreGoldColor, scoreSilverColor, scoreBronzeColor, scoreNormalColor);
    TR_FIELDS(r, leaderboardMyScoreText, leaderboardMyNameText, leaderboardMyScoreHiscore, leaderboardMyScoreLevel);
    TR_FIELDS(r, leaderboardMyScoreShots, leaderboardMyScoreLoading, endScreenHiscoresLeaderboardListHolder);
    TR_FIELDS(r, fullScoresListHolder, leaderboardScreen, titlesAnimator, fullLeaderboardViewSelected);
    TR_FIELDS(r, rowSpacing);
    // Handed over as const, unlike the fields above: changing it by hand would not make or remove
    // any rows.
    r.Field("openedLeaderboardsBefore", std::as_const(openedLeaderboardsBefore));  // the rows exist or not
    // The three query settings are compile-time constants, so each is offered through a getter
    // that returns its name as text.
    r.Field("leaderboardStart", [] { return host::Value(QueryName(leaderboardStart)); });
    r.Field("leaderboardType", [] { return host::Value(QueryName(leaderboardType)); });
    r.Field("leaderboardTimeSpan", [] { return host::Value(QueryName(leaderboardTimeSpan)); });
    // Worked out at each read from the service, so it cannot go stale.
    r.Field("signedIn", [this] { return host::Value(IsSignedIn()); });

    TR_METHOD(r, Init);
    // Called with true it stores AutoLogin as 1 and runs both saves, but signs nobody in: without
    // a session those saves stop before sending.
    TR_METHOD(r, ProcessAuthentication);
    // Scores as the console's whole numbers.
    r.Method("HandleLeaderboards", [this](std::string type, int score) { HandleLeaderboards(type, score); });
    // The score comes first here, the reverse of HandleLeaderboards, and the second argument is a
    // board's id, not "Hiscore" or "Level".
    r.Method("AddHiscoreToLeaderboard", [this](int score, std::string board) { AddHiscoreToLeaderboard(score, board); });
    r.Method("AddHiscoreToLeaderboardApple", [this](int score, std::string type) { AddHiscoreToLeaderboardApple(score, type); });
    TR_METHOD(r, LoadEndScreenLeaderboard);
    // The amount is in achievement steps and skips the stored counts, while SaveCoins takes coins:
    // 120 coins become 2 steps, since kUnit is 50 and the rest is dropped.
    TR_METHOD(r, AddToAchievement);
    TR_METHOD(r, SaveDiamonds);
    TR_METHOD(r, SaveCoins);
    // Does nothing while signed out, while a restore is running, or once the restored key is set.
    TR_METHOD(r, LoadDiamonds);
    TR_METHOD(r, LoadCoins);
    TR_METHOD(r, ToAchievement);
    TR_METHOD(r, ToLeaderboard);
    TR_METHOD(r, OpenFullLeaderboards);
    TR_METHOD(r, SelectViewHiscores);
    TR_METHOD(r, SelectViewLevels);
    TR_METHOD(r, SelectViewShots);
    TR_METHOD(r, CloseFullLeaderboards);
    TR_ORDER(r, host_.sequencer, CloseFullLeaderboardsOrder);
    TR_METHOD(r, LoadFullLeaderboard);
    // The list is named by its holder's field.
    r.Op("DisplayLeaderboards", [this](const std::vector<host::Arg>& a, std::string& error) {
        // A holder field that is still null gives the same error as an unknown name.
        host::SceneObject* holder = a[1].text == "fullScoresListHolder" ? fullScoresListHolder
                                    : a[1].text == "endScreenHiscoresLeaderboardListHolder"
                                        ? endScreenHiscoresLeaderboardListHolder
                                        : nullptr;
        int amount = 0;
        // The holder is checked before the amount, so when both are bad only the holder is
        // reported. The list is shown only when both pass.
        if (!holder) error = "argument 2 '" + a[1].text + "' is not fullScoresListHolder or endScreenHiscoresLeaderboardListHolder";
        else if (!host::ArgAs<int>::From(a[2], amount)) error = "argument 3 '" + a[2].text + "' is not an integer";
        else DisplayLeaderboards(a[0].text, holder, amount);
        return host::Value();
    }, 3);
    // Before the first opening the list is its first row.
    const bool made = !fullRows_.empty() || !fullRowTemplate.rowObject;
    // With no rows made and no template row object, the empty list is passed and nothing is
    // registered.
    RegisterRows(registry, made ? fullRows_ : std::vector<HiscoreElement>{fullRowTemplate}, "HiscoreElement");
    // Awake makes these rows, so registering before it would leave them out.
    RegisterRows(registry, endScreenRows_, "EndScreenHiscoreElement");
}
