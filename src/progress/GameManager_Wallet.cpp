// Coins and diamonds: the one change, the one query, the texts and the rolling counters.
#include <algorithm>
#include <cmath>

#include "progress/AudioManager.h"
#include "progress/DataManager.h"
#include "rally/GameManager.h"

namespace {

// Shown numbers round an exact half to the even neighbour. The counters roll toward int amounts,
// so a shown number stays in the int range even when a counter was set far outside it.
std::string Rounded(float value) {
    if (!std::isfinite(value)) return "0";
    // In the default rounding mode 2.5 shows as 2 and 3.5 as 4. The clamp works in double because
    // float cannot hold 2147483647 exactly.
    const double shown = std::clamp(std::nearbyint(static_cast<double>(value)), -2147483648.0, 2147483647.0);
    return std::to_string(static_cast<long long>(shown));
}

void SetText(host::SceneObject* o, const std::string& text) {
    if (o && o->text) o->text->text = text;
}

}  // namespace

// A negative amount spends. Whether there is enough is not checked here, and an unknown type
// changes nothing. The new amount is stored at once because RequestAmount answers from the store,
// not from the fields.
void GameManager::ModifyAmount(const std::string& type, int amount) {
    // The shown number is left alone: it rolls to the new amount.
    if (type == "Currency") {
        currencyAmount = host::SaturatingAdd(currencyAmount, amount);
        host_.prefs.SetInt(DataManager::currencyPref, currencyAmount);
    } else if (type == "SpecialCurrency") {
        specialCurrencyAmount = host::SaturatingAdd(specialCurrencyAmount, amount);
        host_.prefs.SetInt(DataManager::specialCurrencyPref, specialCurrencyAmount);
    }
}

int GameManager::RequestAmount(const std::string& type) const {
    if (type == "Currency") return host_.prefs.GetInt(DataManager::currencyPref);
    if (type == "SpecialCurrency") return host_.prefs.GetInt(DataManager::specialCurrencyPref);
    return 0;
}

void GameManager::UpdateAmountText(const std::string& type) {
    if (type == "Experience") {
        // The text shows progress toward the next level: at playerLevel 3 the threshold is
        // levelRequirements[4]. The sum is made in long long so the largest int cannot overflow,
        // and the index is held between the first and last entries, so the top level keeps showing
        // the last threshold.
        const size_t next = std::clamp<size_t>(static_cast<size_t>(std::max(playerLevel + 1LL, 0LL)), 0,
                                               levelRequirements.empty() ? 0 : levelRequirements.size() - 1);
        const int threshold = levelRequirements.empty() ? 0 : levelRequirements[next];
        SetText(experienceAmountText, Rounded(experienceVisual) + "/" + std::to_string(threshold));
    } else if (type == "Currency") {
        SetText(currencyAmountText, Rounded(currencyVisualAmount));
    } else if (type == "SpecialCurrency") {
        SetText(specialCurrencyAmountText, Rounded(specialCurrencyVisualAmount));
    } else if (type == "Hiscore") {
        SetText(menuHiscoreText, std::to_string(host_.prefs.GetInt(DataManager::hiscorePref)));
    } else if (type == "Lives") {
        SetText(menuLivesText, std::to_string(lives) + "/" + std::to_string(maxLives));
    }
}

namespace {

// The references let Roll write straight into the GameManager's own fields, while the target is
// only read. It is built for a single call and not kept.
struct RollingCounter {
    float& shown;
    int target;
    float& soundCooldown;
};

// Moves the shown number on; true when it grew and a tick may sound.
bool Roll(const RollingCounter& c, float dt) {
    // Rounded values are compared before and after, so a tick needs a change in the number the
    // player sees, not just in its fraction.
    const float before = std::nearbyint(c.shown);
    // Each call closes 14.112% of the remaining gap, fast at first and then slower. From 0 toward
    // 100 the counter reaches about 14.1, then about 26.2.
    c.shown += (static_cast<float>(c.target) - c.shown) * 0.14112f;
    const float after = std::nearbyint(c.shown);
    if (c.soundCooldown > 0.0f) c.soundCooldown -= dt;
    // A falling number makes no sound, and a rising one ticks again only once the 0.05 s cooldown
    // has run out.
    if (before < after && c.soundCooldown <= 0.0f) {
        c.soundCooldown = 0.05f;
        return true;
    }
    return false;
}

}  // namespace

void GameManager::UpdateCurrencyVisuals() {
    AudioManager& audio = *AudioManager::instance;
    const float dt = host_.time.deltaTime;
    if (Roll({currencyVisualAmount, currencyAmount, timeSinceLastCurrencyVisualSound}, dt)) {
        audio.PlayRequestedClip(audio.coinAdd, 1.0f);
        AddCoinsAnim();
    }
    UpdateAmountText("Currency");
    if (Roll({specialCurrencyVisualAmount, specialCurrencyAmount, timeSinceLastSpecialCurrencyVisualSound}, dt)) {
        audio.PlayRequestedClip(audio.diamondAdd, 1.0f);
        AddDiamondsAnim();
    }
    UpdateAmountText("SpecialCurrency");
}

void GameManager::UpdateExperienceVisual() {
    // While the flag is off the shown experience, its text and its sound cooldown all stand still,
    // and the gap is rolled through once it is set.
    if (!updateExperienceVisual) return;
    if (Roll({experienceVisual, experience, timeSinceLastXpVisualSound}, host_.time.deltaTime)) {
        AddXpAnimations();
        AudioManager& audio = *AudioManager::instance;
        audio.PlayRequestedClip(audio.xpAdd, 1.0f);
    }
    UpdateAmountText("Experience");
}

// ---- Pops ----

void GameManager::PreparePopPool(host::SceneObject* holder) {
    if (!holder || holder->Children().empty()) return;
    host::SceneObject* first = holder->Children().front();
    // The first child serves as the template and is hidden before it is copied, since FirstHidden
    // takes a hidden child to be free. It stays in the pool beside its ten copies.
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
    // With every pop in use the new one is simply dropped; the pool does not grow.
    if (!pop) return;
    pop->SetActive(true);
    const int n = host.random.Range(1, 4);
    if (pop->animator) pop->animator->Play("AddAnim" + std::to_string(n));
    host.sequencer.Start("DisableAddAnim", gm.DisableAddAnim(pop));
}

void GameManager::AddCoinsAnim() { PlayPop(host_, coinAddAnimsHolder, *this); }
void GameManager::AddDiamondsAnim() { PlayPop(host_, diamondAddAnimsHolder, *this); }

host::Sequence GameManager::DisableAddAnim(host::SceneObject* objecti) {
    co_await host::WaitSeconds{0.5f};
    // Hiding the pop is also what returns it to the pool for PlayPop to use again.
    if (objecti) objecti->SetActive(false);
}
