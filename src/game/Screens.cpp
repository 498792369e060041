#include "game/Screens.h"

namespace game {

using host::ScreenStack;
using host::SceneObject;

namespace {

// What an open screen covers of the menu: its play button, its top bar's counters.
struct Covers {
    bool playButton = false;
    bool topBar = false;
};
constexpr Covers kNothing{};
constexpr Covers kMenuControls{true, true};
constexpr Covers kTopBar{false, true};

ScreenStack::Row& Row(ScreenStack& s, const char* name, std::function<SceneObject*()> screen, std::function<void()> back,
                      Covers covers = kNothing, std::function<bool(const SceneObject&)> closing = {}) {
    ScreenStack::Row row;
    row.name = name;
    row.screen = std::move(screen);
    row.back = std::move(back);
    row.closing = std::move(closing);
    row.hidesPlayButton = covers.playButton;
    row.hidesTopBar = covers.topBar;
    return s.Add(std::move(row));
}

}  // namespace

void ListScreens(host::Host& host, Controllers& c, scene::ServiceCardView& serviceCard) {
    GameManager& gm = c.Get<GameManager>();
    CollectionManager& collection = c.Get<CollectionManager>();
    StoreManager& store = c.Get<StoreManager>();
    SettingsManager& settings = c.Get<SettingsManager>();
    SocialManager& social = c.Get<SocialManager>();
    ChallengeManager& challenges = c.Get<ChallengeManager>();
    // The fields as they are when asked: a test may build a part of the scene again.
    const auto field = [](SceneObject*& f) { return [&f] { return f; }; };
    // The gift's shown states are 2, 3, 4 and 21; only 1 is its way out.
    const auto giftClosing = [](const SceneObject& o) { return o.animator && o.animator->state == 1; };
    const auto never = [](const SceneObject&) { return false; };

    ScreenStack& s = host.screens;
    s.Clear();
    // The platform's card (a purchase sheet, an ad break) lies over everything and takes the key as
    // a phone's own sheet does: its last choice lets it go.
    Row(s, "ServiceCard", [&serviceCard] { return serviceCard.Root(); }, [&serviceCard] { serviceCard.Dismiss(); }, kNothing, never);
    Row(s, "WhatsNew", field(gm.popUpsView.whatsNewHolder), [&gm] { gm.CloseWhatsNew(); });
    Row(s, "Quit", field(gm.popUpsView.quitScreen), [&gm] { gm.CloseQuitScreen(); });
    Row(s, "AskForRate", field(gm.popUpsView.askForRateScreen), [&gm] { gm.CloseAskRate(); });
    Row(s, "Settings", field(settings.settingsScreen), [&settings] { settings.CloseSettings(); }, kMenuControls);
    Row(s, "Unlocks", field(collection.unlockScreen), [&collection] { collection.UnlocksNext(); });
    Row(s, "Offers", field(collection.plugScreen), [&collection] { collection.ClosePlugScreen(); }, kMenuControls);
    // The gift takes the key and ignores it: it closes from its own background only.
    Row(s, "Gift", field(store.giftScreen), {}, kMenuControls, giftClosing);
    Row(s, "FullScreenStore", field(store.fullScreenStoreScreen), [&store] { store.CloseFullScreenStore(); }, kTopBar);
    Row(s, "Purchase", field(collection.purchaseScreenView.purchaseScreen), [&collection] { collection.ClosePurchaseScreen(); },
        kMenuControls);
    Row(s, "Leaderboards", field(social.leaderboardScreen), [&social] { social.CloseFullLeaderboards(); }, kMenuControls);
    Row(s, "Challenges", field(challenges.challengeScreen), [&challenges] { challenges.CloseChallengesScreen(); }, kMenuControls);
    Row(s, "Additional", field(gm.popUpsView.additionalScreenHolder), [&gm] { gm.CloseAdditionalScreen(); });
    Row(s, "Collection", field(collection.collectionPanel), [&collection] { collection.CloseCollection(); });
    Row(s, "EndScreen", field(gm.endScreenView.endScreen), [&gm] { gm.CloseEndScreen(); }).modal = false;
}

}  // namespace game
