#include "game/Bot.h"

#include <algorithm>
#include <cmath>

#include "powerups/PowerUpManager.h"
#include "tutorial/TutorialManager.h"
#include "game/BotLanes.h"
#include "game/Game.h"
#include "rally/BallScript.h"
#include "rally/GameManager.h"
#include "rally/PlayRules.h"

namespace game {

using host::TouchPhase;
using host::Vec2;

namespace {

constexpr int kTapFinger = 0;
constexpr int kSwipeFinger = 1;
constexpr float kDt = host::GameTime::kFrame;
constexpr int kHorizon = 240;    // frames the ball is followed ahead
constexpr int kSwipeLead = 8;    // frames a shooting swipe is held before the ball arrives
constexpr float kReachMargin = 0.01f;
constexpr float kMinSwipe = playrules::kTapLength + 0.1f;  // shorter would be a tap, or nearly
constexpr int kTapSpacing = 28;  // frames between the taps that walk to the ready point
constexpr int kDetourMargin = 20;  // frames a detour leaves before the opponent's return comes down
constexpr int kDetourRelook = 6;   // frames between looks for a detour while none is found
constexpr float kBackNear = 1.0f;   // a detour ends this near the ready point; the intercept does the rest

// What the bot expects of the figure's walk: taps, double taps and the frame's step, by the
// rules the figure is moved by.
struct FigureModel {
    Vec2 pos;
    Vec2 target;
    bool dashing = false;
    float doubleTapTimer = 0.0f;
    float dashCooldown = 0.0f;
    Vec2 doubleTapPosition;
    float agility = 0.0f;
    bool superAgility = false;
    int style = 1;

    void ReleaseTap(Vec2 point) {
        const playrules::TapRelease release = playrules::ReleaseTap(doubleTapTimer, point, doubleTapPosition, pos);
        doubleTapTimer = release.doubleTapTimer;
        if (release.doubleTap && playrules::DashCanStart(dashCooldown)) {
            dashing = true;
            doubleTapTimer = 0.0f;
            dashCooldown = playrules::kDashCooldown;
        }
        doubleTapPosition = point;
        const std::optional<Vec2> walkTo = playrules::WalkTarget(point);
        if (!walkTo) return;
        if (dashing && playrules::TargetStopsDash(*walkTo, target)) dashing = false;
        target = *walkTo;
    }

    // The planner steps thousands of these a flight: clocks at zero stay there and only a dash
    // can arrive, so neither is worked out otherwise (the rules' own results, bit for bit).
    void Step() {
        Walk();
        if (doubleTapTimer != 0.0f) doubleTapTimer = playrules::RunDown(doubleTapTimer, kDt);
        if (dashCooldown != 0.0f) dashCooldown = playrules::RunDown(dashCooldown, kDt);
    }
    // The step without the tap clocks, for once no tap is left to release.
    void Walk() {
        pos = playrules::WalkStep(pos, target, playrules::WalkSpeed(agility, superAgility, dashing), style, kDt);
        if (dashing && playrules::DashArrives(pos, target)) dashing = false;
    }

