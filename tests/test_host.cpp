// The platform layer the game stands on: timed sequences, ray casts, contacts, the canvas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "host/Analytics.h"
#include "host/Canvas.h"
#include "host/Physics.h"
#include "host/PlayerName.h"
#include "host/Random.h"
#include "host/SceneObject.h"
#include "host/Sequencer.h"
#include "host/Sound.h"
#include "host/WallClock.h"

using host::Vec2;

namespace {

// Runs as a coroutine: each co_await hands control back to the sequencer, and the log records
// which stretch of the body has run. The log is held by reference, so it has to outlive the
// sequence.
host::Sequence Steps(std::vector<std::string>& log, float wait) {
    log.push_back("start");
    co_await host::WaitSeconds{wait};
    log.push_back("waited");
    co_await host::NextFrame{};
    log.push_back("frame");
}

// Takes its own sequencer so that it can stop itself from inside. Stop does not cut the body off
// in the middle; the wait that follows is where it ends, so the last line is not reached.
host::Sequence Nested(host::Sequencer& seq, std::vector<std::string>& log) {
    log.push_back("outer");
    seq.Stop("outer");  // stopping oneself ends the sequence at its next wait
    co_await host::NextFrame{};
    log.push_back("never");
}

}  // namespace

TEST(Sequencer, RunsToTheFirstWaitAtOnceThenWaitsInScaledSeconds) {
    host::Sequencer seq;
    std::vector<std::string> log;
    // Started during a frame's updates, as the game does: its wait counts from the next frame.
    seq.Start("s", Steps(log, 0.5f));
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    // This update and its EndFrame close the frame the sequence was started in. They add nothing
    // to the wait, which is why 30 more updates are needed and not 29.
    seq.Update(1.0f / 60.0f);
    seq.EndFrame();
    for (int frame = 1; frame <= 29; ++frame) {
        seq.Update(1.0f / 60.0f);
        seq.EndFrame();
    }
    EXPECT_EQ(log.size(), 1u);  // 29 frames are not yet half a second
    // The thirtieth counted frame: 30 times 1/60 reaches the 0.5 s asked for, and the body runs on
    // to its NextFrame wait.
    seq.Update(1.0f / 60.0f);
    EXPECT_EQ(log.back(), "waited");
    seq.Update(1.0f / 60.0f);
    EXPECT_EQ(log.back(), "frame");
    // The body returned after logging "frame", and a finished sequence gives up its name.
    EXPECT_FALSE(seq.IsRunning("s"));
}

TEST(Sequencer, AZeroWaitResumesOnTheNextFrame) {
    host::Sequencer seq;
    std::vector<std::string> log;
    seq.Start("s", Steps(log, 0.0f));
    // The starting frame again does not count, even for a wait of zero seconds, so the log still
    // ends in "start" after it.
    seq.Update(0.0f);
    seq.EndFrame();
    EXPECT_EQ(log.back(), "start");
    seq.Update(0.0f);  // even a paused frame moves it on
    EXPECT_EQ(log.back(), "waited");
}

TEST(Sequencer, StoppedByNameRunsNoFurtherStep) {
    host::Sequencer seq;
    std::vector<std::string> a, b;
    seq.Start("PopUp", Steps(a, 1.0f));
    // A second start under the same name does not replace the first: both run side by side, and
    // one Stop by that name ends them both.
    seq.Start("PopUp", Steps(b, 1.0f));
    seq.Stop("PopUp");
    // 120 updates are two seconds, twice the wait, so a sequence still alive would have logged
    // "waited".
    for (int i = 0; i < 120; ++i) seq.Update(1.0f / 60.0f);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(b.size(), 1u);

    std::vector<std::string> log;
    seq.Start("outer", Nested(seq, log));
    seq.Update(1.0f / 60.0f);
    // The sequence stopped itself while Start was still running its first stretch, and the
    // following update must not resume it.
    EXPECT_EQ(log, std::vector<std::string>{"outer"});
}

