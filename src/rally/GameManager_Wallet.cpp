// The amounts on screen: the top bar shows the economy (progress::TopBar), the menu the hiscore
// and the lives.
#include <utility>

#include "host/SceneEdits.h"
#include "progress/DataManager.h"
#include "rally/GameManager.h"

using rally::state;

void GameManager::UpdateAmountText(const std::string& type) {
    static constexpr std::pair<const char*, Amount> kNames[] = {
        {"Experience", Amount::Experience}, {"Currency", Amount::Currency},
        {"SpecialCurrency", Amount::SpecialCurrency}, {"Hiscore", Amount::Hiscore}, {"Lives", Amount::Lives}};
    for (const auto& [name, amount] : kNames)
        if (type == name) ShowAmount(amount);
}

void GameManager::ShowAmount(Amount amount) {
    switch (amount) {
        case Amount::Experience: topBar.ShowExperience(state.playerLevel); break;
        case Amount::Currency: topBar.ShowCoins(); break;
        case Amount::SpecialCurrency: topBar.ShowDiamonds(); break;
        case Amount::Hiscore:
            host::SetText(menuView.menuHiscoreText, std::to_string(host_.prefs.GetInt(DataManager::hiscorePref)));
            break;
        case Amount::Lives:
            host::SetText(menuView.menuLivesText, std::to_string(state.lives) + "/" + std::to_string(state.maxLives));
            break;
    }
}
