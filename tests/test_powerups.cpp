// Pick-ups on the table and the boost badges of the HUD: when they come, what they pay, how long a
// boost and its badge last, and the pools that are all there ever is of them.
#include <algorithm>
#include <cmath>
#include <map>

#include "PlayFixture.h"
#include "powerups/PowerUpManager.h"
#include "rally/GameManager.h"
#include "shop/RewardBubbleScript.h"
#include "collection/CollectionManager.h"
#include "game/Bot.h"
#include "progress/AudioManager.h"
#include "rally/MapManager.h"
#include "rally/SuperVisionScript.h"
#include "scene/Pictures.h"

using host::Vec2;

class PowerUps : public PlayFixture {
protected:
    PowerUpManager& manager() { return *PowerUpManager::instance; }

    std::vector<PowerUpScript*> OnTable() {
        std::vector<PowerUpScript*> shown;
        for (const auto& p : manager().PowerUps())
            if (p->powerUpObject->ActiveSelf()) shown.push_back(p.get());
        return shown;
    }
    std::vector<IngameUiBoostScript*> ShownBadges() {
        std::vector<IngameUiBoostScript*> shown;
        for (const auto& b : manager().Badges())
            if (b->badgeObject->ActiveSelf()) shown.push_back(b.get());
        return shown;
    }
    IngameUiBoostScript* BadgeOf(const std::string& type) {
        for (IngameUiBoostScript* b : ShownBadges())
            if (b->powerUpType == type) return b;
        return nullptr;
    }
    float RingFill(const IngameUiBoostScript* b) { return b->timerRing->image->fillAmount; }

    // Every object of both pools, the holders' subtrees.
    static size_t Subtree(const host::SceneObject* o) {
        size_t n = 1;
        for (const host::SceneObject* c : o->Children()) n += Subtree(c);
        return n;
    }
    size_t PoolObjects() { return Subtree(manager().powerUpPoolHolder) + Subtree(manager().ingameUiPowerUpHodler); }

    // Frames after the serve until the first pick-up lies on the table; -1 if none within limit.
    int FramesUntilSpawn(int limit) {
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (!OnTable().empty()) return i;
        }
        return -1;
    }

    // A pick-up of the given type put on the table by hand, at a spot away from the player.
    PowerUpScript& PickUpOf(const std::string& type, Vec2 at = {2.5f, -6.0f}) {
        manager().SpawnPowerUp();
        PowerUpScript& p = *OnTable().back();
        p.powerUpType = type;
        p.powerUpObject->SetWorldPosition(at);
        return p;
    }
};

// ---- When pick-ups come ----

TEST_F(PowerUps, TheFirstComesThreeToFiveSecondsAfterTheServeThenEveryEightToSixteen) {
    // The seeds' first spawn, in frames after the serve: the same seed, the same run.
    struct Case { uint64_t seed; int firstFrame; };
    const Case cases[] = {{1, 265}, {2, 193}, {3, 294}, {7, 219}, {42, 202}};
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        Launch(c.seed);
        StartRun();
        Seconds(2.0f);  // the clock waits for the serve
        ASSERT_TRUE(OnTable().empty());
        ServeSwipe();
        const int first = FramesUntilSpawn(6 * 60);
        EXPECT_EQ(first, c.firstFrame);
        // The serve's own frame counts too.
        EXPECT_GE(first + 1, 3 * 60);
        EXPECT_LE(first + 1, 5 * 60 + 1);
        // The next one 8 to 16 s later; the net keeps the rally going meanwhile.
        const float next = gm().nextPowerUpTimer;
        EXPECT_GE(next, 8.0f);
        EXPECT_LE(next, 16.0f);
        int frames = 0;
        while (OnTable().size() < 2 && frames < 17 * 60) {
            rally::state.safetyNetActive = true;
            for (PowerUpScript* p : OnTable()) p->liveTime = 100.0f;  // the first stays until the second comes
            Frames(1);
            ++frames;
        }
        ASSERT_TRUE(rally::state.gameOn);
        EXPECT_NEAR(frames, next * 60.0f, 1.0f);
    }
}

