// The leaderboard screen: its three views of a board's top 25 and the player's own line.
#include <algorithm>

#include "host/PlayerName.h"
#include "host/SceneEdits.h"
#include "progress/SocialManager.h"

using host::SceneObject;
using host::SetText;
using host::Show;

// The template row is entry 0 and its copies follow under the same parent, so the list holds count
// entries, the template among them. Without a row object or a parent for it the list is empty.
std::vector<HiscoreElement> SocialManager::MakeRows(const HiscoreElement& first, int count) {
    std::vector<HiscoreElement> rows;
    SceneObject* row = first.rowObject;
    SceneObject* holder = row ? row->Parent() : nullptr;
    if (!holder) return rows;
    rows.push_back(first);
    for (int k = 1; k < count; ++k) {
        SceneObject* copy = host_.scene.Instantiate(*row, holder);
        // The offset is measured from the template, not from the copy before it: copy 3 stands at
        // the template's position plus three spacings.
        const host::Vec2 step = rowSpacing * static_cast<float>(k);
        if (copy->rect) copy->rect->anchoredPosition = row->rect->anchoredPosition + step;
        else copy->localPosition = row->localPosition + step;
        rows.push_back(first.OnCopy(copy));
    }
    return rows;
}

// Rows are found by comparing the holder's address. A null holder is refused first, since it would
// otherwise match a list field that is unset. The fallback is static because the result is a
// reference that must outlive the call.
const std::vector<HiscoreElement>& SocialManager::Rows(const SceneObject* listHolder) const {
    static const std::vector<HiscoreElement> kNone;
    if (listHolder && listHolder == fullScoresListHolder) return fullRows_;
    if (listHolder && listHolder == endScreenHiscoresLeaderboardListHolder) return endScreenRows_;
    return kNone;
}

void SocialManager::OpenFullLeaderboards() {
    if (!IsSignedIn()) return Init();
    // The rows are built at the first opening and used again later. A template that yielded none
    // is tried again the next time.
    if (fullRows_.empty()) {
        openedLeaderboardsBefore = true;
        fullRows_ = MakeRows(fullRowTemplate, kFullRows);
        RegisterRows(host_.registry, fullRows_, "HiscoreElement");
    }
    // Opened again while closing: it stays open.
    host_.sequencer.Stop("CloseFullLeaderboardsOrder");
    Show(leaderboardScreen, true);
    host::SetAnimState(leaderboardScreen, 0);
    // A stored name of one character opens the Hiscore view. Otherwise the view picked last comes
    // back, and its board is loaded afresh.
    SelectView(fullLeaderboardViewSelected.size() == 1 ? "Hiscore" : fullLeaderboardViewSelected);
}

void SocialManager::SelectViewHiscores() { SelectView("Hiscore"); }
void SocialManager::SelectViewLevels() { SelectView("Level"); }
void SocialManager::SelectViewShots() { SelectView("Shots"); }

// An unknown type returns before anything changes, so the tab, the remembered view and the rows on
// screen stay as they were.
void SocialManager::SelectView(const std::string& type) {
    const int tab = type == "Hiscore" ? 1 : type == "Level" ? 2 : type == "Shots" ? 3 : 0;
    if (tab == 0) return;
    host::SetAnimState(titlesAnimator, tab);
    fullLeaderboardViewSelected = type;
    LoadFullLeaderboard(type);
}

// The closing animation starts now and the screen is hidden half a second later. Both this and
// OpenFullLeaderboards use the same sequence name, which is how a reopening cancels the pending
// hide.
void SocialManager::CloseFullLeaderboards() {
    host::SetAnimState(leaderboardScreen, 1);
    host_.sequencer.Start("CloseFullLeaderboardsOrder", CloseFullLeaderboardsOrder());
}

host::Sequence SocialManager::CloseFullLeaderboardsOrder() {
    co_await host::WaitSeconds{0.5f};
    Show(leaderboardScreen, false);
}

void SocialManager::LoadFullLeaderboard(const std::string& type) {
    const std::string board = BoardId(type);
    // This test comes before the clearing below, so a type without a board leaves the old scores
    // standing instead of rows that wait for an answer.
    if (!IsSignedIn() || board.empty()) return;
    for (const HiscoreElement& row : fullRows_) row.IsLoading();
    ShowSymbol("", leaderboardMyScoreHiscore, leaderboardMyScoreLevel, leaderboardMyScoreShots);
    Show(leaderboardMyScoreLoading, true);
    SetText(leaderboardMyScoreText, "");
    SetText(leaderboardMyNameText, "");
    DisplayLeaderboards(board, fullScoresListHolder, kFullRows);
}

void SocialManager::DisplayLeaderboards(const std::string& leaderboardId, SceneObject* listHolder, int scoresAmount) {
    if (!IsSignedIn()) return;
    // Only the latest load fills the screen: a view switched while loading is not overwritten.
    const uint64_t ticket = ++loadTicket_;
    // A request outside 0 to kMaxPage is brought to the nearer end.
    const int count = std::clamp(scoresAmount, 0, host::GamesService::kMaxPage);
    host::GamesService& games = *host_.services.games;
    // The two answers may come in either order and both carry this load's ticket. The rows are
    // looked up when the answer arrives, not when it is asked for.
    games.LoadTopScores(leaderboardId, count,
                        [this, ticket, leaderboardId, listHolder](bool loaded, std::vector<host::ScoreEntry> scores) {
                            ShowTop(ticket, leaderboardId, Rows(listHolder), loaded, scores);
                        });
    games.LoadPlayerScore(leaderboardId, [this, ticket, leaderboardId](bool loaded, std::optional<host::ScoreEntry> own) {
        ShowOwn(ticket, leaderboardId, loaded, own);
    });
}

