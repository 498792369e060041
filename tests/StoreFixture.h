#pragma once
#include <string>

#include "ProgressFixture.h"
#include "shop/StoreManager.h"

// A returning player's game whose purchase service has answered, with the service doubles.
class StoreFixture : public ProgressFixture {
protected:
    void SetUp() override {
        Returning();
        LaunchStore();
    }
    // A launch, and the frame that hears the purchase service's answer.
    void LaunchStore() {
        Launch();
        Frames(1);
    }

    StoreManager& store() { return *StoreManager::instance; }
    host::ConsoleServices& doubles() { return game.ServiceDoubles(); }
    int Coins() { return wallet().Stored(progress::Currency::Coins); }
    int Diamonds() { return wallet().Stored(progress::Currency::Diamonds); }
    std::string PopUp() { return Text(gm().hudView.popUpMessageText); }
};
