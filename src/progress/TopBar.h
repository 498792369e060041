#pragma once
#include "host/Host.h"
#include "host/ShownText.h"
#include "progress/Economy.h"

namespace progress {

// The bar over the menu and the end screen: wallet, level and experience, and their pops.
struct TopBarView {
    host::SceneObject* topBarAnimator = nullptr;
    host::SceneObject* currencyAmountText = nullptr;
    host::SceneObject* specialCurrencyAmountText = nullptr;
    host::SceneObject* coinAddAnimsHolder = nullptr;
    host::SceneObject* diamondAddAnimsHolder = nullptr;
    host::SceneObject* playerLevelText = nullptr;
    host::SceneObject* experienceAmountText = nullptr;
    host::SceneObject* experienceBar = nullptr;
    host::SceneObject* xpAddObjectsHolder = nullptr;
    host::SceneObject* xpMultiplierText = nullptr;

    void Register(host::Registrar& r);
};

// What the top bar shows of the economy: counts that roll to the amounts, with a sound and a pop
// for each step, the level, the experience bar and the multiplier.
class TopBar {
public:
    TopBar(host::Host& host, Economy& economy, TopBarView& view) : host_(host), economy_(economy), view_(view) {}

    void PreparePops();  // the coin and diamond pools, from each holder's first child
    void ShowPurse(Currency c);  // the coin or diamond count
    void ShowExperience(int playerLevel);  // "count/next level's need"
    void ShowLevel(int shownLevel);        // "level 07"
    void ShowMultiplier(float multiplier);  // "+20%"; nothing at 1
    void RollCurrencies();                 // one frame of the coin and diamond counts
    void RollExperience(int playerLevel);  // one frame of the experience count
    void StepBar();                        // one frame of the bar's fill
    void PopCoin();
    void PopDiamond();
    void PopExperience();

    // How many pops of each pool show, under the console's names.
    void Register(host::Registrar& r);

private:
    void Pop(host::SceneObject* holder);
    host::Sequence HideAfterHalfASecond(host::SceneObject* pop);

    host::Host& host_;
    Economy& economy_;
    TopBarView& view_;
    host::ShownText coinsText_, diamondsText_, experienceText_;  // rewritten every frame
};

}  // namespace progress
