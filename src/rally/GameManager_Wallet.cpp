// Coins and diamonds on screen: the texts and the rolling counters; the rules are progress::Wallet.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "host/SceneEdits.h"
#include "progress/AudioManager.h"
#include "progress/DataManager.h"
#include "rally/GameManager.h"

using rally::state;

using host::SetText;

namespace {

// Shown numbers round an exact half to the even neighbour.
// The counters roll toward int amounts, so a shown number stays in the int range even when a
// counter was set far outside it.
std::string Rounded(float value) {
    if (!std::isfinite(value)) return "0";
    const double shown = std::clamp(std::nearbyint(static_cast<double>(value)), -2147483648.0, 2147483647.0);
    return std::to_string(static_cast<long long>(shown));
}

}  // namespace

void GameManager::UpdateAmountText(const std::string& type) {
    static constexpr std::pair<const char*, Amount> kNames[] = {
        {"Experience", Amount::Experience}, {"Currency", Amount::Currency},
        {"SpecialCurrency", Amount::SpecialCurrency}, {"Hiscore", Amount::Hiscore}, {"Lives", Amount::Lives}};
    for (const auto& [name, amount] : kNames)
        if (type == name) ShowAmount(amount);
}

void GameManager::ShowAmount(Amount amount) {
    switch (amount) {
        case Amount::Experience:
        {
            // A level already reached while its count still rolls up: the count starts at that
            // level's floor, so the level, the count and the bar never disagree.
            const float floor = static_cast<float>(economy_.xp.LevelFloor(state.playerLevel));
            SetText(topBarView.experienceAmountText,
                    Rounded(std::max(economy_.xp.shown.shown, floor)) + "/" + std::to_string(economy_.xp.NextThreshold(state.playerLevel)));
            break;
        }
        case Amount::Currency: SetText(topBarView.currencyAmountText, Rounded(economy_.wallet.coins.shown.shown)); break;
        case Amount::SpecialCurrency: SetText(topBarView.specialCurrencyAmountText, Rounded(economy_.wallet.diamonds.shown.shown)); break;
        case Amount::Hiscore: SetText(menuView.menuHiscoreText, std::to_string(host_.prefs.GetInt(DataManager::hiscorePref))); break;
        case Amount::Lives: SetText(menuView.menuLivesText, std::to_string(state.lives) + "/" + std::to_string(state.maxLives)); break;
    }
}

void GameManager::UpdateCurrencyVisuals() {
    AudioManager& audio = *AudioManager::instance;
    const float dt = host_.time.deltaTime;
    if (economy_.wallet.coins.shown.Roll(economy_.wallet.coins.amount, dt)) {
        audio.PlayRequestedClip(audio.coinAdd, 1.0f);
        AddCoinsAnim();
    }
    ShowAmount(Amount::Currency);
    if (economy_.wallet.diamonds.shown.Roll(economy_.wallet.diamonds.amount, dt)) {
        audio.PlayRequestedClip(audio.diamondAdd, 1.0f);
        AddDiamondsAnim();
    }
    ShowAmount(Amount::SpecialCurrency);
}

void GameManager::UpdateExperienceVisual() {
    if (!updateExperienceVisual) return;
    if (economy_.xp.shown.Roll(economy_.xp.amount, host_.time.deltaTime)) {
        AddXpAnimations();
        AudioManager& audio = *AudioManager::instance;
        audio.PlayRequestedClip(audio.xpAdd, 1.0f);
    }
    ShowAmount(Amount::Experience);
}

// ---- Pops ----

void GameManager::PreparePopPool(host::SceneObject* holder) {
    if (!holder || holder->Children().empty()) return;
    host::SceneObject* first = holder->Children().front();
    first->SetActive(false);
    for (int k = 0; k < 10; ++k) host_.scene.Instantiate(*first, holder);
}

static host::SceneObject* FirstHidden(const host::SceneObject* holder) {
    if (!holder) return nullptr;
    for (host::SceneObject* child : holder->Children())
        if (!child->ActiveSelf()) return child;
    return nullptr;
}

static void PlayPop(host::Host& host, host::SceneObject* holder, GameManager& gm) {
    host::SceneObject* pop = FirstHidden(holder);
    if (!pop) return;
    pop->SetActive(true);
    const int n = host.random.Range(1, 4);
    if (pop->animator) pop->animator->Play("AddAnim" + std::to_string(n));
    host.sequencer.Start("DisableAddAnim", gm.DisableAddAnim(pop));
}

void GameManager::AddCoinsAnim() { PlayPop(host_, topBarView.coinAddAnimsHolder, *this); }
void GameManager::AddDiamondsAnim() { PlayPop(host_, topBarView.diamondAddAnimsHolder, *this); }

host::Sequence GameManager::DisableAddAnim(host::SceneObject* objecti) {
    co_await host::WaitSeconds{0.5f};
    if (objecti) objecti->SetActive(false);
}