TEST_F(PowerUps, NoneComeInTheTutorialBeforeTheServeOrBetweenRuns) {
    rally::state.tutorialGameOn = true;
    gm().StartGame("Tutorial");
    Seconds(1.0f);
    ServeSwipe();
    const float timer = gm().nextPowerUpTimer;
    Seconds(20.0f);
    EXPECT_TRUE(OnTable().empty());
    EXPECT_FLOAT_EQ(gm().nextPowerUpTimer, timer);

    StartRun();
    Seconds(30.0f);  // no serve yet
    EXPECT_TRUE(OnTable().empty());

    gm().EndGame("Bounds");
    Seconds(30.0f);
    EXPECT_TRUE(OnTable().empty());
}

TEST_F(PowerUps, SpotsLieOnThePlayersHalfAwayFromTheFigure) {
    StartRun();
    gm().playfieldView.playerObject->localPosition = {0.0f, -4.0f};
    for (int i = 0; i < 300; ++i) {
        manager().SpawnPowerUp();
        PowerUpScript& p = *OnTable().front();
        const Vec2 at = p.powerUpObject->WorldPosition();
        EXPECT_GE(at.y, -6.0f);
        EXPECT_LE(at.y, -2.0f);
        EXPECT_LE(std::fabs(at.x), 3.0f);
        // Ten near spots in a row (odds of about 4 in a million) would stand; a seeded run has none.
        EXPECT_GE(Distance(at, Vec2{0.0f, -4.0f}), 1.5f);
        EXPECT_TRUE(p.active);
        EXPECT_FLOAT_EQ(p.liveTime, 7.0f);
        p.Hide();
    }
}

// Odds of the draw: the level-scaled lives and diamonds, the life check and the coin grade.
TEST_F(PowerUps, DrawsFollowTheLevelTheLivesAndTheCoinGrade) {
    struct Case { int level; int lives; double life; double diamond; };
    const Case cases[] = {
        {0, 8, 0.0, 21.0 / 111.0},          // full lives: every would-be life is a diamond
        {0, 5, 4.0 / 111.0, 17.0 / 111.0},  // three short of the cap: lives come
        {30, 3, 4.0 / 201.0, 17.0 / 201.0},
    };
    constexpr int kDraws = 6000;
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", lives " + std::to_string(c.lives));
        StartRun();
        rally::state.playerLevel = c.level;
        rally::state.lives = c.lives;
        std::map<std::string, int> count;
        for (int i = 0; i < kDraws; ++i) {
            manager().SpawnPowerUp();
            PowerUpScript& p = *OnTable().front();
            ++count[p.powerUpType];
            // Boosts come in a ball; what pays at once lies on the table as it is.
            const bool plain = p.powerUpType.find("Currency") != std::string::npos || p.powerUpType == "Experience" ||
                               p.powerUpType == "Life";
            EXPECT_EQ(p.ballSr->ActiveSelf(), !plain) << p.powerUpType;
            p.Hide();
        }
        EXPECT_NEAR(count["Life"] / double(kDraws), c.life, 0.01);
        EXPECT_NEAR(count["SpecialCurrency"] / double(kDraws), c.diamond, 0.015);
        // Both tier-1 coin entries go through the grade: 75 : 18 : 8.
        const double coins = count["Currency0"] + count["Currency1"] + count["Currency2"];
        ASSERT_GT(coins, 500);
        EXPECT_NEAR(count["Currency0"] / coins, 75.0 / 101.0, 0.05);
        EXPECT_NEAR(count["Currency1"] / coins, 18.0 / 101.0, 0.04);
        EXPECT_NEAR(count["Currency2"] / coins, 8.0 / 101.0, 0.03);
    }
}

