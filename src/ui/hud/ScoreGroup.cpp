/*
 * Displays the running score, the highscore before play begins, and short praise with a bonus.
 * Score events only store the value and raise scoreChanged; Update then writes the text and plays
 * the pop. ShowVerbalReward opens the praise and sets its end time, and Update closes it. Start
 * records the look of the parts as laid out, and later effects scale from or return to those
 * values. Reset clears the state of a run, at Start and on each Init event.
 */
#include "ui/hud/ScoreGroup.h"

#include <algorithm>

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/UiTweens.h"
#include "progression/ScoreManager.h"
#include "ui/framework/AnimatedUiElement.h"
#include "ui/screens/ScreenParts.h"
#include "utils/DRandom.h"

namespace {
// Child paths of the parts looked up here, as the templates lay them out (the shipped-assets
// test fails on one that an asset lacks).
constexpr const char* kAddedScore = "AddedScore";
constexpr const char* kHighscoreGroup = "HighscoreGroup";
constexpr const char* kScore = "Score";
constexpr const char* kText = "Text";
constexpr const char* kVerbalReward = "VerbalReward";
}  // namespace

namespace Progression = Events::Progression;

ENGINE_REGISTER_COMPONENT(ScoreGroup)

const std::array<const char*, 12> ScoreGroup::VERBAL_REWARDS_TIER_1 = {
    "Nice!",      "Good job!",  "Great!", "Good!", "Nice job!", "Nicely done!",
    "Well done!", "Excellent!", "Cool!",  "Okay!", "Neat!",     "Not bad!"};
const std::array<const char*, 17> ScoreGroup::VERBAL_REWARDS_TIER_2 = {
    "Amazing!",      "Wow!",         "Beautiful!", "Awesome!",       "Unstoppable!", "Exquisite!",
    "What a style!", "Terrific!",    "Wonderful!", "Extraordinary!", "Impressive!",  "Marvellous!",
    "Superb!",       "Outstanding!", "Bravo!",     "Classic!",       "Epic!"};
const std::array<const char*, 5> ScoreGroup::VERBAL_REWARDS_TIER_3 = {
    "Incredible!", "Unbelievable!", "Fantastic!", "Godlike!", "Perfect!"};

namespace {

// False as well when there is no GameManager, so score events are then ignored and a reward closes
// at the next Update.
bool GameStateIs(GameManager::State state) {
  return GameManager::instance && GameManager::instance->GetState() == state;
}

// Objects without an AnimatedUiElement are left as they are, and null is accepted, so callers need
// not check first.
void Animate(engine::GameObject* object, bool appear) {
  auto* animated = object ? object->GetComponent<AnimatedUiElement>() : nullptr;
  if (!animated) return;
  if (appear) {
    animated->Appear(false);
  } else {
    animated->Disappear(false);
  }
}

}  // namespace

void ScoreGroup::Start() {
  scoreText = ScreenParts::Get<engine::Text>(gameObject(), kText);
  // Read before any pop can change it; each pop in Update ends at this scale.
  if (scoreText) initialScale = scoreText->transform().localScale();
  highscoreGroup = ScreenParts::Get<engine::OpacityGroup>(gameObject(), kHighscoreGroup);
  verbalReward = ScreenParts::Get<engine::Text>(gameObject(), kVerbalReward);
  if (verbalReward) {
    defaultVerbalRewardColor = verbalReward->color;
    initialVerbalRewardFontSize = verbalReward->fontSize;
  }
  specialAddedScoreGroup = ScreenParts::Get<engine::OpacityGroup>(gameObject(), kAddedScore);
  if (specialAddedScoreGroup) {
    // ShowAddedScore puts the group back here each time, so it does not start from where an
    // earlier showing left it.
    initialSpecialAddedScorePosition = specialAddedScoreGroup->transform().localPosition();
    if (auto* added =
            ScreenParts::Get<engine::Text>(specialAddedScoreGroup->gameObject(), kScore)) {
      initialSpecialAddedScoreFontSize = added->fontSize;
    }
  }
  if (EventManager::instance) {
    EventManager& bus = *EventManager::instance;
    bus.AddListener<Events::Core::Init>(this, [this] { Reset(); });
    bus.AddListener<Progression::Start>(this, [this] { OnStart(); });
    bus.AddListener<Progression::ScoreChanged>(this, [this](const Progression::ScoreChanged& e) {
      // Changes that arrive in other states are dropped altogether: neither the stored score nor
      // the text follows them until Reset reads the manager again.
      if (!GameStateIs(GameManager::State::PLAYING) &&
          !GameStateIs(GameManager::State::READY_TO_PLAY)) {
        return;
      }
      // Several changes within one frame overwrite each other here, so Update shows the last one
      // with a single pop.
      score = e.score;
      scoreChanged = true;
    });
  }
  // Comes last because it works on the parts looked up above.
  Reset();
}

void ScoreGroup::Reset() {
  score = ScoreManager::instance ? ScoreManager::instance->score : 0;
  highscore = ScoreManager::instance ? ScoreManager::instance->highscore : 0;
  if (scoreText) scoreText->text = std::to_string(score);
  if (engine::OpacityGroup* group = highscoreGroup.get()) {
    ScreenParts::SetText(group->gameObject(), kText, std::to_string(highscore));
    group->gameObject()->SetActive(true);
    // OnStart fades this group out, so the alpha has to be set again for the next run. A highscore
    // of 0 stays invisible while its object remains active.
    group->alpha = highscore > 0 ? 1.0f : 0.0f;
  }
  if (verbalReward) verbalReward->gameObject()->SetActive(false);
  if (engine::OpacityGroup* added = specialAddedScoreGroup.get()) {
    // Unlike the praise text, this group stays active and is hidden by alpha alone; ShowAddedScore
    // raises it to 1.
    added->gameObject()->SetActive(true);
    added->alpha = 0;
  }
  verbalRewardActive = false;
  scoreChanged = false;
  bestVerbalTierSeen = 0;
  lastVerbalRewardTier = -1;
}

