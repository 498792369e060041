/*
 * Fills a reward bubble and pays it out: SpawnBubble sets type and amount, and CollectThisBubble
 * hands both to the collectBubble callback, once per spawn.
 */
#include "shop/RewardBubbleScript.h"

#include "progress/DataManager.h"

void RewardBubbleScript::SpawnBubble(const std::string& type, int amount) {
    rewardAmount = amount;
    // Without this reset a bubble used again would refuse to pay its new reward.
    collected = false;
    rewardType = type;
    if (amountText && amountText->text) amountText->text->text = std::to_string(amount);
    if (symbolImage && symbolImage->image) {
        const std::string& symbol = DataManager::instance->GetSymbolWithIdentifier(type);
        symbolImage->image->sprite = symbol;
        symbolImage->shape = symbol;
        DataManager::FixImageSize(symbolImage, 50, 50, false);
    }
}

void RewardBubbleScript::CollectThisBubble() {
    // A second tap on a bubble already paid does nothing.
    if (collected) return;
    if (collectBubble) collectBubble(rewardType, rewardAmount);
    // Set even when no callback is installed, so such a bubble counts as collected too.
    collected = true;
    if (bubbleAnimator && bubbleAnimator->animator) bubbleAnimator->animator->SetState(1);
}

void RewardBubbleScript::Register(host::Registrar& r) {
    TR_FIELDS(r, rewardAmount, rewardType, symbolImage, amountText, collected, bubbleAnimator);
    TR_METHOD(r, SpawnBubble);
    TR_METHOD(r, CollectThisBubble);
}