TEST_F(PowerUps, APickUpShowsItsIdentifiersPictureAndTheMapsRing) {
    StartRun();
    PowerUpScript& p = PickUpOf("Sight");
    p.SpawnPowerUp();
    const auto& kinds = manager().powerUpKinds;
    const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const PowerUpKind& k) { return k.type == p.powerUpType; });
    ASSERT_NE(kind, kinds.end());
    EXPECT_EQ(p.powerUpSr->image->sprite, kind->sprite);
    EXPECT_EQ(p.ringSr->color, MapManager::instance->mapBackgroundColors1[0]);
}

// Rings and badges wear the colours of the map in play, not the first map's.
TEST_F(PowerUps, PickUpRingsAndBadgesTakeTheCurrentMapsColours) {
    const std::vector<host::Color>& rings = MapManager::instance->mapBackgroundColors1;
    const std::vector<host::Color>& badges = MapManager::instance->mapBackgroundColors2;
    const int last = static_cast<int>(std::min(rings.size(), badges.size())) - 1;
    ASSERT_GT(last, 0);
    ASSERT_NE(rings[0], rings[static_cast<size_t>(last)]);
    ASSERT_NE(badges[0], badges[static_cast<size_t>(last)]);
    for (const int map : {last, 0}) {
        SCOPED_TRACE("map " + std::to_string(map));
        prefs.SetInt(DataManager::selectedMapsPref, map);
        game.Collection().ReadSelection();
        StartRun();
        EXPECT_EQ(PickUpOf("Sight").ringSr->color, rings[static_cast<size_t>(map)]);
        manager().CollectPowerUp("SuperStrength");
        IngameUiBoostScript* badge = BadgeOf("SuperStrength");
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->symbolImage->color, badges[static_cast<size_t>(map)]);
        EXPECT_EQ(badge->timerRing->color, badges[static_cast<size_t>(map)]);
        gm().EndGame("Bounds");
    }
}

// ---- Collecting ----

TEST_F(PowerUps, WalkingOverAPickUpCollectsItOnce) {
    Serve();
    PowerUpScript& p = PickUpOf("Currency2", {1.0f, -3.0f});
    Tap({1.0f, -3.0f});
    ASSERT_TRUE(FramesUntil([&] { return !p.active; }, 120));
    EXPECT_EQ(economy().run.coins, 10);
    EXPECT_EQ(p.powerUpAnimator->animator->state, 1);
    // Standing on it while it fades gives nothing more; a second after collection it is gone.
    p.CollectThisPowerUp();
    EXPECT_EQ(economy().run.coins, 10);
    Seconds(0.9f);
    EXPECT_TRUE(p.powerUpObject->ActiveSelf());
    Seconds(0.2f);
    EXPECT_FALSE(p.powerUpObject->ActiveSelf());
}

TEST_F(PowerUps, OnlyThePlayersCollectingAreaCollects) {
    Serve();
    PowerUpScript& p = PickUpOf("Currency0", {0.0f, -1.0f});  // on the table, under the ball's way
    ball().ballObject->localPosition = {0.0f, -1.0f};
    Frames(2);
    EXPECT_TRUE(p.active);
    EXPECT_EQ(economy().run.coins, 0);
}

TEST_F(PowerUps, AnUncollectedPickUpExpiresAfterSevenSecondsAndGivesNothing) {
    StartRun();
    PowerUpScript& p = PickUpOf("Currency1");
    Seconds(6.9f);
    EXPECT_TRUE(p.active);
    Seconds(0.15f);
    EXPECT_FALSE(p.active);
    EXPECT_EQ(p.powerUpAnimator->animator->state, 2);
    p.CollectThisPowerUp();  // touched while it fades
    EXPECT_EQ(economy().run.coins, 0);
    Seconds(1.0f);
    EXPECT_FALSE(p.powerUpObject->ActiveSelf());
}

