#pragma once
#include <functional>
#include <string>

#include "host/Host.h"

// One reward bubble of the gift screen: it shows a reward and pays it once when tapped.
class RewardBubbleScript {
public:
    int rewardAmount = 0;
    std::string rewardType;
    host::SceneObject* symbolImage = nullptr;
    host::SceneObject* amountText = nullptr;
    bool collected = false;
    host::SceneObject* bubbleAnimator = nullptr;  // "State" 1 once collected

    // The store's pay-out of one bubble (its CollectBubble), set by whoever runs the gift.
    std::function<void(const std::string& type, int amount)> collectBubble;

    void SpawnBubble(const std::string& type, int amount);
    void CollectThisBubble();

    // As "RewardBubbleScript[index].field", by the bubble's place in the gift's pool.
    void Register(host::Registrar& r);
};
