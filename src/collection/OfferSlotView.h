#pragma once
#include <string>

#include "host/Registry.h"
#include "host/SceneObject.h"

// One of the offer screen's slots: what it offers and the scene objects that show it. The scene
// builder fills the objects, the collection the offer. Slot n keeps its numbered console names,
// "item2selectedOnPlugScreen" and "plugScreenSlot2<member>".
struct OfferSlotView {
    std::string offer;  // "CoinPack1", "FillLives", "Diamonds" ...; "" before the first opening
    host::SceneObject* itemImage = nullptr;
    host::SceneObject* nameText = nullptr;
    host::SceneObject* descText = nullptr;  // "State" 1 calls attention to a free offer
    host::SceneObject* iapDetails = nullptr;  // a price in money, or "AD" for a video
    host::SceneObject* diamondDetails = nullptr;
    host::SceneObject* iapPriceText = nullptr;
    host::SceneObject* iapAdditionalText = nullptr;  // "purchase" or "watch"
    host::SceneObject* free = nullptr;  // the first slot's label for lives a level-up refills anyway

    void Register(host::Registrar& r, int number) {
        const std::string n = std::to_string(number);
        r.Field("item" + n + "selectedOnPlugScreen", offer);
        host::Registrar slot = r.Part("plugScreenSlot" + n);
        TR_FIELDS(slot, itemImage, nameText, descText, iapDetails, diamondDetails, iapPriceText, iapAdditionalText);
        if (number == 1) TR_FIELDS(slot, free);  // the only slot with the label
    }
};