TEST_F(PowerUps, PayOutsAddToTheRunAndShowNoBadge) {
    struct Case { const char* type; int coins; int diamonds; int xp; int lifeGained; const char* sound; };
    const Case cases[] = {
        {"Currency0", 1, 0, 0, 0, "coinLootSound"},
        {"Currency1", 5, 0, 0, 0, "coinLootSound"},
        {"Currency2", 10, 0, 0, 0, "coinLootSound"},
        {"SpecialCurrency", 0, 1, 0, 0, "diamondLootSound"},
        {"Experience", 0, 0, 25, 0, "xpLootSound"},
        {"Life", 0, 0, 0, 1, "fullLivesSound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        StartRun();
        rally::state.lives = 4;
        const size_t badges = ShownBadges().size();
        const int sounds = sound.Count(c.sound);
        manager().CollectPowerUp(c.type);
        EXPECT_EQ(economy().run.coins, c.coins);
        EXPECT_EQ(economy().run.diamonds, c.diamonds);
        EXPECT_EQ(economy().run.experience, c.xp);
        EXPECT_EQ(rally::state.lives, 4 + c.lifeGained);
        EXPECT_EQ(sound.Count(c.sound), sounds + 1);
        EXPECT_EQ(ShownBadges().size(), badges);
    }
}

TEST_F(PowerUps, TheRunsPickedUpCoinsAndDiamondsReachTheWalletAtTheEnd) {
    StartRun();
    manager().CollectPowerUp("Currency2");
    manager().CollectPowerUp("SpecialCurrency");
    gm().EndGame("Bounds");
    Seconds(3.0f);
    EXPECT_EQ(wallet().coins.amount, 10);
    EXPECT_EQ(wallet().diamonds.amount, 1);
}

TEST_F(PowerUps, AnUnknownIdentifierDoesNothing) {
    StartRun();
    const size_t badges = ShownBadges().size();
    const size_t played = sound.played.size();
    manager().CollectPowerUp("Jetpack");
    EXPECT_EQ(ShownBadges().size(), badges);
    EXPECT_EQ(sound.played.size(), played);
    EXPECT_EQ(economy().run.coins, 0);
}

// ---- Boosts and their badges ----

TEST_F(PowerUps, EachBoostRunsTenSecondsWithItsBadge) {
    struct Case { const char* type; float* timer; };
    const Case cases[] = {
        {"SuperStrength", &rally::state.superStrTimer}, {"SuperAgility", &rally::state.superAgilityTimer},
        {"BallSpeed", &rally::state.superBallSpeedTimer}, {"BallSlow", &rally::state.superBallSlowTimer},
        {"Sight", &rally::state.superVisionTimer},      {"LargeTable", &rally::state.tableModifiedTimer},
        {"SmallTable", &rally::state.tableModifiedTimer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        StartRun();
        const int boosts = sound.Count("boostSound");
        manager().CollectPowerUp(c.type);
        EXPECT_FLOAT_EQ(*c.timer, 10.0f);
        EXPECT_EQ(sound.Count("boostSound"), boosts + 1);
        IngameUiBoostScript* badge = BadgeOf(c.type);
        ASSERT_NE(badge, nullptr);
        EXPECT_TRUE(badge->timeBased);
        EXPECT_EQ(badge->symbolImage->image->sprite, game.Data().GetSymbolWithIdentifier(c.type));
        EXPECT_EQ(badge->symbolImage->image->size, (Vec2{25.0f, 25.0f}));
        EXPECT_EQ(badge->timerRing->color, MapManager::instance->mapBackgroundColors2[0]);

        // The ring empties as the seconds go, a little behind them, and never grows.
        float last = 1.0f;
        for (int s = 1; s <= 9; ++s) {
            Seconds(1.0f);
            const float fill = RingFill(badge);
            EXPECT_LT(fill, last);
            EXPECT_GE(fill, badge->duration / 10.0f);
            EXPECT_NEAR(fill, (10.0f - s) / 10.0f, 0.025f);
            last = fill;
        }
        EXPECT_TRUE(badge->running);
        Seconds(1.05f);
        EXPECT_FALSE(badge->running);
        EXPECT_LE(*c.timer, 0.0f);
        EXPECT_EQ(badge->badgeObject->animator->state, 1);
        Seconds(0.5f);
        EXPECT_FALSE(badge->badgeObject->ActiveSelf());
    }
}

TEST_F(PowerUps, SightLaysOutThePreviewAtTheNextGoodShot) {
    Serve();
    ASSERT_TRUE(UntilOpponentReturns());
    EXPECT_FALSE(SuperVisionScript::instance->dotsSet);
    manager().CollectPowerUp("Sight");
    ReturnStraight();
    EXPECT_TRUE(SuperVisionScript::instance->dotsSet);
    // The boost runs out mid-rally (the net keeps the rally going): the line goes with it.
    for (int i = 0; i < 606; ++i) {
        rally::state.safetyNetActive = true;
        Frames(1);
    }
    ASSERT_TRUE(rally::state.gameOn);
    EXPECT_FALSE(SuperVisionScript::instance->dotsSet);
}

TEST_F(PowerUps, TheSameBoostAgainRestartsItsBadgeWhichRefillsSmoothly) {
    StartRun();
    manager().CollectPowerUp("SuperStrength");
    IngameUiBoostScript* badge = BadgeOf("SuperStrength");
    ASSERT_NE(badge, nullptr);
    Seconds(7.0f);
    const float shown = RingFill(badge);
    EXPECT_NEAR(shown, 0.3f, 0.025f);
    manager().CollectPowerUp("SuperStrength");
    EXPECT_FLOAT_EQ(rally::state.superStrTimer, 10.0f);  // set again, not extended
    EXPECT_EQ(BadgeOf("SuperStrength"), badge);           // the same badge, in its place
    // It grows back over some frames, never by a jump.
    float last = shown;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        EXPECT_GT(RingFill(badge), last);
        EXPECT_LT(RingFill(badge), last + 0.07f);
        last = RingFill(badge);
    }
    Seconds(1.0f);
    EXPECT_NEAR(RingFill(badge), badge->duration / 10.0f, 0.025f);
}

TEST_F(PowerUps, ABoostTakenAgainAsItsBadgeFadesKeepsTheBadge) {
    StartRun();
    manager().CollectPowerUp("BallSlow");
    IngameUiBoostScript* badge = BadgeOf("BallSlow");
    ASSERT_NE(badge, nullptr);
    Seconds(10.1f);
    ASSERT_FALSE(badge->running);
    ASSERT_TRUE(badge->badgeObject->ActiveSelf());
    manager().CollectPowerUp("BallSlow");
    EXPECT_EQ(BadgeOf("BallSlow"), badge);
    EXPECT_EQ(badge->badgeObject->animator->state, 0);
    Seconds(1.0f);
    EXPECT_TRUE(badge->badgeObject->ActiveSelf());
    EXPECT_TRUE(badge->running);
}

TEST_F(PowerUps, EveryBoostAtOnceHasItsOwnBadgeAndTheTableTakesTheLastSize) {
    StartRun();
    for (const char* type : {"LargeTable", "SmallTable", "SuperStrength", "SuperAgility", "BallSpeed", "BallSlow",
                             "Sight"})
        manager().CollectPowerUp(type);
    EXPECT_FLOAT_EQ(rally::state.tableWidth, 1.5f);
    EXPECT_NE(BadgeOf("LargeTable"), nullptr);
    EXPECT_NE(BadgeOf("SmallTable"), nullptr);
    // With the two protection badges of a new player's run: nine, each its own.
    std::vector<std::string> types;
    for (IngameUiBoostScript* b : ShownBadges()) types.push_back(b->powerUpType);
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types.size(), 9u);
    EXPECT_EQ(std::unique(types.begin(), types.end()), types.end());

    // Each shows its own symbol, a picture the window has; the row stands centred under the
    // score, side by side in pool order, on a narrow phone's screen.
    game.SetScreen(400, 900);
    Frames(1);
    const host::Camera& cam = host().camera;
    const float halfWidth = host().canvas.Size(cam).x * 0.5f;
    std::vector<std::string> symbols;
    float left = 1e9f, right = -1e9f, previous = -1e9f;
    for (IngameUiBoostScript* b : ShownBadges()) {
        symbols.push_back(b->symbolImage->shape);
        EXPECT_NE(scene::PictureOf(b->symbolImage->image->sprite), nullptr) << b->powerUpType;
        const host::Rect r = host().canvas.RectOf(*b->badgeObject, cam);
        EXPECT_GT(r.min.x, previous) << b->powerUpType;
        previous = r.max.x;
        left = std::min(left, r.min.x);
        right = std::max(right, r.max.x);
    }
    std::sort(symbols.begin(), symbols.end());
    EXPECT_EQ(std::unique(symbols.begin(), symbols.end()), symbols.end());
    EXPECT_NEAR(left + right, 0.0f, 1.0f);
    EXPECT_GE(left, -halfWidth);
    EXPECT_LE(right, halfWidth);
}

