// The console's names of the wallet, experience, the life clock and the run's tally.
#include <optional>
#include <string>

#include "progress/Economy.h"

namespace progress {

// All names go under "GameManager", so a rename here breaks scripts that use them.
void Economy::Register(host::Registry& registry) {
    host::Registrar r(registry, "GameManager");
    // Coins and diamonds by the names the console and the store's offers use.
    r.Method("ModifyAmount", [this](std::string type, int amount) {
        // A type that ParseCurrency does not recognise changes nothing and reports no error.
        if (const std::optional<Currency> c = ParseCurrency(type)) wallet.Add(*c, amount);
    });
    // Asks the wallet for its stored figure, while the amount fields below expose the one held in
    // memory.
    r.Method("RequestAmount", [this](std::string type) { return wallet.Stored(type); });
    r.Field("currencyAmount", wallet.coins.amount);
    r.Field("currencyVisualAmount", wallet.coins.shown.shown);
    r.Field("timeSinceLastCurrencyVisualSound", wallet.coins.shown.soundCooldown);
    r.Field("specialCurrencyAmount", wallet.diamonds.amount);
    r.Field("specialCurrencyVisualAmount", wallet.diamonds.shown.shown);
    r.Field("timeSinceLastSpecialCurrencyVisualSound", wallet.diamonds.shown.soundCooldown);

    r.Field("experience", xp.amount);
    r.Field("experienceVisual", xp.shown.shown);
    r.Field("timeSinceLastXpVisualSound", xp.shown.soundCooldown);
    TR_FIELDS(r, xp.levelRequirements);
    // Place sets the old and wanted scales, and StepBar moves the current one toward them, so a
    // value written here lasts only until their next update.
    r.Field("oldExperienceBarScale", xp.oldBarScale);
    r.Field("currentExperienceBarScale", xp.currentBarScale);
    r.Field("wantedExperienceBarScale", xp.wantedBarScale);

    TR_FIELDS(r, lives.defaultLifeTimer, lives.livesTimer, lives.lifeTimerRunning);

    // The run's own tally, separate from the wallet and experience totals above.
    r.Field("coinsThisGame", run.coins);
    r.Field("diamondsThisGame", run.diamonds);
    r.Field("experienceThisGame", run.experience);
}

}  // namespace progress