TEST(Physics, RayHitsAreOrderedAndStartInsideHitsAtTheOrigin) {
    host::Scene scene;
    host::Physics physics(scene);
    auto box = [&](const char* name, Vec2 at, Vec2 size) {
        host::SceneObject* o = scene.Create(name);
        o->localPosition = at;
        o->collider = host::Collider{host::Collider::Shape::Box, size, 0.5f, {}, true, true};
        return o;
    };
    // Far is created before Near, so the order of the hits can only come from distance, not from
    // creation.
    box("Far", {0.0f, 5.0f}, {2.0f, 1.0f});
    box("Near", {0.0f, 2.0f}, {2.0f, 1.0f});
    box("Around", {0.0f, 0.0f}, {1.0f, 1.0f});
    host::SceneObject* hidden = box("Hidden", {0.0f, 3.0f}, {2.0f, 1.0f});
    // Its lower edge at 2.5 lies in the ray's path between Near and Far. Being inactive, it must
    // be left out, which makes four hits and not five.
    hidden->SetActive(false);
    host::SceneObject* circle = scene.Create("Circle");
    circle->localPosition = {0.0f, 8.0f};
    circle->collider = host::Collider{host::Collider::Shape::Circle, {}, 0.5f, {}, false, true};

    // The direction is three units long, yet the hit points below are in plain world units: only
    // where it points matters, and the reach is the separate last argument.
    const auto hits = physics.RaycastAll({0.0f, 0.0f}, {0.0f, 3.0f}, 100.0f);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].object->name, "Around");
    // The origin lies inside this box, so the hit is reported at distance 0 and not at the far
    // wall where the ray leaves it.
    EXPECT_FLOAT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[1].object->name, "Near");
    // Near is centred at 2 and is 1 high, so the ray enters it at 2 - 0.5 = 1.5.
    EXPECT_FLOAT_EQ(hits[1].point.y, 1.5f);
    EXPECT_EQ(hits[2].object->name, "Far");
    EXPECT_EQ(hits[3].object->name, "Circle");
    // The circle at 8 with radius 0.5 is met at 7.5.
    EXPECT_FLOAT_EQ(hits[3].point.y, 7.5f);

    // With a reach of 4, Around at 0 and Near at 1.5 are hit, while Far begins at 4.5 and is out
    // of reach.
    EXPECT_EQ(physics.RaycastAll({0.0f, 0.0f}, {0.0f, 1.0f}, 4.0f).size(), 2u);  // length counts
    EXPECT_TRUE(physics.RaycastAll({0.0f, 0.0f}, {0.0f, 0.0f}, 100.0f).empty()); // no direction, no ray
    // The boxes reach sideways to x = 1 at most and the circle to 0.5, so a ray going up from x =
    // 3 passes them all.
    EXPECT_EQ(physics.RaycastAll({3.0f, 0.0f}, {0.0f, 1.0f}, 100.0f).size(), 0u);
}

