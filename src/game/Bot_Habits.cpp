// The bot's habits beyond play: shopping between runs and a person's cap on a run's score.
#include <cmath>

#include "challenges/ChallengeManager.h"
#include "collection/CollectionManager.h"
#include "game/Bot.h"
#include "game/Game.h"
#include "progress/DataManager.h"
#include "progress/Economy.h"
#include "rally/GameState.h"

namespace game {

namespace {

constexpr const char* kCategories[] = {"Character", "Racket", "Ball", "Map"};
constexpr double kTenthPercentileZ = 1.2816;  // a normal draw is below this nine times in ten

struct Candidate {
    const char* category = nullptr;
    int index = 0;
    bool diamonds = false;
    int price = 0;
    // Coins before diamonds, which come seldom; then the lower price.
    bool Before(const Candidate& o) const { return diamonds != o.diamonds ? !diamonds : price < o.price; }
};

}  // namespace

bool Bot::ClaimChallenges() {
    ChallengeManager* challenges = ChallengeManager::instance;
    if (!challenges) return false;
    bool claimed = false;
    for (int slot = 0; slot < 3; ++slot) {
        // Only a finished challenge: a tap on an empty slot would spend diamonds on a new one.
        const float goal = challenges->GetChallengeGoal(slot);
        if (!challenges->HasAccessToChallengeSlot(slot) || challenges->GetChallengeState(slot) != 1 || goal <= 0.0f ||
            challenges->GetChallengeProgress(slot) < goal)
            continue;
        challenges->ClaimChallenge(slot);
        claimed = true;
    }
    return claimed;
}

bool Bot::BuyCheapest() {
    CollectionManager* cm = CollectionManager::instance;
    const DataManager* data = DataManager::instance;
    if (!cm || !data) return false;
    Candidate best;
    for (const char* category : kCategories) {
        for (int i = 0; i < cm->ItemCount(category); ++i) {
            const std::string type = cm->GetCostTypeWithCategoryAndIndex(category, i);
            if (type != "Currency" && type != "SpecialCurrency") continue;
            if (!data->RequestedItemIsRevealed(category, i) || data->OwnsSelectedItem(category, i)) continue;
            const Candidate c{category, i, type == "SpecialCurrency", cm->GetCostWithCategoryAndIndex(category, i)};
            if (c.price > progress::Economy::instance->wallet.Stored(type)) continue;
            if (!best.category || c.Before(best)) best = c;
        }
    }
    if (!best.category) return false;
    // As a finger would: the item's purchase screen, then its buy button, which pays, owns and wears.
    cm->OpenPurchaseScreen(best.category, best.index);
    cm->ConfirmPurchaseOnPurchaseScreen();
    return true;
}

void Bot::DrawCap() {
    cap_ = 0;
    if (habits_.capHigh <= 0) return;
    const double low = std::max(habits_.capLow, 1), high = std::max(habits_.capHigh, habits_.capLow);
    const double median = std::sqrt(low * high);
    const double sigma = std::log(high / low) / (2.0 * kTenthPercentileZ);
    // Box-Muller: one normal draw from two uniform ones.
    const double u1 = 1.0 - static_cast<double>(capRandom_.Value()), u2 = capRandom_.Value();
    const double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
    cap_ = std::max(1, static_cast<int>(std::lround(median * std::exp(sigma * z))));
}

bool Bot::GivesUp() const { return habits_.capHigh > 0 && cap_ > 0 && rally::state.score >= cap_; }

}  // namespace game