void SocialManager::ShowTop(uint64_t ticket, const std::string& board, const std::vector<HiscoreElement>& rows,
                            bool loaded, const std::vector<host::ScoreEntry>& scores) {
    // The views share one set of rows: if load 5 has begun, the answer to load 4 must not touch
    // them.
    if (ticket != loadTicket_) return;
    if (!loaded) {
        // Nothing came: empty rows, no marker turning for ever.
        for (const HiscoreElement& row : rows) row.Loaded();
        return;
    }
    // More scores than rows: the rest are skipped; fewer: the other rows stay loading, unseen,
    // so a short board is not followed by a column of markers.
    for (size_t a = scores.size(); a < rows.size(); ++a)
        if (rows[a].rowObject) rows[a].rowObject->groupAlpha = 0.0f;
    for (size_t a = 0; a < scores.size() && a < rows.size(); ++a) {
        const HiscoreElement& row = rows[a];
        // Whatever the service let through, a row shows a short printable name.
        SetText(row.posAndScoreText, std::to_string(a + 1) + ". " + host::CleanName(scores[a].userName));
        SetText(row.scoreText, std::to_string(scores[a].value));
        row.Loaded();
        if (row.posAndScoreText) row.posAndScoreText->color = RankColor(a);
        if (row.scoreText) row.scoreText->color = RankColor(a);
        ShowSymbol(board, row.hiscoreSymbol, row.levelSymbol, row.shotsSymbol);
        const bool watch = OffersRuns(board) && !scores[a].userId.empty();
        // Set both ways because rows are reused: one that offered a run on the hiscore board must
        // lose its button on the level board.
        Show(row.watchButton, watch);
        if (!watch || !row.watchButton) continue;
        Show(row.hiscoreSymbol, false);  // the word takes the symbol's place
        // An earlier fetch may have left "..." or "no run" on the button.
        SetText(row.watchButton->Child(0), "watch");
        // The handler keeps its own copies of the row and the user id, because the score list is
        // gone by the time of a click.
        row.watchButton->onClick = [this, row, id = scores[a].userId] { WatchBestRun(id, row); };
    }
}

// A run needs one service to fetch it and another to play it; lacking either, no row gets a
// button.
bool SocialManager::OffersRuns(const std::string& board) const {
    return board == GPGSIds::leaderboard_hiscores_v2 && host_.services.replays && host_.services.viewer;
}

void SocialManager::WatchBestRun(const std::string& userId, const HiscoreElement& row) {
    // One flag serves the whole list, so a click on another row is ignored until the current fetch
    // answers.
    if (fetchingRun_ || !host_.services.replays) return;
    fetchingRun_ = true;
    SetText(row.watchButton ? row.watchButton->Child(0) : nullptr, "...");
    host_.services.replays->LoadBestRun(userId, [this, row](bool loaded, std::string replay) {
        fetchingRun_ = false;
        // The label is settled before the test for an open screen, so the button does not keep
        // "..." when the answer comes after closing.
        SetText(row.watchButton ? row.watchButton->Child(0) : nullptr, loaded && !replay.empty() ? "watch" : "no run");
        // Closed (or closing) meanwhile: the player has moved on.
        const bool open = leaderboardScreen && leaderboardScreen->ActiveSelf() &&
                          !(leaderboardScreen->animator && leaderboardScreen->animator->state == 1);
        if (!loaded || replay.empty() || !open) return;
        if (host_.services.viewer) host_.services.viewer->Watch(std::move(replay));
    });
}

void SocialManager::ShowOwn(uint64_t ticket, const std::string& board, bool loaded,
                            const std::optional<host::ScoreEntry>& own) {
    if (ticket != loadTicket_) return;
    // The marker goes on failure too, since no further answer will come for this ticket.
    Show(leaderboardMyScoreLoading, false);
    if (!loaded) return;  // the line stays empty
    ShowSymbol(board, leaderboardMyScoreHiscore, leaderboardMyScoreLevel, leaderboardMyScoreShots);
    // A player without a score on the board is unranked there.
    SetText(leaderboardMyScoreText, own ? std::to_string(own->value) : "-");
    // Rank 7 reads "7. Me", rank 2400 reads ">1k Me", and no score reads "- Me".
    SetText(leaderboardMyNameText, (own ? RankText(own->rank) : std::string("-")) + " Me");
}

// A board that matches none of the three ids hides all the symbols given.
void SocialManager::ShowSymbol(const std::string& board, SceneObject* hiscore, SceneObject* level, SceneObject* shots) {
    Show(hiscore, board == GPGSIds::leaderboard_hiscores_v2);
    Show(level, board == GPGSIds::leaderboard_top_level);
    Show(shots, board == GPGSIds::leaderboard_most_shots);
}

// Takes the row's index, not the printed place: index 0, printed as "1.", is gold.
host::Color SocialManager::RankColor(size_t position) const {
    switch (position) {
        case 0: return scoreGoldColor;
        case 1: return scoreSilverColor;
        case 2: return scoreBronzeColor;
        default: return scoreNormalColor;
    }
}

// Ranks are exact up to 999 and then fall into bands named by their lower end: 1000 gives ">1k"
// and 7500 gives ">5k". The tests must stay in rising order, as the first that fits decides.
std::string SocialManager::RankText(int64_t rank) {
    if (rank < 1) return "-";  // a service that could not rank the player
    if (rank < 1000) return std::to_string(rank) + ".";
    if (rank < 5000) return ">1k";
    if (rank < 10000) return ">5k";
    if (rank < 100000) return ">10k";
    if (rank < 1000000) return ">100k";
    return ">1M";
}