TEST(Physics, TriggerEnterFiresOncePerOverlap) {
    host::Scene scene;
    host::Physics physics(scene);
    host::SceneObject* pickup = scene.Create("Pickup");
    pickup->collider = host::Collider{host::Collider::Shape::Circle, {}, 0.3f, {}, true, true};
    host::SceneObject* player = scene.Create("Player");
    player->localPosition = {5.0f, 0.0f};
    player->collider = host::Collider{host::Collider::Shape::Box, {0.5f, 0.5f}, 0.5f, {}, false, true};
    int enters = 0;
    // The comparison adds 1 for the player and 0 for another object, so the count also checks who
    // is passed to the callback.
    physics.OnTriggerEnter(pickup, [&](host::SceneObject& other) { enters += other.name == "Player"; });
    physics.Step();
    EXPECT_EQ(enters, 0);
    // The box is 0.5 wide, so its left edge is at 0.4 - 0.25 = 0.15, inside the pickup's radius of
    // 0.3. The second step finds the same overlap and must not report it again.
    player->localPosition = {0.4f, 0.0f};
    physics.Step();
    physics.Step();
    EXPECT_EQ(enters, 1);
    EXPECT_TRUE(physics.IsTouching(*pickup, *player));
    player->localPosition = {5.0f, 0.0f};
    // This step is needed for the physics to see the two apart. Without it, the move back would
    // look like one unbroken overlap and no second enter would fire.
    physics.Step();
    player->localPosition = {0.0f, 0.0f};
    physics.Step();
    EXPECT_EQ(enters, 2);
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    host::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const float x = a.Range(-2.0f, 3.0f);
        // Exact equality is meant: two generators with one seed must give the very same floats,
        // not just close ones.
        EXPECT_EQ(x, b.Range(-2.0f, 3.0f));
        differs = differs || x != c.Range(-2.0f, 3.0f);
        EXPECT_GE(x, -2.0f);
        EXPECT_LT(x, 3.0f);
        const int k = a.Range(3, 7);
        // The result is not needed, but the draw is: it keeps b level with a, so that the next
        // float is compared at the same place in both sequences.
        b.Range(3, 7);
        EXPECT_GE(k, 3);
        // The upper bound is left out for integers as well: Range(3, 7) gives 3 to 6.
        EXPECT_LT(k, 7);
    }
    EXPECT_TRUE(differs);
    // With nothing between the bounds, the lower one comes back.
    EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(Canvas, HitTestFindsTheTopmostActiveControl) {
    host::Scene scene;
    host::Camera cam;  // 1080 x 1920
    host::Canvas canvas;
    auto control = [&](const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
        host::SceneObject* o = scene.Create(name, nullptr, host::Space::Ui);
        // The rect is optional and starts empty, so it is created before its fields are set.
        o->rect.emplace();
        o->rect->anchor = anchor;
        o->rect->anchoredPosition = pos;
        o->rect->size = size;
        o->blocksTouches = true;
        return o;
    };
    control("Panel", {0.5f, 0.5f}, {}, {400.0f, 400.0f});
    // In canvas units this reaches from 140 to 60 below the middle, wholly over the panel but
    // clear of the exact centre. Made after the panel, it lies on top of it.
    host::SceneObject* button = control("Button", {0.5f, 0.5f}, {0.0f, -100.0f}, {200.0f, 80.0f});
    control("Corner", {1.0f, 1.0f}, {-50.0f, -50.0f}, {100.0f, 100.0f});

    const Vec2 centre{540.0f, 960.0f};
    // The canvas is 1000 units high on a screen of 1920 pixels, so one unit is 1.92 pixels and the
    // button's centre sits 192 pixels below the middle.
    const float ppu = 1920.0f / 1000.0f;
    EXPECT_EQ(canvas.HitTest(scene, cam, centre + Vec2{0.0f, -100.0f * ppu})->name, "Button");
    EXPECT_EQ(canvas.HitTest(scene, cam, centre)->name, "Panel");
    // Anchored to the top right corner and moved in by half its size, the control covers the last
    // 100 units, or 192 pixels, both ways: x from 888 and y from 1728.
    EXPECT_EQ(canvas.HitTest(scene, cam, {1075.0f, 1915.0f})->name, "Corner");
    EXPECT_EQ(canvas.HitTest(scene, cam, {10.0f, 10.0f}), nullptr);
    // An inactive control lets the touch through to what lies beneath it, here the panel.
    button->SetActive(false);
    EXPECT_EQ(canvas.HitTest(scene, cam, centre + Vec2{0.0f, -100.0f * ppu})->name, "Panel");
}

// A headless launch may play for days: what is recorded stays bounded and the counts stay whole.
TEST(Recording, KeepsTheLatestAndCountsEverything) {
    host::RecordingSound sound;
    host::Analytics analytics;
    const int extra = 10;
    const int total = static_cast<int>(host::RecordingSound::kKeptSounds) + extra;
    for (int i = 0; i < total; ++i) {
        // The pitch carries the index plus one, so the entries that remain can be told apart
        // later.
        sound.Play("main", i % 2 ? "odd" : "even", 1.0f, 1.0f + static_cast<float>(i));
        analytics.Send({"Shots", i % 2 ? "odd" : "even", i, 0});
    }
    EXPECT_EQ(sound.played.size(), host::RecordingSound::kKeptSounds);
    EXPECT_EQ(sound.played.Dropped(), static_cast<uint64_t>(extra));
    // Ten sounds were dropped, so the oldest kept has index 10 and pitch 11.
    EXPECT_EQ(sound.played[0].pitch, 1.0f + extra);  // the oldest kept, after the ones let go
    EXPECT_EQ(sound.played.back().pitch, static_cast<float>(total));
    // Counts include the dropped sounds, so they add up to everything played and not to what the
    // list still holds.
    EXPECT_EQ(sound.Count("odd") + sound.Count("even"), total);
    EXPECT_EQ(sound.Count("odd"), total / 2);

    ASSERT_EQ(analytics.events.size(), host::Analytics::kKeptEvents);
    EXPECT_EQ(analytics.events.Dropped(), static_cast<uint64_t>(total) - host::Analytics::kKeptEvents);
    // The value is the loop index, so the first event kept has an index equal to the number
    // dropped.
    EXPECT_EQ(analytics.events[0].value, total - static_cast<int>(host::Analytics::kKeptEvents));
    EXPECT_EQ(analytics.events.back().value, total - 1);
    EXPECT_EQ(analytics.Count("Shots", "odd"), total / 2);
    EXPECT_EQ(analytics.Count("Shots", "none"), 0);

    sound.Clear();
    EXPECT_EQ(sound.Count("odd"), 0);
    EXPECT_TRUE(sound.played.empty());
    // Clear resets the dropped count too, not only the list and the counts per name.
    EXPECT_EQ(sound.played.Dropped(), 0u);
}

