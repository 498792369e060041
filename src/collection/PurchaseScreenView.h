/*
 * Groups the pointers to the purchase screen's objects and registers them by name, so that they
 * can be reached from outside through the registry. The struct has no behaviour beyond that: the
 * pointers start null.
 */
#pragma once
#include "host/Registry.h"
#include "host/SceneObject.h"

// The purchase screen's scene objects: the scene builder fills them, the collection reads them.
// Fields keep the collection's old member names, and so their console names.
struct PurchaseScreenView {
    host::SceneObject* purchaseScreen = nullptr;  // "State" 0 shown, 1 closing
    host::SceneObject* purchaseScreenPurchaseButton = nullptr;
    host::SceneObject* purchaseScreenPriceText = nullptr;
    host::SceneObject* purchaseScreenIapPriceText = nullptr;
    host::SceneObject* purchaseScreenCoinSymbol = nullptr;
    host::SceneObject* purchaseScreenDiamondSymbol = nullptr;
    host::SceneObject* purchaseScreenItemImage = nullptr;
    host::SceneObject* purchaseScreenStatsHolder = nullptr;
    host::SceneObject* purchaseScreenStat1bar = nullptr;
    host::SceneObject* purchaseScreenStat2bar = nullptr;
    host::SceneObject* purchaseScreenStat3bar = nullptr;
    host::SceneObject* purchaseScreenMapBonusHolder = nullptr;
    host::SceneObject* purchaseScreenMapBonusText = nullptr;
    host::SceneObject* purchaseScreenTitleText = nullptr;
    host::SceneObject* purchaseScreenDescText = nullptr;
    host::SceneObject* purchaseScreenActiveChallengeHolder = nullptr;

    // Registers directly on the registrar it is given, without the numbered part that
    // OfferSlotView adds, so these names gain no extra prefix. A new pointer has to be added to
    // one of the lists below as well, or this method will not register it.
    void Register(host::Registrar& r) {
        TR_FIELDS(r, purchaseScreen, purchaseScreenPurchaseButton, purchaseScreenPriceText);
        TR_FIELDS(r, purchaseScreenIapPriceText, purchaseScreenCoinSymbol, purchaseScreenDiamondSymbol);
        TR_FIELDS(r, purchaseScreenItemImage, purchaseScreenStatsHolder, purchaseScreenStat1bar);
        TR_FIELDS(r, purchaseScreenStat2bar, purchaseScreenStat3bar, purchaseScreenMapBonusHolder);
        TR_FIELDS(r, purchaseScreenMapBonusText, purchaseScreenTitleText, purchaseScreenDescText);
        TR_FIELDS(r, purchaseScreenActiveChallengeHolder);
    }
};
