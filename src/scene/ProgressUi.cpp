// The progress layer on the canvas: the top bar's amounts, level and bar, the lives banner, the
// pops, the clocks on the menu, the play-button colours and the version line.
#include "rally/GameManager.h"
#include "scene/Palette.h"
#include "scene/SceneBuilder.h"

namespace scene {

using host::SceneObject;
using host::Vec2;
using namespace anchor;

// Used for the XP pops, which are all created here. The coin and diamond pools start with one pop
// each, since their controller makes the copies.
static constexpr int kPopsPerPool = 11;

// The first pop of a pool; the controller copies it into the rest at creation.
static SceneObject* MakePopPool(host::Host& host, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 pos,
                                host::Color color, const std::string& icon) {
    // The holder, not the pop, is returned, and the pop is its first child. The name gains
    // "sHolder", so "CoinAddAnim" gives "CoinAddAnimsHolder".
    SceneObject* holder = MakeUi(host, name + "sHolder", parent, anchor, pos, {40.0f, 40.0f});
    SceneObject* pop = MakePanel(host, name, holder, kCenter, {}, {26.0f, 26.0f}, color, icon);
    AddAnimator(pop);  // "AddAnim1" to "AddAnim3" fly it up from the counter
    return holder;
}

// Lives and best score are anchored to the bar's left end, coins and diamonds to its right end, so
// each group keeps its distance from its own edge if the bar's width changes. The strings given
// here are only initial values.
static void BuildAmounts(host::Host& host, GameManager& gm, SceneObject* bar) {
    MakePanel(host, "LivesIcon", bar, kLeft, {32.0f, 12.0f}, {40.0f, 40.0f}, palette::kLife, "icon-life");
    gm.menuView.menuLivesText = MakeText(host, "MenuLivesText", bar, kLeft, {84.0f, 12.0f}, "8/8", 30.0f);
    gm.clocksView.livesTimerTexts = {MakeText(host, "LivesTimerText", bar, kLeft, {80.0f, -26.0f}, "FULL", 20.0f, palette::kTextDim)};

    MakePanel(host, "HiscoreIcon", bar, kLeft, {140.0f, 12.0f}, {34.0f, 28.0f}, palette::kCoin, "crown");
    gm.menuView.menuHiscoreText = MakeText(host, "MenuHiscoreText", bar, kLeft, {184.0f, 12.0f}, "0", 30.0f);
    MakeText(host, "HiscoreLabel", bar, kLeft, {160.0f, -26.0f}, "best", 20.0f, palette::kTextDim);

    // Each count starts beside its icon and may grow to the next one (a five-digit wallet fits).
    constexpr auto kLeftAlign = host::Text::Align::Left;
    // The widths on this side are tight. The coin icon ends at -177, its count runs from -174 to
    // -108, and the diamond icon begins at -105. The diamond count then runs from -68 to -6, just
    // inside the bar's end. Widening a box or moving an icon means working these out again.
    MakePanel(host, "CoinIcon", bar, kRight, {-194.0f, 0.0f}, {34.0f, 34.0f}, palette::kCoin, "icon-Coins");
    gm.topBarView.currencyAmountText =
        BoxText(MakeText(host, "CurrencyAmountText", bar, kRight, {-174.0f, 0.0f}, "0", 30.0f), 66.0f, kLeftAlign);
    // Shares the coin icon's anchor and position, so the pops rise from the icon; move the two
    // together.
    gm.topBarView.coinAddAnimsHolder = MakePopPool(host, "CoinAddAnim", bar, kRight, {-194.0f, 0.0f}, palette::kCoin, "icon-Coins");

    MakePanel(host, "DiamondIcon", bar, kRight, {-88.0f, 0.0f}, {34.0f, 34.0f}, palette::kDiamond, "icon-Diamonds");
    gm.topBarView.specialCurrencyAmountText =
        BoxText(MakeText(host, "SpecialCurrencyAmountText", bar, kRight, {-68.0f, 0.0f}, "0", 30.0f), 62.0f, kLeftAlign);
    gm.topBarView.diamondAddAnimsHolder =
        MakePopPool(host, "DiamondAddAnim", bar, kRight, {-88.0f, 0.0f}, palette::kDiamond, "icon-Diamonds");
}

static void BuildLevelBar(host::Host& host, GameManager& gm, SceneObject* bar) {
    gm.topBarView.playerLevelText = MakeText(host, "PlayerLevelText", bar, kCenter, {0.0f, 24.0f}, "level 01", 26.0f);
    gm.topBarView.playerLevelText->text->bold = true;

    constexpr Vec2 kBarSize{130.0f, 14.0f};
    SceneObject* back = MakePanel(host, "ExperienceBarBack", bar, kCenter, {0.0f, -2.0f}, kBarSize, palette::kPanelLight);
    // Grows from its left end: its horizontal scale is the filled fraction.
    SceneObject* fill = MakePanel(host, "ExperienceBar", back, kLeft, {}, kBarSize, palette::kXp);
    // The rectangle and the image each have a pivot and both must be at the left end, otherwise
    // the bar would grow from its middle. At a scale of 0.5 it covers the left 65 of 130 units.
    fill->rect->pivot = kLeft;
    fill->image->pivot = kLeft;
    // Empty until the controller sets the real fraction.
    fill->localScale = {0.0f, 1.0f};
    gm.topBarView.experienceBar = fill;

    // Pops sit at fraction x 100 within their holder, so the holder is stretched to the bar's length.
    SceneObject* pops = MakeUi(host, "XpAddObjectsHolder", back, kLeft, {}, {100.0f, kBarSize.y});
    pops->rect->pivot = kLeft;
    // The scale is 130 / 100 = 1.3. A pop placed at x 50 for a fraction of 0.5 then lands 65 units
    // along, the middle of the bar. Deriving it from kBarSize keeps this true if the bar's length
    // changes.
    pops->localScale = {kBarSize.x / 100.0f, 1.0f};
    for (int k = 0; k < kPopsPerPool; ++k) {
        // Filled in by hand and given no rectangle, unlike what MakePanel makes, so its place
        // comes from its local position within the holder.
        SceneObject* pop = host.scene.Create("XpAddObject", pops);
        pop->shape = "icon-Xp";
        pop->color = palette::kXp;
        pop->image.emplace();
        pop->image->sprite = pop->shape;
        pop->image->size = {22.0f, 22.0f};
        // 100 / 130 times the holder's 1.3 is 1, so the icon keeps its width of 22. The height
        // needs no correction because the holder is stretched only sideways.
        pop->localScale = {100.0f / kBarSize.x, 1.0f};  // undoes the holder's stretch
        AddAnimator(pop);
        // Inactive pops are invisible until one is needed.
        pop->SetActive(false);
    }
    gm.topBarView.xpAddObjectsHolder = pops;

    gm.topBarView.experienceAmountText = MakeText(host, "ExperienceAmountText", bar, kCenter, {0.0f, -28.0f}, "0/50", 18.0f,
                                       palette::kTextDim);
}

static void BuildLivesBanner(host::Host& host, GameManager& gm) {
    // Has no parent screen, so it does not depend on which screen is active.
    SceneObject* banner = MakeUi(host, "LivesNotification", nullptr, kTop, {0.0f, -160.0f}, {360.0f, 64.0f});
    banner->sortOrder = 10;
    AddAnimator(banner);  // "LifeBanner" slides it in and out again
    gm.clocksView.livesNotification = banner;
    // The colour is read from the game manager at build time, so it must have been set before this
    // runs; a later change there does not reach this panel by itself.
    gm.clocksView.livesNotificationBaseImage = MakePanel(host, "LivesNotificationBase", banner, kCenter, {}, {360.0f, 64.0f},
                                              gm.livesNotificationFullLivesColor);
    gm.clocksView.livesNotificationText = MakeText(host, "LivesNotificationText", banner, kCenter, {}, "", 30.0f);
    gm.clocksView.livesNotificationText->text->bold = true;
    banner->SetActive(false);
}

// Returns the time text, as that is what gets updated. Callers reach the panel through the text's
// Parent() and the label by its name, the clock's name plus "Label", so changing this nesting or
// naming breaks BuildMenuClocks.
static SceneObject* MakeClock(host::Host& host, const std::string& name, SceneObject* parent, Vec2 pos,
                              const std::string& label) {
    SceneObject* panel = MakePanel(host, name, parent, kCenter, pos, {180.0f, 48.0f}, palette::kPanel);
    MakeText(host, name + "Label", panel, kLeft, {58.0f, 0.0f}, label, 19.0f, palette::kTextDim);
    return MakeText(host, name + "Text", panel, kRight, {-34.0f, 0.0f}, "0:00", 22.0f);
}

static void BuildMenuClocks(host::Host& host, GameManager& gm) {
    SceneObject* menu = gm.menuView.menuScreen;
    // Right of the table above the net: clear of the table, its net post and the bench on the left.
    SceneObject* net = MakeClock(host, "SafetyNetTimer", menu, {172.0f, 104.0f}, "safety net");
    gm.clocksView.safetyNetTimerHolder = net->Parent();
    gm.clocksView.safetyNetTimerTexts = {net};
    // Hides the whole panel, so the label and background go along with the time.
    gm.clocksView.safetyNetTimerHolder->SetActive(false);
    SceneObject* gift = MakeClock(host, "FreeGiftTimer", menu, {172.0f, 44.0f}, "free gift in");
    gm.clocksView.freeGiftTimerTexts = {gift};
    // Must be read before the clock text is moved below; after that, its parent is the countdown
    // holder and no longer the panel.
    SceneObject* panel = gift->Parent();
    // Groups the label and the time so that one switch can hide both when the ready text takes
    // their place. It is centred and as large as the panel, so the left and right anchors of the
    // moved texts still give the same positions.
    SceneObject* countdown = MakeUi(host, "FreeGiftCountdown", panel, kCenter, {}, panel->rect->size);
    host.scene.SetParent(panel->FindChild("FreeGiftTimerLabel"), countdown);
    host.scene.SetParent(gift, countdown);
    gm.clocksView.freeGiftCountdown = countdown;
    // A child of the panel and not of the countdown, so hiding the countdown leaves it visible. It
    // starts hidden, with the countdown showing.
    gm.clocksView.freeGiftReadyText = MakeText(host, "FreeGiftReadyText", panel, kCenter, {}, "free gift ready!", 20.0f, palette::kCoin);
    gm.clocksView.freeGiftReadyText->text->bold = true;
    gm.clocksView.freeGiftReadyText->SetActive(false);

    // Centred: a menu wider than a narrow phone would put a corner off the screen.
    gm.menuView.versionText = MakeText(host, "VersionText", menu, kBottom, {0.0f, 24.0f}, "", 18.0f, palette::kTextDim);
}

static void BuildButtonsAndOffers(host::Host& host, GameManager& gm) {
    // Both buttons are looked up by name, so the screens holding them must already be built and
    // the names must match exactly.
    gm.menuView.playButtonImage = host.scene.Find("PlayButton");
    gm.endScreenView.retryButtonImage = host.scene.Find("RetryButton");
    if (gm.endScreenView.retryButtonImage) {
        // The two symbols share one spot on the button, and only one is meant to show. The build
        // leaves the one for available lives visible and hides the other.
        gm.endScreenView.retrySymbolsLives = MakePanel(host, "RetrySymbolsLives", gm.endScreenView.retryButtonImage, kRight, {-30.0f, 0.0f},
                                         {30.0f, 30.0f}, palette::kLife, "icon-life");
        gm.endScreenView.retrySymbolsNoLives = MakePanel(host, "RetrySymbolsNoLives", gm.endScreenView.retryButtonImage, kRight, {-30.0f, 0.0f},
                                           {30.0f, 30.0f}, palette::kTextDim, "icon-life-lost");
        gm.endScreenView.retrySymbolsNoLives->SetActive(false);
    }

    // The end screen's panel holds the score; the coin-ad offer sits in its top-left corner.
    SceneObject* panel = gm.endScreenView.endScreenCrown ? gm.endScreenView.endScreenCrown->Parent() : gm.endScreenView.endScreen;
    // With a crown, its parent is the panel that takes the offer; without one, the offer goes
    // straight on the end screen. At 150 wide and centred on -165, it runs from 240 to 90 units
    // left of the middle.
    SceneObject* offer = MakePanel(host, "EndScreenSpecialOfferHolder", panel, kTop, {-165.0f, -60.0f},
                                   {150.0f, 50.0f}, palette::kButtonAlt, "button");
    gm.endScreenView.endScreenSpecialOfferHolder = offer;
    gm.endScreenView.endScreenSpecialOfferText = MakeText(host, "EndScreenSpecialOfferText", offer, kCenter, {-15.0f, 0.0f}, "+40", 28.0f);
    gm.endScreenView.endScreenSpecialOfferCoinSymbol = MakePanel(host, "EndScreenSpecialOfferCoinSymbol", offer, kCenter,
                                                   {48.4f, -3.1f}, {28.0f, 28.0f}, palette::kCoin, "icon-Coins");
    offer->SetActive(false);

    // Without the XP frame no text is made and xpMultiplierText keeps the value it had.
    if (gm.endScreenView.xpFrameAnimator)
        gm.topBarView.xpMultiplierText = MakeText(host, "XpMultiplierText", gm.endScreenView.xpFrameAnimator, kTop, {0.0f, 18.0f}, "", 22.0f,
                                       palette::kXp);
}

// Adds to screens that already exist: the top bar, with its rectangle, and the menu screen must be
// set in the views first. The bar's background is made before its contents so that it lies behind
// them.
void BuildProgressInterface(host::Host& host, GameManager& gm) {
    SceneObject* bar = gm.topBarView.topBarAnimator;
    MakePanel(host, "TopBarBack", bar, kCenter, {}, bar->rect->size, palette::kPanel);
    BuildAmounts(host, gm, bar);
    BuildLevelBar(host, gm, bar);
    BuildLivesBanner(host, gm);
    BuildMenuClocks(host, gm);
    BuildButtonsAndOffers(host, gm);
}

}  // namespace scene