TEST_F(PowerUps, ANewRunGrantsLifeProtectionForFiveReturnsAndTheNetsBadgeForOneSave) {
    ASSERT_GT(rally::state.safetyNetTimer, 0.0f);  // a new player's timed net
    Serve();
    IngameUiBoostScript* protection = BadgeOf("LifeProtection");
    IngameUiBoostScript* net = BadgeOf("SafetyNet");
    ASSERT_NE(protection, nullptr);
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(manager().lifeProtetionBoostUi, protection);
    EXPECT_EQ(manager().safetyNetboostUi, net);
    EXPECT_FALSE(protection->timeBased);
    EXPECT_EQ(protection->symbolImage->image->size, (Vec2{21.0f, 21.0f}));
    EXPECT_FLOAT_EQ(protection->duration, 4.0f);  // the serve was the first point
    for (int r = 0; r < 4; ++r) {
        ASSERT_TRUE(UntilOpponentReturns());
        ReturnStraight();
    }
    Frames(1);
    EXPECT_FALSE(protection->running);
    EXPECT_EQ(manager().lifeProtetionBoostUi, nullptr);

    // The ball let past: the net saves it and its badge ends.
    ASSERT_TRUE(UntilOpponentReturns());
    ASSERT_TRUE(FramesUntil([] { return !rally::state.safetyNetActive; }));
    Frames(1);
    EXPECT_FALSE(net->running);
    EXPECT_EQ(manager().safetyNetboostUi, nullptr);
    EXPECT_EQ(rally::state.score, 6);
}

