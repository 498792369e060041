/*
 * Advances the shown coin, diamond and experience counts toward the economy's amounts and draws
 * them on the bar. When a count's Roll returns true, a sound plays and a hidden object from that
 * count's pool pops up for half a second; the text is then drawn whether or not there was a step.
 * The economy holds both the amounts and the shown numbers, so this code keeps no count of its
 * own. PreparePops should run once before the rolling starts, and the rolling needs a living
 * AudioManager.
 */
#include "progress/TopBar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "host/SceneEdits.h"
#include "progress/AudioManager.h"

namespace progress {

namespace {

// Shown numbers round an exact half to the even neighbour.
// The counters roll toward int amounts, so a shown number stays in the int range even when a
// counter was set far outside it.
int32_t Rounded(float value) {
    // Converting NaN or an infinity to an integer is undefined, so they are shown as 0.
    if (!std::isfinite(value)) return 0;
    // The clamp works in double because float cannot hold 2147483647: the nearest float is
    // 2147483648, one too many for the cast.
    return static_cast<int32_t>(std::clamp(std::nearbyint(static_cast<double>(value)), -2147483648.0, 2147483647.0));
}

// A hidden child is a free pop. Null means there is no holder or every pop is in use.
host::SceneObject* FirstHidden(const host::SceneObject* holder) {
    if (!holder) return nullptr;
    for (host::SceneObject* child : holder->Children())
        if (!child->ActiveSelf()) return child;
    return nullptr;
}

// How many pops of a pool are showing (a console view; pools have no count of their own).
int ShowingChildren(const host::SceneObject* holder) {
    int n = 0;
    if (holder)
        for (const host::SceneObject* child : holder->Children()) n += child->ActiveSelf();
    return n;
}

}  // namespace

void TopBarView::Register(host::Registrar& r) {
    TR_FIELDS(r, topBarAnimator, currencyAmountText, specialCurrencyAmountText, coinAddAnimsHolder);
    TR_FIELDS(r, diamondAddAnimsHolder, playerLevelText, experienceAmountText, experienceBar);
    TR_FIELDS(r, xpAddObjectsHolder, xpMultiplierText);
}

void TopBar::Register(host::Registrar& r) {
    // The holder is read at each query, so one assigned to the view after registration is still
    // counted.
    r.Field("coinPopsShowing", [this] { return host::Value(ShowingChildren(view_.coinAddAnimsHolder)); });
    r.Field("diamondPopsShowing", [this] { return host::Value(ShowingChildren(view_.diamondAddAnimsHolder)); });
    r.Field("xpPopsShowing", [this] { return host::Value(ShowingChildren(view_.xpAddObjectsHolder)); });
}

// Ten copies join the holder's first child, which gives at least eleven pops. A second call would
// add ten more. The experience pool is not filled here; PopExperience uses the children its holder
// already has.
void TopBar::PreparePops() {
    for (host::SceneObject* holder : {view_.coinAddAnimsHolder, view_.diamondAddAnimsHolder}) {
        if (!holder || holder->Children().empty()) continue;
        host::SceneObject* first = holder->Children().front();
        first->SetActive(false);
        for (int k = 0; k < 10; ++k) host_.scene.Instantiate(*first, holder);
    }
}

void TopBar::ShowPurse(Currency c) {
    const bool coins = c == Currency::Coins;
    const int32_t shown = Rounded(economy_.wallet.Of(c).shown.shown);
    (coins ? coinsText_ : diamondsText_).Show(coins ? view_.currencyAmountText : view_.specialCurrencyAmountText, shown,
                                              [shown] { return std::to_string(shown); });
}

void TopBar::ShowExperience(int playerLevel) {
    // A level already reached while its count still rolls up: the count starts at that level's
    // floor, so the level, the count and the bar never disagree.
    const Experience& xp = economy_.xp;
    const float floor = static_cast<float>(xp.LevelFloor(playerLevel));
    const int32_t count = Rounded(std::max(xp.shown.shown, floor));
    const int need = xp.NextThreshold(playerLevel);
    // The count fills the upper 32 bits and the need the lower 32, so two different pairs cannot
    // share a key. Going through uint32_t keeps a negative need from spreading its sign bits over
    // the count.
    const int64_t key = static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(count)) << 32 | static_cast<uint32_t>(need));
    experienceText_.Show(view_.experienceAmountText, key, [count, need] {
        std::string text = std::to_string(count);
        text += '/';
        text += std::to_string(need);
        return text;
    });
}

