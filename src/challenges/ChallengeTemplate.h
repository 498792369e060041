#pragma once
// Apart from ChallengeManager.h so that the authored table does not rebuild with the manager.
#include <string>

// One action the generator may draw. The console shows the column of each as a list:
// challengeStrings, challengeDescriptions, challengeTierStages, challengeLevelRequirements.
struct ChallengeTemplate {
    std::string action;       // the name play reports
    std::string description;  // "_" shows the goal
    int baseGoal = 1;         // the goal is this times the tier
    int level = 1;            // the lowest shown level that draws it
};