TEST_F(PowerUps, AContinueClearsTheBadgesAndGrantsNoProtectionAgain) {
    Serve();
    manager().CollectPowerUp("SuperAgility");
    PickUpOf("Currency0");
    gm().EndGame("Bounds");
    Seconds(2.0f);
    gm().ContinueGame();
    EXPECT_TRUE(ShownBadges().empty());
    EXPECT_TRUE(OnTable().empty());
    EXPECT_FLOAT_EQ(rally::state.superAgilityTimer, 0.0f);

    gm().EndGame("Bounds");
    Seconds(2.0f);
    rally::state.safetyNetTimer = 0.0f;  // the net has run out since
    gm().RetryGame();
    ASSERT_EQ(ShownBadges().size(), 1u);
    EXPECT_EQ(ShownBadges().front()->powerUpType, "LifeProtection");
}

// ---- Pools ----

TEST_F(PowerUps, PoolsHoldElevenAndNeverGrow) {
    ASSERT_EQ(manager().PowerUps().size(), 11u);
    ASSERT_EQ(manager().Badges().size(), 11u);
    EXPECT_EQ(manager().powerUpPoolHolder->Children().size(), 11u);
    EXPECT_EQ(manager().ingameUiPowerUpHodler->Children().size(), 11u);
    const size_t objects = PoolObjects();

    StartRun();
    for (int i = 0; i < 11; ++i) manager().SpawnPowerUp();
    ASSERT_EQ(OnTable().size(), 11u);
    // A full pool takes no more: a further spawn changes none of the eleven.
    std::vector<std::pair<std::string, Vec2>> before;
    for (PowerUpScript* p : OnTable()) before.push_back({p->powerUpType, p->powerUpObject->WorldPosition()});
    manager().SpawnPowerUp();
    for (size_t k = 0; k < before.size(); ++k) {
        EXPECT_EQ(OnTable()[k]->powerUpType, before[k].first);
        EXPECT_EQ(OnTable()[k]->powerUpObject->WorldPosition(), before[k].second);
    }
    EXPECT_EQ(PoolObjects(), objects);

    // Every badge of the pool showing and none matching: nothing to show it in.
    for (const auto& b : manager().Badges()) {
        b->badgeObject->SetActive(true);
        b->Reset(10.0f, "SuperStrength", true);
    }
    manager().CollectPowerUp("Sight");
    EXPECT_EQ(BadgeOf("Sight"), nullptr);
    EXPECT_FLOAT_EQ(rally::state.superVisionTimer, 10.0f);  // the boost itself still runs
    EXPECT_EQ(PoolObjects(), objects);
}