void ScoreGroup::OnStart() {
  if (highscoreGroup) engine::TweenFade(*highscoreGroup, 0, 0.3f);
  auto* own = scoreText ? scoreText->GetComponent<engine::OpacityGroup>() : nullptr;
  // Only a fully transparent score is faded in; one that is already visible is not touched.
  if (own && own->alpha == 0) engine::TweenFade(*own, 1, 0.3f);
}

void ScoreGroup::Update() {
  // Praise ends when its time is up or as soon as the game leaves PLAYING, whichever comes first.
  // The best tier is updated at this point, not when the praise appears.
  if (verbalRewardActive && (!GameStateIs(GameManager::State::PLAYING) ||
                             engine::Time::unscaledTime() >= verbalRewardEndTime)) {
    Animate(verbalReward ? verbalReward->gameObject() : nullptr, false);
    Animate(specialAddedScoreGroup ? specialAddedScoreGroup->gameObject() : nullptr, false);
    verbalRewardActive = false;
    bestVerbalTierSeen = std::max(bestVerbalTierSeen, lastVerbalRewardTier);
  }
  if (!scoreChanged || !scoreText) return;
  scoreText->text = std::to_string(score);
  // The earlier pop must be finished before the new scale is set: completing it afterwards would
  // jump the text to initialScale and lose the start of the new pop.
  scaleTweener.Complete();
  scoreText->transform().setLocalScale(ADD_SCORE_SCALE);
  scaleTweener = engine::TweenScale(scoreText->transform(), initialScale, 0.2f)
                     .SetEase(engine::Ease::Linear)
                     .SetUpdate(true);
  scoreChanged = false;
}

// Nothing in this game calls it yet; it is kept for gameplay that rewards feats.
void ScoreGroup::ShowVerbalReward(int tier) {
  // Tiers run from 1 to 3, and the tables below are indexed with tier - 1, so anything else has to
  // stop here.
  if (!verbalReward || tier < 1 || tier > 3) return;
  static constexpr float kScales[] = {VERBAL_REWARD_SCALE_TIER_1, VERBAL_REWARD_SCALE_TIER_2,
                                      VERBAL_REWARD_SCALE_TIER_3};
  static constexpr int kBonus[] = {25, 50, 100};
  const char* const* texts = tier == 1   ? VERBAL_REWARDS_TIER_1.data()
                             : tier == 2 ? VERBAL_REWARDS_TIER_2.data()
                                         : VERBAL_REWARDS_TIER_3.data();
  int count = tier == 1   ? static_cast<int>(VERBAL_REWARDS_TIER_1.size())
              : tier == 2 ? static_cast<int>(VERBAL_REWARDS_TIER_2.size())
                          : static_cast<int>(VERBAL_REWARDS_TIER_3.size());
  // A reference to the index of the chosen tier, so each tier remembers its own last text and
  // storing into last updates the member.
  int& last = tier == 1   ? lastTier1VerbalRewardTextIndex
              : tier == 2 ? lastTier2VerbalRewardTextIndex
                          : lastTier3VerbalRewardTextIndex;
  // The index goes straight into the table, so Range must leave out its upper end. Drawing again
  // avoids the same text twice running within a tier; it needs at least two texts in each table,
  // or the loop would not end.
  int index = DRandom::Range(0, count);
  while (index == last) index = DRandom::Range(0, count);
  last = index;

  float scale = kScales[tier - 1];
  verbalReward->gameObject()->SetActive(true);
  verbalReward->text = texts[index];
  Animate(verbalReward->gameObject(), true);
  verbalRewardActive = true;
  verbalRewardEndTime = engine::Time::unscaledTime() + VERBAL_REWARD_DURATION + VERBAL_REWARD_DELAY;
  // Scaled from the recorded size rather than the current one, so repeated rewards do not multiply
  // their scales.
  verbalReward->fontSize = initialVerbalRewardFontSize * scale;
  verbalReward->color = defaultVerbalRewardColor;
  lastVerbalRewardTier = tier;
  int bonus = kBonus[tier - 1];
  // The event carries the plain bonus, while the label shows it times scoreMultiplier: tier 2 with
  // a multiplier of 3 sends 50 and shows 150.
  if (EventManager::instance) EventManager::instance->Call(Progression::AddScore(bonus));
  int multiplier = ScoreManager::instance ? ScoreManager::instance->scoreMultiplier : 1;
  ShowAddedScore(bonus * multiplier, scale);
  if (EventManager::instance) EventManager::instance->Call(Progression::VerbalRewardGiven(tier));
}

void ScoreGroup::ShowAddedScore(int added, float scale) {
  engine::OpacityGroup* group = specialAddedScoreGroup.get();
  if (!group) return;
  specialScoreScaleTweener.Kill();
  group->transform().setLocalScale({0, 0, 0});
  group->alpha = 1;
  group->transform().setLocalPosition(initialSpecialAddedScorePosition);
  for (const char* part : {"Score", "PlusSign"}) {
    auto* label = ScreenParts::Get<engine::Text>(group->gameObject(), part);
    if (!label) continue;
    // Compared as string_view because == on two char pointers would compare addresses. The plus
    // sign keeps its own text and takes only the colour and size.
    if (std::string_view(part) == "Score") label->text = std::to_string(added);
    label->color = defaultVerbalRewardColor;
    label->fontSize = initialSpecialAddedScoreFontSize * scale;
  }
  Animate(group->gameObject(), true);
}