    float Reach() const { return playrules::Reach(rally::state.totalReachStat, true, pos); }
};

FigureModel FigureNow(const GameManager& gm) {
    FigureModel f;
    f.pos = gm.playfieldView.playerObject->localPosition;
    f.target = gm.playerTarget;
    f.dashing = gm.dashing;
    f.doubleTapTimer = gm.doubleTapTimer;
    f.dashCooldown = gm.dashCooldown;
    f.doubleTapPosition = gm.doubleTapPosition;
    f.agility = rally::state.totalAgilityStat;
    f.superAgility = rally::state.superAgilityTimer > 0.0f;
    f.style = gm.currentMovementStyle;
    return f;
}

// The planned tap goes down on the first coming frame and is released on the second; a dash's
// second tap on the fourth.
bool TapReleasedOn(int frameAhead, bool dash) { return frameAhead == 1 || (dash && frameAhead == 3); }

// A meeting, and for a walk followed alone how near it came.
struct Sighting : Meeting {
    float closest = 1e9f;
};

// Whether the look at frame `i` ends it: in reach for the sixth frame, or out of reach again.
bool Look(Sighting& m, const Vec2* path, int i, Vec2 pos, float reach, float ballRadius) {
    const float gap = Distance(pos, path[i]) - reach - ballRadius;
    m.closest = std::min(m.closest, gap);
    if (gap <= -kReachMargin) {
        if (m.first < 0) {
            m.first = i;
            m.at = pos;
        }
        ++m.window;
        m.deepest = std::min(m.deepest, gap);
        return m.window >= 6;
    }
    return m.first >= 0;
}

// One plan's walk beside the ball's path, followed up to frame `from`.
struct Walk {
    FigureModel f;
    Sighting m;
    int from = 0;
    bool over = false;  // the look has ended
};

// Follows the walk by the figure's rules to frame `until` (at most `frames`), `tap` released as
// TapReleasedOn says.
void Advance(Walk& w, const Vec2* path, int frames, int until, std::optional<Vec2> tap, bool dash, float reachStat,
             float ballRadius) {
    until = std::min(until, frames);
    for (; !w.over && w.from < until; ++w.from) {
        if (tap && TapReleasedOn(w.from, dash)) w.f.ReleaseTap(*tap);
        w.f.Step();
        w.over = Look(w.m, path, w.from, w.f.pos, playrules::Reach(reachStat, true, w.f.pos), ballRadius);
    }
    if (w.from >= frames) w.over = true;
}

// A walk followed alone to its end: how near it comes too.
Sighting WalkAlone(const FigureModel& figure, const Vec2* path, int frames, std::optional<Vec2> tap, bool dash,
                  float reachStat, float ballRadius) {
    Walk w{figure, {}};
    Advance(w, path, frames, frames, tap, dash, reachStat, ballRadius);
    return w.m;
}

// A walk that has not met the ball is given up every few frames once the ball is past every
// point of the figure's way on (from `x, y` to the target `gx, gy`: the figure only closes in on it)
// and farther from that way than any reach, with a margin for the frames' rounding: from there on
// the ball only moves away from every point of it.
constexpr int kGoneLook = 4;
constexpr float kGoneMargin = 0.01f;

lanes::M4 Gone(lanes::F4 x, lanes::F4 y, lanes::F4 gx, lanes::F4 gy, lanes::F4 bx, lanes::F4 by, lanes::F4 dirX,
               lanes::F4 dirY, lanes::F4 goneDistance2) {
    using namespace lanes;
    const F4 zero = Splat(0.0f);
    const M4 past = (zero <= dirX * (bx - x) + dirY * (by - y)) & (zero <= dirX * (bx - gx) + dirY * (by - gy));
    const F4 ex = gx - x, ey = gy - y, wx = bx - x, wy = by - y;
    const F4 ee = ex * ex + ey * ey;
    const F4 t = Select(Splat(1e-12f) < ee, Clamp01((wx * ex + wy * ey) / Max(ee, Splat(1e-12f))), zero);
    const F4 cx = wx - ex * t, cy = wy - ey * t;
    return past & (goneDistance2 < cx * cx + cy * cy);
}

// The walks' rest, four at a time: a lane whose look is over takes the next walk. Lane by lane
// the operations are those of WalkStep, DashArrives, Reach and Look, in their order (the same
// results to the bit), but for how near a walk that never meets the ball comes: WalkAlone's.
// Frames where every lane is farther from the ball than any reach skip the reach and the gap.
void FinishWalks(std::vector<Walk>& walks, const Vec2* path, int frames, Vec2 flightDirection,
                 const FigureModel& figure, float reachStat, float ballRadius) {
    using namespace lanes;
    const F4 dirX = Splat(flightDirection.x), dirY = Splat(flightDirection.y);
    const F4 walkSpeed = Splat(playrules::WalkSpeed(figure.agility, figure.superAgility, false));
    const F4 dashSpeed = Splat(playrules::WalkSpeed(figure.agility, figure.superAgility, true));
    const int style = figure.style;
    const F4 reach0 = Splat(0.1f * reachStat + 0.4f);
    const float outOfReach = playrules::MaxReach(reachStat) + ballRadius;
    const F4 outOfReach2 = Splat(outOfReach * outOfReach);
    const F4 goneDistance2 = Splat((outOfReach + kGoneMargin) * (outOfReach + kGoneMargin));
    const F4 radius = Splat(ballRadius), dt = Splat(kDt), zero = Splat(0.0f), one = Splat(1.0f);
    const F4 lastFrame = Splat(static_cast<float>(frames - 1));

    alignas(16) float px[4] = {}, py[4] = {}, tx[4] = {}, ty[4] = {}, dashing[4] = {}, active[4] = {};
    alignas(16) float first[4] = {}, window[4] = {}, deepest[4] = {}, atx[4] = {}, aty[4] = {}, frame[4] = {};
    int lane[4] = {-1, -1, -1, -1};  // the walk in each lane, -1 for none
    size_t next = 0;
    auto fill = [&](int l) {
        while (next < walks.size() && walks[next].over) ++next;
        lane[l] = next < walks.size() ? static_cast<int>(next++) : -1;
        SetLane(active, l, lane[l] >= 0);
        SetLane(dashing, l, false);
        frame[l] = 0.0f;
        if (lane[l] < 0) return;
        const Walk& w = walks[static_cast<size_t>(lane[l])];
        px[l] = w.f.pos.x, py[l] = w.f.pos.y, tx[l] = w.f.target.x, ty[l] = w.f.target.y;
        SetLane(dashing, l, w.f.dashing);
        first[l] = static_cast<float>(w.m.first), window[l] = static_cast<float>(w.m.window);
        deepest[l] = w.m.deepest, atx[l] = w.m.at.x, aty[l] = w.m.at.y;
        frame[l] = static_cast<float>(w.from);
    };
    for (int l = 0; l < 4; ++l) fill(l);

    while (Bits(LoadMask(active)) != 0) {
        F4 x = Load(px), y = Load(py);
        const F4 gx = Load(tx), gy = Load(ty);
        M4 dash = LoadMask(dashing);
        const M4 on = LoadMask(active);
        F4 fi = Load(first), win = Load(window), deep = Load(deepest), ax = Load(atx), ay = Load(aty), f = Load(frame);
        // Each lane's ball; a lane with no walk stays on the first point.
        const Vec2* ball[4];
        int step[4];
        for (int l = 0; l < 4; ++l) {
            ball[l] = path + static_cast<int>(frame[l]);
            step[l] = lane[l] >= 0 ? 1 : 0;
        }
        int untilGoneLook = kGoneLook;
        M4 over;
        do {
            // WalkStep
            if (style != 2) {
                F4 k = Bits(dash) ? Select(dash, dashSpeed, walkSpeed) : walkSpeed;
                if (style == 1) {
                    const F4 vx = x - gx, vy = y - gy;
                    const F4 d2 = vx * vx + vy * vy;
                    if (Bits(d2 < Splat(1.7f))) {  // some lane eases in
                        const F4 d = Sqrt(d2);
                        k = Select(d < Splat(1.3f), k * (Splat(2.3f) - d), k);
                        k = Select(d < Splat(0.5f), k * (Splat(1.5f) - d), k);
                        k = Select(d < Splat(0.25f), k * (Splat(1.25f) - d), k);
                    }
                }
                const F4 t = Clamp01(k * dt);
                x = x + (gx - x) * t;
                y = y + (gy - y) * t;
            }
            // DashArrives
            if (Bits(dash)) {
                const F4 vx = x - gx, vy = y - gy;
                dash = AndNot(dash, Sqrt(vx * vx + vy * vy) < Splat(0.3f));
            }
            // Look
            const F4 bx = Lanes(ball[0]->x, ball[1]->x, ball[2]->x, ball[3]->x);
            const F4 by = Lanes(ball[0]->y, ball[1]->y, ball[2]->y, ball[3]->y);
            const F4 vx = x - bx, vy = y - by;
            const F4 d2 = vx * vx + vy * vy;
            M4 hit = NoLanes();
            if (Bits(on & (d2 <= outOfReach2))) {
                // Reach, in a run
                const F4 rx = x - zero, ry = y - Splat(-1.2f);
                const F4 d = Sqrt(rx * rx + ry * ry);
                const F4 reach =
                    Max(reach0 * Max(one - Clamp01((Splat(1.5f) - d) / Splat(1.5f)), Splat(0.5f)), Splat(0.35f));
                const F4 gap = (Sqrt(d2) - reach) - radius;
                hit = on & (gap <= Splat(-kReachMargin));
                const M4 fresh = hit & (fi < zero);
                fi = Select(fresh, f, fi);
                ax = Select(fresh, x, ax);
                ay = Select(fresh, y, ay);
                win = Select(hit, win + one, win);
                deep = Select(hit, Min(deep, gap), deep);
            }
            over = (hit & (Splat(6.0f) <= win)) | (AndNot(on, hit) & (zero <= fi)) | (on & (lastFrame <= f));
            if (--untilGoneLook == 0) {
                untilGoneLook = kGoneLook;
                over = over | (AndNot(on, over) & (fi < zero) & Gone(x, y, gx, gy, bx, by, dirX, dirY, goneDistance2));
            }
            f = f + one;
            for (int l = 0; l < 4; ++l) ball[l] += step[l];
        } while (Bits(over) == 0);
        Store(px, x), Store(py, y), StoreMask(dashing, dash);
        Store(first, fi), Store(window, win), Store(deepest, deep), Store(atx, ax), Store(aty, ay), Store(frame, f);
        const int ended = Bits(over);
        for (int l = 0; l < 4; ++l) {
            if (!(ended & (1 << l))) continue;
            Meeting& m = walks[static_cast<size_t>(lane[l])].m;
            m.first = static_cast<int>(first[l]), m.window = static_cast<int>(window[l]);
            m.deepest = deepest[l], m.at = {atx[l], aty[l]};
            fill(l);
        }
    }
}

// Frames until the figure, tapped toward `tap`, has touched the pick-up at `at` (before it is gone,
// in `lifeFrames`) and, sent back at the next tap the spacing allows, is near `ready` again; none
// within `limit`.
std::optional<int> DetourFrames(FigureModel f, Vec2 tap, Vec2 at, Vec2 ready, Vec2 areaOffset, float contact,
                                int limit, int lifeFrames) {
    int turnOn = -1;
    for (int i = 0; i < limit; ++i) {
        if (TapReleasedOn(i, false)) f.ReleaseTap(tap);
        if (i == turnOn) f.ReleaseTap(ready);
        f.Step();
        if (turnOn < 0 && Distance(f.pos + areaOffset, at) <= contact) {
            if (i >= lifeFrames) return std::nullopt;
            turnOn = std::max(i + 1, kTapSpacing + 2) + 2;
        }
        if (turnOn >= 0 && i > turnOn && Distance(f.pos, ready) <= kBackNear) return i + 1;
    }
    return std::nullopt;
}

}  // namespace

void ScoreTally::Add(int score) {
    const int s = std::clamp(score, 0, kTop);
    if (counts_.size() <= static_cast<size_t>(s)) counts_.resize(static_cast<size_t>(s) + 1, 0);
    ++counts_[static_cast<size_t>(s)];
    ++runs_;
    sum_ += s;
}

int ScoreTally::Nth(long n) const {
    for (size_t s = 0; s < counts_.size(); ++s) {
        if (n < counts_[s]) return static_cast<int>(s);
        n -= counts_[s];
    }
    return 0;
}

int ScoreTally::Worst() const { return runs_ ? Nth(0) : 0; }
int ScoreTally::Best() const { return runs_ ? Nth(runs_ - 1) : 0; }

double ScoreTally::Median() const {
    if (!runs_) return 0.0;
    return 0.5 * (Nth((runs_ - 1) / 2) + Nth(runs_ / 2));
}

long ScoreTally::AtLeast(int score) const {
    long n = 0;
    for (size_t s = static_cast<size_t>(std::clamp(score, 0, kTop)); s < counts_.size(); ++s) n += counts_[s];
    return n;
}

void Bot::SetEnabled(bool on) {
    if (on && !enabled_) needsReset_ = true;  // picks up the game as it is now
    if (!on && enabled_ && game_.IsLaunched()) {
        ReleaseAll(game_.Host().time.frameCount);
        Emit(game_.Host().time.frameCount + 1);
    }
    enabled_ = on;
}

void Bot::Reset(bool newLaunch) {
    if (newLaunch) {
        serviceCard_ = game_.Host().scene.Find("ServiceCard");
        random_.Seed(game_.LaunchSeed() ^ 0x5eed0b07ULL);
        capRandom_.Seed(game_.LaunchSeed() ^ 0xca9ca9ULL);
        stats_ = {};
    }
    planned_.clear();
    swipeHeld_ = false;
    fingerDown_[0] = fingerDown_[1] = false;
    lastTapFrame_ = -1000;
    wasOn_ = rally::state.gameOn;
    servePlanned_ = false;
    waitUntil_ = game_.Host().time.frameCount + 30;
    flight_ = 0;
    flightSeen_ = -1;
    lastTurn_ = rally::state.playersTurn;
    lastDirection_ = game_.Ball().movingDirection;
    nextDetourLook_ = 0;
    activePickUps_ = 0;
    needsReset_ = false;
}

void Bot::AfterFrame() {
    if (!enabled_ || !game_.IsLaunched()) return;
    const long frame = game_.Host().time.frameCount;
    // A new launch counts its frames from the start again.
    const bool newLaunch = frame <= lastFrame_ || !seeded_;
    if (needsReset_ || newLaunch) Reset(newLaunch);
    seeded_ = true;
    lastFrame_ = frame;
    ++stats_.framesOn;
    if (rally::state.gameOn) ++stats_.framesInRuns;
    TrackRuns();
    Decide(frame);
    Emit(frame + 1);
}

void Bot::TrackRuns() {
    const bool on = rally::state.gameOn;
    if (on && !wasOn_) {
        ++stats_.runsStarted;
        ++runsStartedEver_;
        DrawCap();
    }
    if (!on && wasOn_) {
        ++stats_.runsEnded;
        ++runsEndedEver_;
        if (stats_.scores.size() >= Stats::kKeptScores) stats_.scores.erase(stats_.scores.begin());
        stats_.scores.push_back(rally::state.score);
        stats_.tally.Add(rally::state.score);
        stats_.best = std::max(stats_.best, rally::state.score);
        // Look at the end screen for a moment before retrying.
        waitUntil_ = game_.Host().time.frameCount + 70 + random_.Below(30);
    }
    wasOn_ = on;

    const BallScript& ball = game_.Ball();
    if (rally::state.playersTurn != lastTurn_ || ball.movingDirection != lastDirection_) ++flight_;
    lastTurn_ = rally::state.playersTurn;
    lastDirection_ = ball.movingDirection;
}

void Bot::Decide(long frame) {
    if (CloseServiceCard(frame)) return;
    if (rally::state.lesson.tutorialOn) {
        Tutor(frame);
        return;
    }
    if (!rally::state.gameOn) {
        BetweenRuns(frame);
        return;
    }
    if (rally::state.gameOpeningInProgress) {
        Serve(frame);
        return;
    }
    servePlanned_ = false;
    const BallScript& ball = game_.Ball();
    if (rally::state.gameIsEnding || !ball.ballObject->ActiveInHierarchy()) return;
    if (GivesUp()) {
        ReleaseAll(frame);
        return;
    }
    if (rally::state.playersTurn) Incoming(frame);
    else Outgoing(frame);
}

bool Bot::CloseServiceCard(long frame) {
    if (!serviceCard_ || !serviceCard_->ActiveInHierarchy()) return false;
    ReleaseAll(frame);
    // A break is closed once "close" is offered: an ad's reward is waited for, never skipped.
    host::SceneObject* choice = serviceCard_->FindChild("ServiceCardPanel");
    choice = choice ? choice->FindChild("ServiceCardChoice0") : nullptr;
    const host::SceneObject* label = choice ? choice->Child(0) : nullptr;
    if (frame >= waitUntil_ && label && label->text && label->text->text == "close" && choice->onClick) {
        waitUntil_ = frame + 30;
        choice->onClick();
    }
    return true;
}

void Bot::BetweenRuns(long frame) {
    ReleaseAll(frame);
    servePlanned_ = false;
    if (frame < waitUntil_) return;
    const GameManager& gm = game_.Manager();
    // The control a finger would press: play on the menu, retry on the end screen.
    const char* control = nullptr;
    if (gm.endScreenView.endScreen && gm.endScreenView.endScreen->ActiveInHierarchy()) control = "RetryButton";
    else if (gm.menuView.menuScreen && gm.menuView.menuScreen->ActiveInHierarchy()) control = "PlayButton";
    if (!control) return;
    if (habits_.shops && ClaimChallenges()) {
        ++stats_.claims;
        waitUntil_ = frame + 90;  // the reward is paid before it is spent
        return;
    }
    if (habits_.shops && BuyCheapest()) {
        ++stats_.purchases;
        waitUntil_ = frame + 45;  // the purchase screen closes before the next tap
        return;
    }
    host::SceneObject* button = game_.Host().scene.Find(control);
    if (!button || !button->ActiveInHierarchy() || !button->onClick) return;
    waitUntil_ = frame + 30;
    // A pop-up over it (the rate question, an offer) is sent away first, as a player would.
    const host::Host& h = game_.Host();
    const Vec2 px = h.canvas.CanvasToScreen(h.camera, h.canvas.RectOf(*button, h.camera).Center());
    if (h.canvas.HitTest(h.scene, h.camera, px) != button) {
        game_.QueueBackKey();
        return;
    }
    button->onClick();
}

void Bot::Serve(long frame) {
    const GameManager& gm = game_.Manager();
    if (!servePlanned_) {
        servePlanned_ = true;
        waitUntil_ = frame + 15 + random_.Below(30);
    }
    if (frame < waitUntil_) return;
    // Touches over a screen still closing would not reach play.
    if ((gm.menuView.menuScreen && gm.menuView.menuScreen->ActiveInHierarchy()) ||
        (gm.endScreenView.endScreen && gm.endScreenView.endScreen->ActiveInHierarchy()))
        return;
    const Vec2 from = gm.playfieldView.playerObject->WorldPosition();
    if (!swipeHeld_) {
        BeginSwipe(frame, ChooseAim(from) - from);
    } else if (frame >= swipeBegan_ + 5) {
        ReleaseSwipe(frame, ChooseAim(from) - from);
    }
}

void Bot::Incoming(long frame) {
    const BallScript& ball = game_.Ball();
    if (flight_ != flightSeen_ && !TapPending()) {
        flightSeen_ = flight_;
        replans_ = 0;
        Plan(frame);
    }
    const Vec2 b = ball.ballObject->localPosition;
    if (BallInReach()) {
        if (swipeHeld_) ReleaseSwipe(frame, ChooseAim(b) - b);
        else BeginSwipe(frame, Vec2{0.0f, 0.75f} - b);  // shoots on the next frame if still in reach
        return;
    }
    const long hitFrame = planFrame_ + 1 + plan_.hitOffset;
    if (!swipeHeld_ && frame + 1 >= hitFrame - kSwipeLead) BeginSwipe(frame, Vec2{0.0f, 0.75f} - b);
    else if (swipeHeld_) {
        const float t = std::min(static_cast<float>(frame + 1 - swipeBegan_) / 6.0f, 0.8f);
        planned_.push_back({frame + 1, TouchPhase::Moved, kSwipeFinger,
                            ClampToScreen(host::Lerp(swipeStart_, swipeGoal_, t), 0.1f)});
    }
    // The ball did not come where it was expected: look again, a few times per flight.
    const bool stale = plan_.hits ? frame > hitFrame + 2 : frame >= planFrame_ + 6;
    if (flightSeen_ == flight_ && stale && replans_ < 6 && !TapPending()) {
        ++replans_;
        Plan(frame);
    }
}

void Bot::Plan(long frame) {
    plan_ = PlanIntercept();
    planFrame_ = frame;
    if (plan_.tapped) Tap(frame, plan_.tap, plan_.dash);
}

void Bot::Outgoing(long frame) {
    if (swipeHeld_) ReleaseAll(frame);
    const GameManager& gm = game_.Manager();
    if (TapPending() || frame - lastTapFrame_ < kTapSpacing) return;
    const Vec2 ready = ReadyPoint();
    const std::optional<Vec2> pickUp = PickUpOnTheWay(frame, ready);
    const Vec2 goal = pickUp.value_or(ready);
    if (Distance(goal, gm.playerTarget) <= 0.4f) return;
    Tap(frame, goal, !pickUp && Distance(ready, gm.playfieldView.playerObject->localPosition) > 2.5f);
}

std::optional<Vec2> Bot::PickUpOnTheWay(long frame, Vec2 ready) {
    const PowerUpManager* powerUps = PowerUpManager::instance;
    if (!powerUps) return std::nullopt;
    const long active = std::count_if(powerUps->PowerUps().begin(), powerUps->PowerUps().end(),
                                      [](const auto& p) { return p->active; });
    if (active == 0 || (frame < nextDetourLook_ && active == activePickUps_)) return std::nullopt;
    activePickUps_ = active;
    const GameManager& gm = game_.Manager();
    const host::SceneObject* area = game_.Host().scene.Find("PlayerCollectingArea");
    if (!area) return std::nullopt;
    const Vec2 areaOffset = area->WorldPosition() - gm.playfieldView.playerObject->WorldPosition();
    const float areaRadius = host::Physics::WorldRadius(*area);

    // The time for the detour and the way back: until the opponent meets the ball, and the
    // least its return can take to come down to the ready point (no factor of its speed is above 1).
    const BallScript& ball = game_.Ball();
    const std::vector<Vec2> path = PredictFlight(game_, kHorizon);
    const auto hit = std::find_if(path.begin(), path.end(), [&](Vec2 p) { return p.y > ball.enemyHitY; });
    if (hit == path.end()) return std::nullopt;
    const float fastestReturn =
        std::max(10.0f * (ball.scoreDifficultyMultiplier + BallScript::DifficultyStep(rally::state.score)), 5.0f) *
        playrules::FlightSpeedFactor(rally::state.superBallSpeedTimer > 0.0f, rally::state.superBallSlowTimer > 0.0f);
    const float returnFrames = std::max(rally::state.enemyTarget.y - ready.y, 0.0f) / fastestReturn / kDt;
    const int budget = static_cast<int>(hit - path.begin()) + static_cast<int>(returnFrames) - kDetourMargin;

    // The tap that takes the fewest frames there and back; one past the pick-up keeps the walk fast.
    std::optional<Vec2> best;
    int bestFrames = budget;
    const FigureModel now = FigureNow(gm);
    for (const PowerUpCollider& collider : powerUps->Colliders()) {
        const PowerUpScript* p = powerUps->PowerUpOf(collider.parentController);
        if (!p || !p->active || !collider.touchArea) continue;
        const Vec2 at = collider.touchArea->WorldPosition();
        const float contact = areaRadius + host::Physics::WorldRadius(*collider.touchArea) - kReachMargin;
        const int lifeFrames = static_cast<int>(p->liveTime / kDt);
        const Vec2 away = (at - now.pos).Normalized();
        for (float overshoot : {0.0f, 0.8f, 1.6f}) {
            const Vec2 tap = TapPoint(at + away * overshoot);
            const std::optional<int> frames =
                DetourFrames(now, tap, at, ready, areaOffset, contact, std::min(bestFrames, budget), lifeFrames);
            if (frames && *frames < bestFrames) {
                bestFrames = *frames;
                best = tap;
            }
        }
    }
    if (!best) nextDetourLook_ = frame + kDetourRelook;
    return best;
}

std::vector<Vec2> PredictFlight(Game& game, int frames) {
    const BallScript& ball = game.Ball();
    const float m =
        playrules::FlightSpeedFactor(rally::state.superBallSpeedTimer > 0.0f, rally::state.superBallSlowTimer > 0.0f);
    playrules::Flight flight = ball.Flight();
    std::vector<Vec2> path;
    for (int i = 0; i < frames; ++i) {
        flight = playrules::FlightStep(flight, m, false, kDt);
        path.push_back(flight.position);
        if (playrules::OutPastPlayer(flight.position, ball.bottomDeathZone, ball.sideDeathZone)) break;
    }
    return path;
}

std::vector<FigureFrame> PredictWalk(Game& game, std::optional<Vec2> tap, bool dash, int frames) {
    FigureModel f = FigureNow(game.Manager());
    std::vector<FigureFrame> walk;
    for (int i = 0; i < frames; ++i) {
        if (tap && TapReleasedOn(i, dash)) f.ReleaseTap(*tap);
        f.Step();
        walk.push_back({f.pos, f.Reach(), f.dashing});
    }
    return walk;
}

std::vector<Meeting> PredictMeetings(Game& game, const std::vector<WalkPlan>& plans, int frames) {
    const GameManager& gm = game.Manager();
    const std::vector<Vec2> path = PredictFlight(game, frames);
    const FigureModel now = FigureNow(gm);
    const float ballRadius = host::Physics::WorldRadius(*gm.playfieldView.ballCollider);
    const float reachStat = rally::state.totalReachStat;
    const int length = static_cast<int>(path.size());
    std::vector<Walk> walks;
    for (const WalkPlan& p : plans) {
        walks.push_back({now, {}});
        Advance(walks.back(), path.data(), length, !p.tap ? 0 : p.dash ? 4 : 2, p.tap, p.dash, reachStat, ballRadius);
    }
    FinishWalks(walks, path.data(), length, game.Ball().Flight().direction, now, reachStat, ballRadius);
    std::vector<Meeting> meetings;
    for (const Walk& w : walks) meetings.push_back(w.m);
    return meetings;
}

Bot::Intercept Bot::PlanIntercept() const {
    const GameManager& gm = game_.Manager();
    const std::vector<Vec2> path = PredictFlight(game_, kHorizon);
    const FigureModel now = FigureNow(gm);
    const float ballRadius = host::Physics::WorldRadius(*gm.playfieldView.ballCollider);
    // The last point is where the ball is out: too late to shoot.
    const int usable = static_cast<int>(path.size()) - 1;

    const float reachStat = rally::state.totalReachStat;
    // Every plan looked at: staying, and taps (and double taps) along the ball's path. The first
    // frame is every plan's alike, and a double tap's first two its single tap's.
    struct Option {
        bool tapped;
        Vec2 tap;
        bool dash;
    };
    std::vector<Option> options{{false, {}, false}};
    std::vector<Walk> walks;
    Walk start{now, {}};
    Advance(start, path.data(), usable, 1, std::nullopt, false, reachStat, ballRadius);
    walks.push_back(start);
    for (int i = 0; i < usable; i += 2) {
        const Vec2 p = path[static_cast<size_t>(i)];
        if (p.y > -1.0f || p.y < -8.0f || std::fabs(p.x) > 4.5f) continue;
        const Vec2 away = (p - now.pos).Normalized();
        for (float overshoot : {0.0f, 0.8f, 2.0f}) {
            const Vec2 tap = TapPoint(p + away * overshoot);
            options.push_back({true, tap, false});
            options.push_back({true, tap, true});
            Walk once = start;
            Advance(once, path.data(), usable, 2, tap, false, reachStat, ballRadius);
            walks.push_back(once);
            Advance(once, path.data(), usable, 4, tap, true, reachStat, ballRadius);
            walks.push_back(once);
        }
    }
    FinishWalks(walks, path.data(), usable, game_.Ball().Flight().direction, now, reachStat, ballRadius);

    Intercept best;
    for (size_t n = 0; n < options.size(); ++n) {
        const bool tapped = options[n].tapped, dash = options[n].dash;
        const Vec2 tap = options[n].tap;
        const Meeting& m = walks[n].m;
        float score;
        if (m.first < 0) {
            // Once a plan meets the ball, no plan that misses it is chosen.
            if (best.hits) continue;
            const std::optional<Vec2> t = tapped ? std::optional<Vec2>(tap) : std::nullopt;
            score = -100.0f - WalkAlone(now, path.data(), usable, t, dash, reachStat, ballRadius).closest;
        } else {
            score = 100.0f + 4.0f * static_cast<float>(m.window) - 20.0f * m.deepest - 0.02f * static_cast<float>(m.first);
            // Returning from the same spot, or from the middle of the near edge, tires the player.
            score -= 10.0f * host::Clamp01((2.0f - Distance(gm.lastPlayerShotPosition, m.at)) * 0.5f);
            score -= 5.0f * host::Clamp01(1.0f - Distance(m.at, Vec2{0.0f, -1.5f}));
            // A dash shot flies twice as fast; the margin covers a frame or so of the game's clock.
            if (dash && static_cast<float>(m.first - 3) * kDt < playrules::kDashShotWindow - 0.025f) score += 6.0f;
            if (!tapped) score += 1.0f;
        }
        if (score > best.score) {
            best = {m.first >= 0, std::max(m.first, 0), score, tap, tapped, dash};
        }
    }
    return best;
}

Vec2 Bot::ChooseAim(Vec2 from) {
    const GameManager& gm = game_.Manager();
    const BallScript& ball = game_.Ball();
    const float half = rally::state.tableWidth * 0.5f;
    const Vec2 opponent = gm.playfieldView.enemyObject->localPosition + Vec2{0.0f, 0.5f};
    Vec2 best{0.0f, 0.75f};
    float bestScore = -1e9f;
    for (float xi : {-0.7f, -0.35f, 0.0f, 0.35f, 0.7f}) {
        for (float yi : {0.4f, 0.8f, 1.2f}) {
            const Vec2 aim{xi * half, yi};
            const Vec2 d = aim - from;
            if (d.y <= 0.05f) continue;
            // Where the opponent will have to meet it: the farther it walks, the softer its return.
            const Vec2 meet = from + d * ((ball.enemyHitY - from.y) / d.y);
            if (std::fabs(meet.x) > 4.2f) continue;
            const float score = Distance(meet, opponent) - 0.3f * std::fabs(meet.x) + random_.Range(0.0f, 0.6f);
            if (score > bestScore) {
                bestScore = score;
                best = aim;
            }
        }
    }
    return best;
}

Vec2 Bot::ReadyPoint() const {
    const BallScript& ball = game_.Ball();
    const Vec2 b = ball.ballObject->localPosition;
    const Vec2 d = ball.movingDirection;
    // Where the opponent will meet the ball, and the line of an aim at the middle of our half.
    const Vec2 meet = d.y > 0.01f ? b + d * ((ball.enemyHitY - b.y) / d.y) : rally::state.enemyTarget;
    const Vec2 aim{0.0f, -0.75f};
    const float depth = style_.readyDepth;
    const float t = (meet.y - depth) / std::max(meet.y - aim.y, 0.1f);
    return playrules::ClampToFloor({meet.x + (aim.x - meet.x) * t, depth});
}

bool Bot::BallInReach() const {
    const GameManager& gm = game_.Manager();
    const Vec2 b = game_.Ball().ballObject->localPosition;
    const float reach = gm.GetRange() + host::Physics::WorldRadius(*gm.playfieldView.ballCollider);
    return Distance(b, gm.playfieldView.playerObject->localPosition) <= reach - 0.002f;
}

Vec2 Bot::TapPoint(Vec2 p) const { return ClampToScreen(playrules::ClampToFloor(p), 0.2f); }

void Bot::Tap(long frame, Vec2 point, bool twice) {
    point = TapPoint(point);
    planned_.push_back({frame + 1, TouchPhase::Began, kTapFinger, point});
    planned_.push_back({frame + 2, TouchPhase::Ended, kTapFinger, point});
    lastTapFrame_ = frame + 2;
    if (!twice) return;
    planned_.push_back({frame + 3, TouchPhase::Began, kTapFinger, point});
    planned_.push_back({frame + 4, TouchPhase::Ended, kTapFinger, point});
    lastTapFrame_ = frame + 4;
}

bool Bot::TapPending() const {
    return std::any_of(planned_.begin(), planned_.end(), [](const Planned& p) { return p.finger == kTapFinger; });
}

Vec2 Bot::ClampToScreen(Vec2 p, float margin) const {
    // The camera eases between zooms: keep to what the closer of them shows.
    const GameManager& gm = game_.Manager();
    host::Camera cam = game_.Host().camera;
    cam.orthographicSize = gm.defaultCameraSize * std::min(gm.currentEffectCameraSize, gm.wantedEffectCameraSize);
    const Vec2 lo = cam.ScreenToWorld({0.0f, 0.0f}) + Vec2{margin, margin};
    const Vec2 hi = cam.ScreenToWorld({static_cast<float>(cam.pixelWidth), static_cast<float>(cam.pixelHeight)}) -
                    Vec2{margin, margin};
    return {host::Clamp(p.x, lo.x, hi.x), host::Clamp(p.y, lo.y, hi.y)};
}

void Bot::BeginSwipe(long frame, Vec2 aimDirection) {
    const host::Camera& cam = game_.Host().camera;
    const Vec2 d = aimDirection.Normalized();
    // Centred on the screen, so that the whole stroke fits whichever way it ends up going.
    swipeStart_ = ClampToScreen(cam.position - d * (style_.swipeLength * 0.5f), 0.4f);
    swipeGoal_ = swipeStart_ + d * style_.swipeLength;
    swipeHeld_ = true;
    swipeBegan_ = frame + 1;
    planned_.push_back({frame + 1, TouchPhase::Began, kSwipeFinger, swipeStart_});
}

void Bot::ReleaseSwipe(long frame, Vec2 direction) {
    const Vec2 d = direction.Normalized();
    // As long as the stroke can be while it stays on the screen.
    float length = style_.swipeLength;
    while (length > kMinSwipe && ClampToScreen(swipeStart_ + d * length, 0.1f) != swipeStart_ + d * length)
        length -= 0.5f;
    if (length <= kMinSwipe) {
        ReleaseAll(frame);
        return;
    }
    planned_.push_back({frame + 1, TouchPhase::Ended, kSwipeFinger, swipeStart_ + d * length});
    swipeHeld_ = false;
}

void Bot::ReleaseAll(long frame) {
    planned_.clear();
    swipeHeld_ = false;
    // A finger that is down is lifted where it went down.
    for (int finger : {kTapFinger, kSwipeFinger})
        if (fingerDown_[finger]) planned_.push_back({frame + 1, TouchPhase::Canceled, finger, fingerAt_[finger]});
}

void Bot::Emit(long nextFrame) {
    while (!planned_.empty()) {
        auto it = std::min_element(planned_.begin(), planned_.end(),
                                   [](const Planned& a, const Planned& b) { return a.frame < b.frame; });
        if (it->frame > nextFrame) break;
        game_.QueueWorldTouch(it->phase, it->finger, it->point);
        fingerDown_[it->finger] = it->phase == TouchPhase::Began || it->phase == TouchPhase::Moved;
        if (it->phase == TouchPhase::Began) fingerAt_[it->finger] = it->point;
        planned_.erase(it);
    }
}

}  // namespace game
