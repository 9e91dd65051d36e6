/*
 * Holds the fixed table of challenge titles and lines and turns it into the objects that give out
 * the descriptions.
 */
#include "progression/LevelChallengeData.h"

#include <utility>

namespace {

// Challenge n replays level n, so each text speaks of that level's battlefield.
constexpr std::pair<const char*, const char*> kTexts[] = {
    {"First Blood", "Retake the first beach and hold it without losing your leader."},
    {"Two Fronts", "Win level 2 again while two enemy houses pull your army apart."},
    {"Stone Mason", "Carry enough stones on level 3 to raise every building pad."},
    {"Shoreline", "Fight along the water's edge of level 4 and keep everyone on land."},
    {"Full Ranks", "Gather every waiting soldier before the first assault of level 5."},
    {"Siege Lines", "Break the fortified houses of level 6 one wall at a time."},
    {"Island Hopper", "Cross the narrow bridges of level 7 and seize each island."},
    {"Swift Sword", "Clear level 8 before the defenders can regroup."},
    {"Long March", "Lead a single column through the long valley of level 9."},
    {"Red Tide", "Turn every tile of level 10 to your colour."},
    {"Last Stand", "Survive the crowded defenders of level 11 with a small army."},
    {"Rebuilder", "Raise a new house on every ruin you take on level 12."},
    {"Coin Rush", "Collect the treasure of level 13 while the enemy pushes back."},
    {"Fortress", "Storm the great fortress at the heart of level 14."},
    {"Warlord", "Conquer level 15, the hardest battlefield of them all."},
};

}  // namespace

// Builds a new set on each call and hands its ownership to the caller. The order of the table is
// the order of the result, so entry 0 speaks of level 1 and entry 14 of level 15; moving a row
// moves its text to another challenge. The table has fifteen rows, the same number as
// ChallengesManager::CHALLENGE_COUNT, but the loop follows the table alone and does not compare
// the two.
std::vector<std::unique_ptr<ChallengeData>> LevelChallengeData::CreateAll() {
  std::vector<std::unique_ptr<ChallengeData>> all;
  for (const auto& [title, line] : kTexts) {
    all.push_back(std::make_unique<LevelChallengeData>(title, line));
  }
  return all;
}