// The console's clock takes its local time from the zone TZ names, DST included; UTC without one.
TEST(ManualClock, FollowsTheZoneTzNames) {
    struct Case {
        const char* tz;  // nullptr: unset
        const char* local;
        int64_t utcSeconds;
        int64_t offset;
    };
    const int64_t jan = 1767225600;  // 2026-01-01T00:00:00Z
    const int64_t jul = 1782864000;  // 2026-07-01T00:00:00Z
    // Each row gives a local time and the UTC instant it must become. Helsinki in winter is two
    // hours ahead, so 10:00 is 08:00 UTC; in summer it is 07:00. Half past four just after the
    // change is 01:30 UTC, not the 02:30 that the winter offset would give. An unset, empty or
    // unknown zone reads as UTC.
    const Case cases[] = {
        {nullptr, "2026-01-01T10:00:00", jan + 10 * 3600, 0},
        {"", "2026-01-01T10:00:00", jan + 10 * 3600, 0},
        {"Nowhere/Bogus", "2026-01-01T10:00:00", jan + 10 * 3600, 0},
        {"Europe/Helsinki", "2026-01-01T10:00:00", jan + 8 * 3600, 7200},
        {"Europe/Helsinki", "2026-07-01T10:00:00", jul + 7 * 3600, 10800},
        // Just after the change to summer time (03:00 became 04:00 on 29 March).
        {"Europe/Helsinki", "2026-03-29T04:30:00", 1774747800, 10800},
        {"America/New_York", "2026-07-01T10:00:00", jul + 14 * 3600, -14400},
    };
    const char* before = std::getenv("TZ");
    // Copied into a string because the pointer from getenv may stop being valid once the
    // environment is changed below.
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    for (const Case& c : cases) {
        // A null pointer cannot be made into a string, so the unset case gets its own label.
        SCOPED_TRACE(std::string(c.tz ? c.tz : "(unset)") + " " + c.local);
        if (c.tz) setenv("TZ", c.tz, 1);
        else unsetenv("TZ");
        host::ManualClock clock;
        clock.SetOffset(3600);  // a fixed offset set before gives way to the zone
        clock.FollowTz();
        ASSERT_TRUE(clock.SetLocal(c.local));
        EXPECT_EQ(clock.NowUtcMicros(), c.utcSeconds * 1000000);
        // The offset is asked for at the clock's own instant, because one zone has different
        // offsets over the year.
        EXPECT_EQ(clock.LocalOffsetSeconds(clock.NowUtcMicros()), c.offset);
    }
    if (saved) setenv("TZ", saved->c_str(), 1);
    else unsetenv("TZ");
    // The C library keeps its own reading of TZ, so it is told to read the restored value for the
    // tests that follow.
    tzset();
}

