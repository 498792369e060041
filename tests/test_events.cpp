// The event hub: handlers hear events in subscription order, and the game sends its events
// where they happen.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "host/Events.h"
#include "progress/ProgressEvents.h"
#include "rally/GameManager.h"
#include "rally/RallyEvents.h"

namespace {

struct Ping {
    int n = 0;
};
struct Pong {};

const char* Name(rally::StartKind k) {
    switch (k) {
        case rally::StartKind::Menu: return "Menu";
        case rally::StartKind::Tutorial: return "Tutorial";
        case rally::StartKind::ContinueGame: return "ContinueGame";
        case rally::StartKind::Retry: return "Retry";
    }
    return "?";
}

const char* Name(rally::EndCause c) {
    switch (c) {
        case rally::EndCause::Floor: return "Floor";
        case rally::EndCause::OwnSide: return "OwnSide";
        case rally::EndCause::MissedBall: return "MissedBall";
    }
    return "?";
}

}  // namespace

TEST(EventHub, HandlersRunInSubscriptionOrderAndOnlyForTheirType) {
    host::Events events;
    std::vector<std::string> heard;
    events.Emit(Ping{0});  // nobody listens yet
    events.Subscribe<Ping>([&](const Ping& p) { heard.push_back("a" + std::to_string(p.n)); });
    events.Subscribe<Pong>([&](const Pong&) { heard.push_back("pong"); });
    events.Subscribe<Ping>([&](const Ping& p) { heard.push_back("b" + std::to_string(p.n)); });
    events.Emit(Ping{1});
    events.Emit(Pong{});
    events.Emit(Ping{2});
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "pong", "a2", "b2"}));
    EXPECT_EQ(events.HandlerCount<Ping>(), 2u);
    events.Clear();
    events.Emit(Ping{3});
    EXPECT_EQ(heard.size(), 5u);
}

TEST(EventHub, AHandlerSubscribedWhileSendingHearsTheNextEvent) {
    host::Events events;
    std::vector<int> heard;
    events.Subscribe<Ping>([&](const Ping& p) {
        heard.push_back(p.n);
        // Enough subscriptions to move a vector's storage under the running handler.
        for (int i = 0; i < 64; ++i) events.Subscribe<Ping>([&heard, i](const Ping& q) { heard.push_back(q.n * 1000 + i); });
    });
    events.Emit(Ping{1});
    ASSERT_EQ(heard, std::vector<int>{1});
    events.Emit(Ping{2});
    ASSERT_EQ(heard.size(), 1u + 1u + 64u);
    EXPECT_EQ(heard[1], 2);
    EXPECT_EQ(heard[2], 2000);
    EXPECT_EQ(heard.back(), 2063);
}

// Records every event of a launch as text, in the order sent.
class GameEvents : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        host::Events& e = host().events;
        e.Subscribe<rally::RunStarted>([this](const rally::RunStarted& r) { log.push_back(std::string("start ") + Name(r.kind)); });
        e.Subscribe<rally::RunEnded>([this](const rally::RunEnded& r) {
            log.push_back(std::string("end ") + Name(r.cause) + " " + std::to_string(r.score));
        });
        e.Subscribe<rally::PointScored>([this](const rally::PointScored& p) {
            log.push_back("point " + std::to_string(p.score) + (p.aroundTheNet ? " around" : ""));
        });
        e.Subscribe<rally::Dashed>([this](const rally::Dashed&) { log.push_back("dash"); });
        e.Subscribe<progress::LevelReached>([this](const progress::LevelReached& l) {
            log.push_back("level " + std::to_string(l.level));
        });
    }
    std::vector<std::string> log;
};

TEST_F(GameEvents, AScoredServeThenAFloorShotEndingTheRun) {
    StartRun();
    Swipe({-1.0f, -3.5f}, {-0.5f, 0.5f});
    EXPECT_EQ(log, (std::vector<std::string>{"start Menu", "point 1"}));

    log.clear();
    gm().StartGame("Retry");
    Seconds(1.0f);
    Swipe({-1.0f, -3.5f}, {-3.0f, -3.0f});
    EXPECT_EQ(log, (std::vector<std::string>{"start Retry", "end Floor 0"}));
}

TEST_F(GameEvents, ADashIsSentOncePerCooldownAndALevelOnlyWhenReached) {
    gm().Dash({0.0f, 0.0f}, "Tap");
    gm().Dash({0.0f, 0.0f}, "Tap");  // still cooling down
    gm().ModifyExperience(10);  // below level 1's 50
    gm().ModifyExperience(200);  // 210 passes 50, 115 and 200 at once
    gm().ModifyExperience(-500);
    EXPECT_EQ(log, (std::vector<std::string>{"dash", "level 3"}));
}

// The end of a run tells the rest of the game in its own order: the run's end, then its
// hiscore, then its experience and the levels it brings, then the end sequence, and the end
// screen once it is up.
TEST_F(GameEvents, TheEndOfARunTellsItsHiscoreBeforeItsExperience) {
    host::Events& e = host().events;
    std::vector<std::string> ending;
    e.Subscribe<rally::RunEnded>([&ending](const rally::RunEnded&) { ending.push_back("end"); });
    e.Subscribe<rally::HiscoreBeaten>([&ending](const rally::HiscoreBeaten& h) {
        ending.push_back("hiscore " + std::to_string(h.oldScore) + " " + std::to_string(h.newScore));
    });
    e.Subscribe<rally::ExperienceEarned>(
        [&ending](const rally::ExperienceEarned& x) { ending.push_back("experience " + std::to_string(x.amount)); });
    e.Subscribe<progress::LevelReached>([&ending](const progress::LevelReached&) { ending.push_back("level"); });
    e.Subscribe<rally::EndSequenceStarted>([&ending](const rally::EndSequenceStarted&) { ending.push_back("sequence"); });
    e.Subscribe<rally::EndScreenShown>([&ending](const rally::EndScreenShown&) { ending.push_back("end screen"); });

    struct Case {
        int score;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {3, {"end", "hiscore 0 3", "experience 30", "sequence"}},
        {0, {"end", "sequence"}},  // no hiscore and no experience: neither is told
        {6, {"end", "hiscore 3 6", "experience 60", "level", "sequence"}},  // 90 in all passes level 1's 50
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("score " + std::to_string(c.score));
        ending.clear();
        StartRun();
        rally::state.score = c.score;
        gm().EndGame("Bounds");
        EXPECT_EQ(ending, c.told);
        Seconds(1.0f);
        EXPECT_EQ(ending.back(), "end screen");
        Seconds(2.0f);
        gm().CloseEndScreen();
        Seconds(1.0f);
    }
}