void TopBar::ShowLevel(int shownLevel) {
    host::SetText(view_.playerLevelText, "level " + std::string(shownLevel < 10 ? "0" : "") + std::to_string(shownLevel));
}

void TopBar::ShowMultiplier(float multiplier) {
    if (!view_.xpMultiplierText || !view_.xpMultiplierText->text) return;
    std::string text;
    if (multiplier > 1.0f) {
        text = "+";  // appended piecewise: GCC 12 -O3 warns falsely (-Wrestrict) on "+" + string
        // Rounding matters because 1.15f is slightly below 1.15: the product is about 14.999998,
        // which a plain cast would show as 14.
        text += std::to_string(static_cast<long long>(std::nearbyint((multiplier - 1.0f) * 100.0f)));
        text += "%";
    }
    view_.xpMultiplierText->text->text = text;
}

void TopBar::RollCurrencies() {
    AudioManager& audio = *AudioManager::instance;
    const float dt = host_.time.deltaTime;
    Wallet& wallet = economy_.wallet;
    if (wallet.coins.shown.Roll(wallet.coins.amount, dt)) {
        audio.PlayRequestedClip(audio.coinAdd, 1.0f);
        PopCoin();
    }
    ShowPurse(Currency::Coins);
    if (wallet.diamonds.shown.Roll(wallet.diamonds.amount, dt)) {
        audio.PlayRequestedClip(audio.diamondAdd, 1.0f);
        PopDiamond();
    }
    ShowPurse(Currency::Diamonds);
}

void TopBar::RollExperience(int playerLevel) {
    Experience& xp = economy_.xp;
    if (xp.shown.Roll(xp.amount, host_.time.deltaTime)) {
        PopExperience();
        AudioManager& audio = *AudioManager::instance;
        audio.PlayRequestedClip(audio.xpAdd, 1.0f);
    }
    ShowExperience(playerLevel);
}

void TopBar::StepBar() {
    economy_.xp.StepBar();
    // The economy's bar is stepped even when there is no bar object, since PopExperience takes its
    // position from the same scale.
    if (view_.experienceBar) view_.experienceBar->localScale = {economy_.xp.currentBarScale, 1.0f};
}

void TopBar::Pop(host::SceneObject* holder) {
    host::SceneObject* pop = FirstHidden(holder);
    // With the whole pool showing, this pop is skipped; the sound and the count do not depend on
    // it.
    if (!pop) return;
    pop->SetActive(true);
    const int n = host_.random.Range(1, 4);
    if (pop->animator) pop->animator->Play("AddAnim" + std::to_string(n));
    host_.sequencer.Start("DisableAddAnim", HideAfterHalfASecond(pop));
}

// Hiding the object also returns it to its pool, where the next search for a hidden child can find
// it.
host::Sequence TopBar::HideAfterHalfASecond(host::SceneObject* pop) {
    co_await host::WaitSeconds{0.5f};
    if (pop) pop->SetActive(false);
}

void TopBar::PopCoin() { Pop(view_.coinAddAnimsHolder); }
void TopBar::PopDiamond() { Pop(view_.diamondAddAnimsHolder); }

void TopBar::PopExperience() {
    if (!view_.xpAddObjectsHolder) return;
    for (host::SceneObject* pop : view_.xpAddObjectsHolder->Children()) {
        if (pop->ActiveSelf()) continue;
        pop->SetActive(true);
        // The pop stands at the end of the bar's fill as it is now: a scale of 0.4 puts it at x =
        // 40.
        pop->localPosition = {economy_.xp.currentBarScale * 100.0f, 0.0f};
        if (pop->animator) pop->animator->Play("AddXp");
        host_.sequencer.Start("DisableAfter", HideAfterHalfASecond(pop));
        return;
    }
}

}  // namespace progress
