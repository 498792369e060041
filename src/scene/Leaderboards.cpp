// The leaderboard screen (three views of a board's top 25 and the player's own line), its menu
// control, and the end screen's row list. Each list holder's first child is the row its
// controller copies into the rest of the list.
#include "progress/SocialManager.h"
#include "rally/GameState.h"
#include "rally/ScreenViews.h"
#include "scene/Palette.h"
#include "scene/SceneBuilder.h"

namespace scene {

using host::SceneObject;
using host::Vec2;
using namespace anchor;

namespace {

constexpr float kRowWidth = 500.0f;
constexpr float kRowHeight = 20.0f;
// Two more than the row height, which leaves a gap of 2 between rows. 25 rows take 550, so a list
// starting 140 below the top of the 820 panel ends 130 above its bottom, just over the player's
// own line, whose top is at 120. A larger step or more rows would run into it.
constexpr float kRowStep = 22.0f;

// A text drawn from the left or right edge of a box of the given width.
SceneObject* MakeEdgeText(host::Host& host, const std::string& name, SceneObject* parent, Vec2 at, Vec2 pos,
                          float width, host::Text::Align align, float fontSize, host::Color color) {
    // The position is the centre of the box, not the edge the text starts from: 160 from the left
    // with a width of 300 gives a box from 10 to 310.
    SceneObject* t = MakeText(host, name, parent, at, pos, "", fontSize, color);
    t->text->align = align;
    t->rect->size = {width, fontSize * 1.2f};
    return t;
}

// The board's symbols, one shown at a time, at the right end of a line.
void MakeSymbols(host::Host& host, const std::string& name, SceneObject* line, float size, SceneObject*& hiscore,
                 SceneObject*& level, SceneObject*& shots) {
    // Keeps a margin of 6 at the right end: size 16 gives a centre at -14, so the symbol covers 6
    // to 22 from the edge.
    const Vec2 at{-size * 0.5f - 6.0f, 0.0f};
    hiscore = MakePanel(host, name + "Hiscore", line, kRight, at, {size, size * 0.7f}, palette::kGold, "crown");
    level = MakePanel(host, name + "Level", line, kRight, at, {size, size}, palette::kXp, "icon-level");
    shots = MakePanel(host, name + "Shots", line, kRight, at, {size * 0.8f, size * 0.8f}, palette::kBall, "circle");
    // The three share one centre and would be drawn over each other, so all start hidden until one
    // is chosen.
    for (SceneObject* s : {hiscore, level, shots}) s->SetActive(false);
}

// One row: rank and name on the left, the score and the board's symbol on the right.
HiscoreElement MakeRow(host::Host& host, const std::string& name, SceneObject* holder) {
    // The element only gathers pointers; the objects themselves hang under the holder.
    HiscoreElement e;
    // Half a row height down from the top anchor puts the row's upper edge level with the
    // holder's.
    SceneObject* row = MakePanel(host, name, holder, kTop, {0.0f, -kRowHeight * 0.5f}, {kRowWidth, kRowHeight},
                                 palette::kPanelLight.WithAlpha(0.55f));
    e.rowObject = row;
    e.posAndScoreText = MakeEdgeText(host, name + "Name", row, kLeft, {160.0f, 0.0f}, 300.0f, host::Text::Align::Left,
                                     15.0f, palette::kText);
    // Covers 40 to 180 from the right edge, which is 320 to 460 from the left: 10 past the end of
    // the name box and clear of the symbol.
    e.scoreText = MakeEdgeText(host, name + "Score", row, kRight, {-110.0f, 0.0f}, 140.0f, host::Text::Align::Right,
                               15.0f, palette::kText);
    // Left active, so a fresh row shows the dots until they are turned off.
    e.loadingScoresHolder = MakeText(host, name + "Loading", row, kCenter, {}, "...", 15.0f, palette::kTextDim);
    MakeSymbols(host, name + "Symbol", row, 16.0f, e.hiscoreSymbol, e.levelSymbol, e.shotsSymbol);
    return e;
}

void BuildTabs(host::Host& host, SocialManager& social, SceneObject* panel) {
    SceneObject* titles = MakeUi(host, "LeaderboardTitles", panel, kTop, {0.0f, -100.0f}, {520.0f, 56.0f});
    AddAnimator(titles, 1);  // 1 best score, 2 level, 3 shots
    social.titlesAnimator = titles;
    MakePanel(host, "LeaderboardTabMarker", titles, kBottom, {0.0f, 2.0f}, {150.0f, 5.0f}, palette::kGold);
    // Pairs each tab with the SocialManager method it calls, in the same order as the animator
    // states above. Tabs 150 wide at a step of 170 leave gaps of 20 and fit the 520 strip.
    struct Tab { const char* name; const char* label; float x; void (SocialManager::*select)(); };
    const Tab tabs[] = {{"LeaderboardTabHiscore", "BEST", -170.0f, &SocialManager::SelectViewHiscores},
                        {"LeaderboardTabLevel", "LEVEL", 0.0f, &SocialManager::SelectViewLevels},
                        {"LeaderboardTabShots", "SHOTS", 170.0f, &SocialManager::SelectViewShots}};
    for (const Tab& t : tabs) {
        SceneObject* b = MakeButton(host, t.name, titles, kCenter, {t.x, 4.0f}, {150.0f, 44.0f}, t.label,
                                    palette::kPanelLight);
        // The method pointer is copied into the lambda because the table is local and gone once
        // this function returns; social is held by reference and must outlive the buttons.
        b->onClick = [&social, select = t.select] { (social.*select)(); };
    }
}

// Uses the same columns as a list row, so names and scores line up with the list above, but in
// larger type and with its parts stored straight in SocialManager instead of a HiscoreElement.
void BuildOwnLine(host::Host& host, SocialManager& social, SceneObject* panel) {
    SceneObject* line = MakePanel(host, "LeaderboardMyLine", panel, kBottom, {0.0f, 100.0f}, {kRowWidth, 40.0f},
                                  palette::kButton.WithAlpha(0.35f));
    social.leaderboardMyNameText = MakeEdgeText(host, "LeaderboardMyName", line, kLeft, {160.0f, 0.0f}, 300.0f,
                                                host::Text::Align::Left, 22.0f, palette::kText);
    social.leaderboardMyScoreText = MakeEdgeText(host, "LeaderboardMyScore", line, kRight, {-110.0f, 0.0f}, 140.0f,
                                                 host::Text::Align::Right, 22.0f, palette::kText);
    social.leaderboardMyScoreLoading = MakeText(host, "LeaderboardMyLoading", line, kCenter, {}, "...", 22.0f,
                                                palette::kTextDim);
    MakeSymbols(host, "LeaderboardMySymbol", line, 24.0f, social.leaderboardMyScoreHiscore,
                social.leaderboardMyScoreLevel, social.leaderboardMyScoreShots);
}

// Builds the screen hidden and gives the controller its list holder, template row and row step,
// from which the rest of the list is made.
void BuildLeaderboardScreen(host::Host& host, SocialManager& social) {
    SceneObject* screen = MakeUi(host, "LeaderboardScreen", nullptr, kCenter, {}, {800.0f, 1000.0f});
    screen->sortOrder = layer::kLeaderboards;
    AddAnimator(screen);  // 0 shown, 1 closing
    social.leaderboardScreen = screen;
    // Keeps the menu's controls behind it out of reach.
    SceneObject* veil = MakePanel(host, "LeaderboardBackdrop", screen, kCenter, {}, {4000.0f, 4000.0f},
                                  palette::kVeil, "veil");
    veil->blocksTouches = true;
    SceneObject* panel = MakePanel(host, "LeaderboardPanel", screen, kCenter, {0.0f, -50.0f}, {560.0f, 820.0f}, palette::kPanel);
    panel->blocksTouches = true;
    MakeText(host, "LeaderboardTitle", panel, kTop, {0.0f, -45.0f}, "LEADERBOARDS", 38.0f)->text->bold = true;
    BuildTabs(host, social, panel);

    SceneObject* list = MakeUi(host, "FullScoresList", panel, kTop, {0.0f, -140.0f},
                               {kRowWidth, kRowStep * SocialManager::kFullRows});
    // With the pivot at the top, the -140 offset places the list's upper edge; with a centred
    // pivot, half the list would rise above that point.
    list->rect->pivot = {0.5f, 1.0f};  // the rows hang down from its top
    social.fullScoresListHolder = list;
    social.fullRowTemplate = MakeRow(host, "LeaderboardRow", list);
    // Negative because y grows upwards: the first row is centred at -10, and one step further is
    // -32.
    social.rowSpacing = {0.0f, -kRowStep};

    BuildOwnLine(host, social, panel);
    SceneObject* close = MakeButton(host, "LeaderboardCloseButton", panel, kBottom, {0.0f, 45.0f}, {200.0f, 56.0f},
                                    "CLOSE", palette::kButtonAlt);
    close->onClick = [&social] { social.CloseFullLeaderboards(); };
    screen->SetActive(false);
}

// The end screen keeps a short list of its own; nothing fills it, so it stays out of sight.
void BuildEndScreenList(host::Host& host, rally::Views& views, SocialManager& social) {
    // No view field holds the panel itself, so it is reached through the crown. Without a crown
    // the list hangs on the end screen instead.
    SceneObject* panel = views.endScreenView.endScreenCrown ? views.endScreenView.endScreenCrown->Parent() : views.endScreenView.endScreen;
    SceneObject* list = MakeUi(host, "EndScreenHiscoresList", panel, kCenter, {},
                               {kRowWidth, kRowStep * SocialManager::kEndScreenRows});
    social.endScreenHiscoresLeaderboardListHolder = list;
    social.endScreenRowTemplate = MakeRow(host, "EndScreenHiscoreRow", list);
    list->SetActive(false);
}

void BuildMenuControl(host::Host& host, rally::Views& views, SocialManager& social) {
    // Without a menu there is nothing to attach to, so the button is left out and the rest of the
    // leaderboards still work.
    if (!views.menuView.menuScreen) return;
    // Shares PLAY's height and baseline. PLAY ends at 140 and this button, 110 wide at 205, starts
    // at 150, leaving a gap of 10.
    SceneObject* open = MakeButton(host, "LeaderboardButton", views.menuView.menuScreen, kBottom, {205.0f, 115.0f},
                                   {110.0f, 100.0f}, "", palette::kButtonAlt);
    MakePanel(host, "LeaderboardButtonIcon", open, kCenter, {0.0f, 12.0f}, {48.0f, 34.0f}, palette::kText, "crown");
    MakeText(host, "LeaderboardButtonLabel", open, kBottom, {0.0f, 20.0f}, "boards", 18.0f)->text->bold = true;
    // Tested at each click, so the boards cannot be opened from here while a game is running.
    open->onClick = [&social] { if (!rally::state.gameOn) social.OpenFullLeaderboards(); };
}

}  // namespace

// Needs the views already filled in by the canvas build: the last two calls attach to its screens,
// while the first makes a root of its own.
void BuildLeaderboards(host::Host& host, const Controllers& c) {
    BuildLeaderboardScreen(host, c.social);
    BuildEndScreenList(host, c.views, c.social);
    BuildMenuControl(host, c.views, c.social);
}

}  // namespace scene
