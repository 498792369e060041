// The amounts on screen: the top bar shows the economy (progress::TopBar), the menu the hiscore
// and the lives.
#include <optional>

#include "host/SceneEdits.h"
#include "progress/DataManager.h"
#include "rally/GameManager.h"

using rally::state;

void GameManager::UpdateAmountText(const std::string& type) {
    if (type == "Experience") topBar.ShowExperience(state.playerLevel);
    else if (const std::optional<progress::Currency> c = progress::ParseCurrency(type)) topBar.ShowPurse(*c);
    else if (type == "Hiscore") ShowAmount(Amount::Hiscore);
    else if (type == "Lives") ShowAmount(Amount::Lives);
}

void GameManager::ShowAmount(Amount amount) {
    switch (amount) {
        case Amount::Hiscore:
            host::SetText(menuView.menuHiscoreText, std::to_string(host_.prefs.GetInt(DataManager::hiscorePref)));
            break;
        case Amount::Lives:
            host::SetText(menuView.menuLivesText, std::to_string(state.lives) + "/" + std::to_string(state.maxLives));
            break;
    }
}
