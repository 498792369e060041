#pragma once
// The game's authored content, as rows the controllers take: the item catalogue (one row per
// item, in item order: the item index is the row's position), the pick-ups and the challenge
// templates.
//
// Designers edit the tables in Catalogue.cpp, ChallengeTemplates.cpp and PowerUps.cpp; the check
// in ContentCheck.cpp says what a change broke.
#include <optional>
#include <string>
#include <vector>

#include "challenges/ChallengeTemplate.h"
#include "collection/Catalogue.h"
#include "powerups/PowerUpKind.h"

namespace content {

// The catalogue's types belong to the collection subsystem, which reads them.
using ::BallItem;
using ::BallLook;
using ::BallPattern;
using ::Catalogue;
using ::CharacterItem;
using ::CharacterLook;
using ::HairStyle;
using ::Headwear;
using ::ItemCommon;
using ::ItemStats;
using ::MapItem;
using ::MapSwatch;
using ::RacketItem;
using ::RacketLook;
using ::RacketMark;

// The actions the challenge generator may draw, one row per action.
using ChallengeTemplates = std::vector<ChallengeTemplate>;

// The pick-ups, one row per kind.
using PowerUpKinds = std::vector<PowerUpKind>;

const Catalogue& ShippedCatalogue();
const ChallengeTemplates& ShippedChallengeTemplates();
const PowerUpKinds& ShippedPowerUps();
// What the house ad break tells between runs where there is no ad network: the game's own features.
const std::vector<std::string>& HouseAdFeatures();

// Where play stops answering a stat: the walking speed factor 0.15 a + 0.85 bottoms out at 0.2,
// the shot power factor 0.15 s + 0.5 at 0.2 and the reach 0.1 r + 0.4 at 0.35, so totals below
// these do nothing more; above twice the bar maximum the menu's super bar is full.
struct StatLimits {
    int itemMax = 10;  // statMax: an item's bar
    int totalMax = 20;  // 2 x statMax2
    int agilityFloor = -4;
    int strengthFloor = -2;
    int reachFloor = 0;
};

// The first problem, as one line naming the console's list of the field and the row
// ("racketStat2s[4]: ..."), or nothing when the content is sound.
std::optional<std::string> CheckCatalogue(const Catalogue& catalogue, const StatLimits& limits = {});
std::optional<std::string> CheckChallengeTemplates(const ChallengeTemplates& templates);
std::optional<std::string> CheckPowerUps(const PowerUpKinds& powerUps);
std::optional<std::string> FirstContentProblem(const Catalogue& catalogue, const ChallengeTemplates& templates,
                                               const PowerUpKinds& powerUps);

}  // namespace content