TEST_F(PowerUps, TenMinutesOfBotPlayGrowNoPoolAndTheBotCollects) {
    game::Bot bot{game};
    bot.SetEnabled(true);
    const size_t objects = PoolObjects();
    int spawned = 0;
    for (long i = 0; i < 60L * 60L * 10L; ++i) {
        const size_t shown = OnTable().size();
        game.Frame();
        bot.AfterFrame();
        spawned += OnTable().size() > shown;
    }
    EXPECT_EQ(PoolObjects(), objects);
    int collected = 0;
    for (const char* clip : {"coinLootSound", "diamondLootSound", "xpLootSound", "boostSound"}) collected += sound.Count(clip);
    EXPECT_GT(spawned, 20);
    // It walks over the ones it can reach and still be back for the ball: more than half here, where
    // only passing over them by chance takes about two in five.
    EXPECT_GT(2 * collected, spawned);
}

// ---- The gift's reward bubble ----

TEST_F(PowerUps, ARewardBubbleShowsItsRewardAndPaysItOnce) {
    host::SceneObject* bubble = host().scene.Create("RewardBubble", nullptr, host::Space::Ui);
    bubble->animator.emplace();
    host::SceneObject* symbol = host().scene.Create("RewardBubbleSymbol", bubble);
    symbol->image.emplace();
    host::SceneObject* amount = host().scene.Create("RewardBubbleAmount", bubble);
    amount->text.emplace();

    RewardBubbleScript script;
    script.symbolImage = symbol;
    script.amountText = amount;
    script.bubbleAnimator = bubble;
    std::vector<std::pair<std::string, int>> paid;
    script.collectBubble = [&paid](const std::string& type, int n) { paid.push_back({type, n}); };

    script.SpawnBubble("SpecialCurrency", 3);
    EXPECT_EQ(amount->text->text, "3");
    EXPECT_EQ(symbol->image->sprite, game.Data().diamondSymbol);
    EXPECT_EQ(symbol->image->size, (Vec2{50.0f, 50.0f}));
    EXPECT_FALSE(script.collected);

    script.CollectThisBubble();
    script.CollectThisBubble();
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0], (std::pair<std::string, int>{"SpecialCurrency", 3}));
    EXPECT_EQ(bubble->animator->state, 1);

    // A new gift reuses the bubble, here from the console.
    host::Registrar console(host().registry, "RewardBubbleScript", 0);
    script.Register(console);
    std::string error;
    host().registry.Call("RewardBubbleScript[0].SpawnBubble", {{host::Arg::Kind::String, 0, false, "Experience"},
                                                               {host::Arg::Kind::Number, 40, false, "40"}}, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(host().registry.Get("RewardBubbleScript[0].rewardAmount")->i, 40);
    EXPECT_FALSE(script.collected);
    host().registry.Call("RewardBubbleScript[0].CollectThisBubble", {}, error);
    EXPECT_EQ(paid.size(), 2u);
    EXPECT_EQ(paid[1], (std::pair<std::string, int>{"Experience", 40}));
}
