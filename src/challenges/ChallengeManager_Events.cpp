// What play reports to the challenges, heard through the event hub.
#include "challenges/ChallengeManager.h"
#include "progress/DataManager.h"
#include "progress/ProgressEvents.h"
#include "rally/GameState.h"
#include "rally/RallyEvents.h"

namespace {

constexpr float kWideTable = 3.0f;
constexpr float kNarrowTable = 1.5f;

}  // namespace

void ChallengeManager::SubscribeToPlay() {
    host::Events& events = host_.events;
    events.Subscribe<rally::RunStarted>([this](const rally::RunStarted&) { HandleChallengesOnGameStart(); });
    events.Subscribe<rally::PointScored>([this](const rally::PointScored& e) { ReportPoint(e.score, e.aroundTheNet); });
    events.Subscribe<rally::Dashed>([this](const rally::Dashed&) { ProgressChallenges("Dash", 1.0f); });
    events.Subscribe<rally::DistanceWalked>(
        [this](const rally::DistanceWalked& e) { ProgressChallenges("Distance", e.distance * 0.5f); });
    events.Subscribe<rally::TimePlayed>([this](const rally::TimePlayed& e) { ProgressChallenges("Time", e.seconds); });
    events.Subscribe<rally::RunEnded>([this](const rally::RunEnded&) { ProgressChallenges("Games", 1.0f); });
    events.Subscribe<rally::ExperienceEarned>(
        [this](const rally::ExperienceEarned& e) { ProgressChallenges("Experience", static_cast<float>(e.amount)); });
    events.Subscribe<rally::EndSequenceStarted>([this](const rally::EndSequenceStarted&) { HandleChallengesOnEndgame(true); });
    events.Subscribe<rally::TimeAway>([this](const rally::TimeAway& e) { timeAway_ = e.seconds; });
    events.Subscribe<rally::ClocksSaved>([this](const rally::ClocksSaved&) { SaveAllChallengeTimers(); });
    // A level can open a slot, whose countdown starts then.
    events.Subscribe<progress::LevelReached>([this](const progress::LevelReached&) { UpdateAllChallenges(); });
}

void ChallengeManager::ReportPoint(int score, bool aroundTheNet) {
    ProgressChallenges("Shots", 1.0f);
    ProgressChallenges("Score", 0.0f, static_cast<float>(score));
    if (aroundTheNet) ProgressChallenges("AroundTheNet", 1.0f);
    if (rally::state.tableWidth == kWideTable) ProgressChallenges("LargeTable", 1.0f);
    if (rally::state.tableWidth == kNarrowTable) ProgressChallenges("SmallTable", 1.0f);
    // The stored hiscore changes only at the run's end, so the first point above it is the one.
    // The flag outlives a continue, whose first point also passes the hiscore the first part set.
    if (!rally::state.hasHitHiscoreThisGame && score > host_.prefs.GetInt(DataManager::hiscorePref)) {
        rally::state.hasHitHiscoreThisGame = true;
        ProgressChallenges("Hiscore", 1.0f);
    }
}