// Names from other players: printable, valid UTF-8, short, whatever the bytes were.
TEST(PlayerName, CleansEveryNameToAShortPrintableOne) {
    struct Case {
        std::string raw;
        std::string shown;
    };
    // Built from the limit itself, so the length cases follow if that constant changes.
    const std::string thirtyTwo(host::kMaxNameChars, 'a');
    // Runs of blanks become one space and those at the ends go. Each byte that does not belong to
    // a valid character becomes one question mark, so the three bytes of a surrogate half give
    // three. The string with a zero byte needs its explicit length, or it would end at that byte.
    const Case cases[] = {
        {"Ann", "Ann"},
        {"  Ann \t Lee\r\n", "Ann Lee"},
        {"M\xC3\xA4rta", "M\xC3\xA4rta"},                    // two-byte characters stay
        {"\xE2\x80\xAEnimda", "nimda"},                       // a direction override goes
        {"bad\xFFname", "bad?name"},
        {"\xC0\xAF", "??"},                                    // an overlong slash
        {"\xED\xA0\x80x", "???x"},                             // a surrogate half
        {"cut\xE2\x82", "cut??"},                               // a character cut short
        {std::string("nul\0byte", 8), "nul byte"},
        {thirtyTwo + "tail", thirtyTwo},
        {std::string(3 << 20, '\n') + "x", ""},              // only the first kilobyte is looked at
        {std::string(40, '\xE2') , std::string(host::kMaxNameChars, '?')},
    };
    for (const Case& c : cases) {
        // One raw name is three megabytes long; only its start goes into a failure message.
        SCOPED_TRACE(c.raw.substr(0, 40));
        EXPECT_EQ(host::CleanName(c.raw), c.shown);
        // Cleaning and checking must agree: what CleanName gives has to pass IsCleanName, the
        // empty name included.
        EXPECT_TRUE(host::IsCleanName(c.shown));
    }
    EXPECT_FALSE(host::IsCleanName("two\nlines"));
    // One character over the limit is enough to be refused.
    EXPECT_FALSE(host::IsCleanName(thirtyTwo + "a"));
}

// An animator fires for as long as the game runs: it keeps counts, not every trigger.
TEST(AnimatorTriggers, CountPerNameAndTellTheLatest) {
    host::Animator animator;
    // Of the indices 0 to 29999, every third is a Shake: 10000 of them against 20000 Pops. The
    // single trigger after the loop makes 10001.
    for (int k = 0; k < 30000; ++k) animator.SetTrigger(k % 3 == 0 ? "Shake" : "Pop");
    animator.SetTrigger("Shake");
    EXPECT_EQ(animator.TriggerCount("Shake"), 10001);
    EXPECT_EQ(animator.TriggerCount("Pop"), 20000);
    EXPECT_EQ(animator.TriggerCount("Never"), 0);
    EXPECT_EQ(animator.triggersFired, 30001u);
    EXPECT_EQ(animator.lastTrigger, "Shake");
    // Asking for "Never" above must not add an entry for it, so only the two fired names are held.
    EXPECT_EQ(animator.triggerCounts.size(), 2u);
}

// A TZ the C library cannot read leaves the clock on UTC: FollowTz says so, for the console to tell.
TEST(ManualClockZone, AZoneTheSystemDoesNotKnowIsToldAndReadsAsUtc) {
#ifndef __GLIBC__
    GTEST_SKIP() << "tells an unknown zone only with glibc";
#endif
    const char* before = std::getenv("TZ");
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    struct Case {
        const char* tz;
        bool known;
    };
    // The last five are known, in two forms: names from the zone database and rules spelled out in
    // TZ itself. In such a rule the number counts hours west of UTC, so "<+03>-3" is three hours
    // ahead.
    for (const Case c : {Case{"Garbage/Zone", false}, Case{"Etc/Unknown", false}, Case{"xyz", false},
                         Case{"Europe/Paris", true}, Case{"UTC", true}, Case{"EST5EDT", true}, Case{"<+03>-3", true},
                         Case{"Asia/Tokyo", true}}) {
        SCOPED_TRACE(c.tz);
        setenv("TZ", c.tz, 1);
        host::ManualClock clock;
        // UTC and an unreadable zone both give an offset of 0, so only this result tells them
        // apart.
        EXPECT_EQ(clock.FollowTz(), c.known);
        if (!c.known) { EXPECT_EQ(clock.LocalOffsetSeconds(clock.NowUtcMicros()), 0); }
    }
    if (saved) setenv("TZ", saved->c_str(), 1);
    else unsetenv("TZ");
    tzset();
}
