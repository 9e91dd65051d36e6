/*
 * Builds small physics scenes, advances them by whole fixed steps and checks which contact
 * callbacks reach components, in what order and how often. Most scenes attach a ContactLog, which
 * stores calls as strings such as "TriggerEnter Ball"; a test then reads the raw list, a count of
 * one string, or the folded list, where a run of equal calls shows once. The log has to be
 * attached before the step that makes contact, or the enter is missed. Later tests change the
 * layer rules, which are set through static Physics calls rather than on a scene object, and check
 * how callbacks are matched to component types.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "PhysicsFixture.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Layers.h"
#include "engine/assets/TypeRegistry.h"

using namespace engine;
using physics_test::ContactLog;
using physics_test::PhysicsTest;
using Calls = std::vector<std::string>;

namespace {

class ColliderContacts : public PhysicsTest {};

TEST_F(ColliderContacts, BodyFallingThroughTriggerGetsOneEnterStaysAndOneExit) {
  GameObject* volume = TriggerBox("Volume", {0, 5, 0}, {4, 2, 4});
  auto* volumeLog = volume->AddComponent<ContactLog>();
  GameObject* ball = Ball("Ball", {0, 8, 0});
  auto* ballLog = ball->AddComponent<ContactLog>();

  // 150 steps for about 3 s puts one fixed step at 0.02 s; the other step counts here can be read
  // the same way.
  Steps(150);  // about 3 s of free fall: through the volume and well below it

  EXPECT_EQ(volumeLog->Folded(),
            (Calls{"TriggerEnter Ball", "TriggerStay Ball", "TriggerExit Ball"}));
  EXPECT_EQ(ballLog->Folded(),
            (Calls{"TriggerEnter Volume", "TriggerStay Volume", "TriggerExit Volume"}));
  // The folded lists above show a run of stays as one entry, so the repetition has to be checked
  // on the raw count.
  EXPECT_GT(volumeLog->Count("TriggerStay Ball"), 2);
  // Ending below the volume shows that the trigger reported the ball without holding it up.
  EXPECT_LT(ball->transform().position().y, 0);
}

TEST_F(ColliderContacts, BodyStayingInsideTriggerKeepsGettingStays) {
  GameObject* volume = TriggerBox("Volume", {0, 0, 0}, {4, 4, 4});
  auto* log = volume->AddComponent<ContactLog>();
  // Without gravity the ball stays at the centre of the volume, so the exact counts below don't
  // depend on how far it falls.
  Ball("Ball", {0, 0, 0})->GetComponent<Rigidbody>()->setUseGravity(false);
  Steps(10);
  EXPECT_EQ(log->Count("TriggerEnter Ball"), 1);
  // A step gives either the enter or a stay, not both: step 1 enters and steps 2 to 10 stay, which
  // makes 1 + 9 calls.
  EXPECT_EQ(log->Count("TriggerStay Ball"), 9);
  EXPECT_EQ(log->Count("TriggerExit Ball"), 0);
}

TEST_F(ColliderContacts, BodyDestroyedInsideTriggerGivesExitToTheTriggerOnly) {
  GameObject* volume = TriggerBox("Volume", {0, 0, 0}, {4, 4, 4});
  auto* log = volume->AddComponent<ContactLog>();
  GameObject* ball = Ball("Ball", {0, 0, 0});
  ball->GetComponent<Rigidbody>()->setUseGravity(false);
  auto* ballLog = ball->AddComponent<ContactLog>();
  Steps(3);
  // The count is copied out now because the log dies with the ball. Three steps give one enter and
  // two stays, hence the 3 expected below.
  std::size_t ballCalls = ballLog->calls.size();
  // The Ref turns false once the component is destroyed, so it can be tested after the step, when
  // the raw ballLog pointer must no longer be used.
  Ref<ContactLog> ballLogRef = ballLog;

  ballLog->calls.clear();
  Destroy(ball);
  Steps(1);  // destruction at the end of this frame
  EXPECT_FALSE(ballLogRef);
  EXPECT_EQ(ballCalls, 3u);
  EXPECT_EQ(log->Folded(), (Calls{"TriggerEnter Ball", "TriggerStay Ball", "TriggerExit Ball"}));
  // Further steps show that the exit is sent once and that no stay for the dead ball follows it.
  Steps(3);
  EXPECT_EQ(log->Count("TriggerExit Ball"), 1);
  EXPECT_EQ(log->calls.back(), "TriggerExit Ball");
}

TEST_F(ColliderContacts, TriggerDeactivatedAndReactivatedGivesExitThenEnterAgain) {
  GameObject* volume = TriggerBox("Volume", {0, 0, 0}, {4, 4, 4});
  GameObject* ball = Ball("Ball", {0, 0, 0});
  ball->GetComponent<Rigidbody>()->setUseGravity(false);
  auto* ballLog = ball->AddComponent<ContactLog>();
  Steps(2);

  // The exit is sent from inside SetActive, so the log is read before any further step.
  volume->SetActive(false);
  EXPECT_EQ(ballLog->calls.back(), "TriggerExit Volume");  // at once, not a step later
  Steps(3);
  EXPECT_EQ(ballLog->calls.back(), "TriggerExit Volume");
  volume->SetActive(true);
  Steps(2);
  // The two steps after reactivation give a fresh enter and then a stay: the overlap starts over
  // instead of carrying on with stays.
  EXPECT_EQ(ballLog->Folded(),
            (Calls{"TriggerEnter Volume", "TriggerStay Volume", "TriggerExit Volume",
                   "TriggerEnter Volume", "TriggerStay Volume"}));
}

TEST_F(ColliderContacts, DisabledColliderGivesExitToBothSides) {
  GameObject* volume = TriggerBox("Volume", {0, 0, 0}, {4, 4, 4});
  auto* volumeLog = volume->AddComponent<ContactLog>();
  GameObject* ball = Ball("Ball", {0, 0, 0});
  ball->GetComponent<Rigidbody>()->setUseGravity(false);
  auto* ballLog = ball->AddComponent<ContactLog>();
  Steps(2);
  // Only the collider component is switched off while its object stays active. Both logs must hold
  // the exit when the call returns, without a step in between.
  volume->GetComponent<BoxCollider>()->setEnabled(false);
  EXPECT_EQ(volumeLog->calls.back(), "TriggerExit Ball");
  EXPECT_EQ(ballLog->calls.back(), "TriggerExit Volume");
  Steps(2);
  // The steps after the switch must not send the exit a second time for a pair that has already
  // ended.
  EXPECT_EQ(volumeLog->Count("TriggerExit Ball"), 1);
  volume->GetComponent<BoxCollider>()->setEnabled(true);
  Steps(1);
  EXPECT_EQ(volumeLog->calls.back(), "TriggerEnter Ball");
}

TEST_F(ColliderContacts, StickmenPushedTogetherCollideAndStopAtTheirRadii) {
  Ground();
  GameObject* left = Stickman("Left", {-3, 0, 0});
  GameObject* right = Stickman("Right", {3, 0, 0});
  auto* leftLog = left->AddComponent<ContactLog>();

  for (int i = 0; i < 150; ++i) {
    // A steady push toward each other, as the army's movement does every fixed step.
    left->GetComponent<Rigidbody>()->AddForce({30, 0, 0}, ForceMode::Acceleration);
    // The pushes are equal and opposite and the start positions mirror each other, so the pair
    // should meet at x = 0, with centres at -0.5 and 0.5. The force is added again before each
    // single step to keep the pressure up.
    right->GetComponent<Rigidbody>()->AddForce({-30, 0, 0}, ForceMode::Acceleration);
    Steps(1);
  }

  float gap = right->transform().position().x - left->transform().position().x;
  EXPECT_NEAR(gap, 1.0f, 0.05f);  // two radii of 0.5
  EXPECT_NEAR(left->transform().position().x, -0.5f, 0.05f);
  EXPECT_NEAR(left->transform().position().y, 0.0f, 0.05f);  // standing on the ground
  // One enter and no exit over the whole push means the contact held steadily; a pair that bounced
  // apart and met again would raise both counts.
  EXPECT_EQ(leftLog->Count("CollisionEnter Right"), 1);
  EXPECT_GT(leftLog->Count("CollisionStay Right"), 10);
  EXPECT_EQ(leftLog->Count("CollisionExit Right"), 0);
  EXPECT_EQ(leftLog->Count("CollisionEnter Ground"), 1);
}

// Keeps the normal and the other body from the latest stay that carried contact points, so a test
// can read them after stepping.
class ContactNormals : public Component {
  ENGINE_COMPONENT(ContactNormals)
 public:
  void OnCollisionStay(const Collision& c) override {
    // A stay may come without contact points; returning here protects the index below and leaves
    // the earlier values in place.
    if (c.contacts.empty()) return;
    normal = c.contacts[0].normal;
    other = c.rigidbody;
  }
  Vec3 normal{0};
  // Null both before the first stay and when the other collider has no rigidbody, so it can't show
  // by itself that a contact arrived.
  Rigidbody* other = nullptr;
};

TEST_F(ColliderContacts, CollisionNormalsPointTowardTheReceiver) {
  Ground();
  // Height 0.5 is where a ball rests on the ground, so contact starts without a fall.
  GameObject* ball = Ball("Ball", {0, 0.5f, 0});
  auto* seen = ball->AddComponent<ContactNormals>();
  Steps(5);
  // The normal starts at zero, so a y near 1 also proves that a stay with contact points was
  // received.
  EXPECT_NEAR(seen->normal.y, 1.0f, 1e-3f);  // the ground pushes the ball up
  EXPECT_EQ(seen->other, nullptr);           // the ground is static
}

TEST_F(ColliderContacts, CollidersOnChildrenFormOneBodyAndReportToTheBodyToo) {
  Ground();
  GameObject* root = GameObject::Create("Root");
  root->transform().setPosition({0, 3, 0});
  // The root has a body but no collider, while the foot and head have colliders but no body, so
  // the children's shapes must join the root's body for it to land at all.
  root->AddComponent<Rigidbody>();
  auto* rootLog = root->AddComponent<ContactLog>();
  GameObject* foot = GameObject::Create("Foot");
  foot->transform().SetParent(&root->transform());
  foot->transform().setLocalPosition({0, -1, 0});
  foot->AddComponent<SphereCollider>()->setRadius(0.5f);
  auto* footLog = foot->AddComponent<ContactLog>();
  GameObject* head = GameObject::Create("Head");
  head->transform().SetParent(&root->transform());
  head->transform().setLocalPosition({0, 1, 0});
  head->AddComponent<SphereCollider>()->setRadius(0.5f);

  // The root starts at 3, which puts the foot centre at 2. The body has to drop 1.5 for the foot
  // to reach its rest height of 0.5, leaving the root at 1.5 and the head at 2.5.
  Steps(120);
  EXPECT_EQ(foot->GetComponent<SphereCollider>()->attachedRigidbody(),
            root->GetComponent<Rigidbody>());
  // The body rests on its foot: foot centre 0.5 above the ground, the root 1 above that.
  EXPECT_NEAR(root->transform().position().y, 1.5f, 0.05f);
  EXPECT_NEAR(head->transform().position().y, 2.5f, 0.05f);
  EXPECT_EQ(footLog->Count("CollisionEnter Ground"), 1);
  // One landing is reported twice, once to the object holding the collider and once to the object
  // holding the body.
  EXPECT_EQ(rootLog->Count("CollisionEnter Ground"), 1);
}

// Which kinds of colliders report contacts when they overlap.
struct PairRule {
  // Also becomes the test's name suffix through the lambda at the end of the table, so it must be
  // unique and use only characters valid in a test name.
  const char* name;
  // The kinematic flag counts only together with the body flag, since Make reads it only when it
  // adds a Rigidbody.
  bool aBody, aKinematic, aTrigger;
  bool bBody, bKinematic, bTrigger;
  const char* expected;  // the first call B gets, or "" for none
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in PairRule's namespace;
// otherwise failures print the parameter as raw bytes.
void PrintTo(const PairRule& r, std::ostream* os) {
  *os << r.name;
}

class ColliderPairRules : public PhysicsTest, public ::testing::WithParamInterface<PairRule> {
 protected:
  // Makes one side of a pair: a sphere at the given x with an optional body. The test places the
  // two sides 0.6 apart, so they overlap as long as the default sphere radius is above 0.3.
  GameObject* Make(const char* name, bool body, bool kinematic, bool trigger, float x) {
    GameObject* go = GameObject::Create(name);
    go->transform().setPosition({x, 0, 0});
    if (body) {
      auto* rb = go->AddComponent<Rigidbody>();
      // Gravity would pull a free body away from a static partner, so it is turned off for both
      // kinds of body.
      rb->setUseGravity(false);
      rb->setIsKinematic(kinematic);
    }
    auto* sphere = go->AddComponent<SphereCollider>();
    sphere->setIsTrigger(trigger);
    return go;
  }
};

TEST_P(ColliderPairRules, ReportAsTheEngineRulesSay) {
  const PairRule& r = GetParam();
  Make("A", r.aBody, r.aKinematic, r.aTrigger, 0);
  // Only B carries a log, so the expected strings name A as the other side.
  auto* log = Make("B", r.bBody, r.bKinematic, r.bTrigger, 0.6f)->AddComponent<ContactLog>();
  Steps(2);
  // Wrapped in a std::string because comparing two const char pointers would compare addresses,
  // not text.
  if (std::string(r.expected).empty()) {
    // The streamed message is evaluated only when the check fails, that is when there is a first
    // call to print; front() on an empty list would be undefined.
    EXPECT_TRUE(log->calls.empty()) << log->calls.front();
  } else {
    // ASSERT rather than EXPECT, so the test stops before front() is called on an empty list.
    ASSERT_FALSE(log->calls.empty());
    EXPECT_EQ(log->calls.front(), r.expected);
  }
}

// The rows come down to two rules. If either side is a trigger, the pair reports when at least one
// side has a body, kinematic or not. If both are solid, at least one body must be non-kinematic:
// kinematic against free reports, while kinematic against static or kinematic stays silent.
INSTANTIATE_TEST_SUITE_P(
    ColliderPairs, ColliderPairRules,
    ::testing::Values(
        PairRule{"StaticTriggerAndStaticSolid", false, false, true, false, false, false, ""},
        PairRule{"StaticTriggerAndStaticTrigger", false, false, true, false, false, true, ""},
        PairRule{"StaticTriggerAndBody", false, false, true, true, false, false, "TriggerEnter A"},
        PairRule{"BodyTriggerAndStaticSolid", true, false, true, false, false, false,
                 "TriggerEnter A"},
        PairRule{"BodyTriggerAndStaticTrigger", true, false, true, false, false, true,
                 "TriggerEnter A"},
        PairRule{"KinematicTriggerAndStaticSolid", true, true, true, false, false, false,
                 "TriggerEnter A"},
        PairRule{"KinematicTriggerAndKinematicSolid", true, true, true, true, true, false,
                 "TriggerEnter A"},
        PairRule{"BodyAndStaticSolid", true, false, false, false, false, false, "CollisionEnter A"},
        PairRule{"KinematicAndBody", true, true, false, true, false, false, "CollisionEnter A"},
        PairRule{"KinematicAndStaticSolid", true, true, false, false, false, false, ""},
        PairRule{"KinematicAndKinematic", true, true, false, true, true, false, ""}),
    [](const ::testing::TestParamInfo<PairRule>& info) { return info.param.name; });

TEST_F(ColliderContacts, IgnoredLayersAndTheUiLayerNeverTouch) {
  Ground();
  GameObject* ui = Ball("Ui", {-2, 1, 0});
  ui->setLayer(Physics::kUiLayer);
  GameObject* effect = Ball("Effect", {2, 1, 0});
  effect->setLayer(8);
  Physics::IgnoreLayerCollision(8, 0);
  // The control: it shares the scene with the other two but keeps its default layer, so it must
  // land while they fall through the ground.
  GameObject* plain = Ball("Plain", {0, 1, 0});

  Steps(60);
  EXPECT_LT(ui->transform().position().y, -2);
  EXPECT_LT(effect->transform().position().y, -2);
  EXPECT_NEAR(plain->transform().position().y, 0.5f, 0.05f);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Physics::kUiLayer, 0));
  // The rule was set as (8, 0) and is read back as (0, 8), which shows that the order of the
  // layers doesn't matter.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 8));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 1));
}

TEST_F(ColliderContacts, LayerMatrixChangeTakesEffectOnTouchingPairs) {
  Ground();
  GameObject* ball = Ball("Ball", {0, 0.5f, 0});
  auto* log = ball->AddComponent<ContactLog>();
  Steps(5);
  // Ball and ground share the default layer 0, so this one entry separates them. It is changed
  // after contact began, to show that existing pairs are checked again and not only new ones.
  Physics::IgnoreLayerCollision(0, 0);
  Steps(30);
  EXPECT_EQ(log->Folded(),
            (Calls{"CollisionEnter Ground", "CollisionStay Ground", "CollisionExit Ground"}));
  // The log alone would only show that reporting stopped; the drop shows that the ground no longer
  // carries the ball.
  EXPECT_LT(ball->transform().position().y, -1);
}

// Two allies and a foe, each a stickman with a reach sphere: the allies' layer does not meet
// itself by trigger, the foe's layer meets theirs.
class SilentLayerPairs : public ColliderContacts {
 protected:
  static constexpr int kAllies = 20;
  static constexpr int kFoes = 21;

  // The solid capsule and the trigger sphere sit on one object, so its log gets both collision and
  // trigger calls under one name. Two fighters can also overlap in several ways at once, sphere
  // with sphere and sphere with capsule, which is why the tests don't demand exactly one trigger
  // enter.
  GameObject* Fighter(const std::string& name, const Vec3& at, int layer) {
    GameObject* go = Stickman(name, at);
    go->setLayer(layer);
    auto* reach = go->AddComponent<SphereCollider>();
    reach->setRadius(1);
    reach->setCenter({0, 1, 0});
    reach->setIsTrigger(true);
    return go;
  }
  static int TriggerCalls(const ContactLog& log, const std::string& other) {
    int n = 0;
    for (const std::string& c : log.calls) {
      // Each match adds 1. The space before the name makes the whole name match, so "TriggerEnter
      // BestFriend" isn't counted for "Friend".
      n += c.starts_with("Trigger") && c.ends_with(" " + other);
    }
    return n;
  }
};

TEST_F(SilentLayerPairs, SameSidePairsGetNoTriggerCallsButStillCollide) {
  Physics::IgnoreLayerTriggers(kAllies, kAllies);
  Ground();
  // With capsule radii of 0.5, Ally and Friend at 0.9 apart overlap by 0.1. The foe is 1.3 away:
  // more than the 1.0 at which capsules touch, but less than the 1.5 covered by a reach of 1 plus
  // a capsule radius.
  GameObject* ally = Fighter("Ally", {0, 0, 0}, kAllies);
  GameObject* friendly = Fighter("Friend", {0.9f, 0, 0}, kAllies);  // capsules overlap
  GameObject* foe = Fighter("Foe", {0, 0, -1.3f}, kFoes);           // in reach, not touching
  auto* allyLog = ally->AddComponent<ContactLog>();
  auto* friendLog = friendly->AddComponent<ContactLog>();
  auto* foeLog = foe->AddComponent<ContactLog>();

  Steps(20);
  // Moves the foe far out of reach in one jump, so that every open trigger contact with it has to
  // end within the next two steps.
  foe->transform().setPosition({0, 0, -10});
  Steps(2);

  EXPECT_EQ(TriggerCalls(*allyLog, "Friend"), 0);
  EXPECT_EQ(TriggerCalls(*friendLog, "Ally"), 0);
  EXPECT_EQ(allyLog->Count("CollisionEnter Friend"), 1);  // the solids still push apart
  EXPECT_GE(friendly->transform().position().x - ally->transform().position().x, 0.98f);
  for (ContactLog* log : {allyLog, foeLog}) {
    std::string other = log == allyLog ? "Foe" : "Ally";
    EXPECT_GE(log->Count("TriggerEnter " + other), 1);
    EXPECT_GT(log->Count("TriggerStay " + other), 10);
    // Comparing the totals checks that each enter got its exit, however many shapes of the two
    // objects overlapped.
    EXPECT_EQ(log->Count("TriggerExit " + other), log->Count("TriggerEnter " + other));
  }
}

TEST_F(SilentLayerPairs, SilencingATouchingPairEndsItWithExitsAndRestoringItEntersAgain) {
  Ground();
  GameObject* ally = Fighter("Ally", {0, 0, 0}, kAllies);
  Fighter("Friend", {0, 0, -1.3f}, kAllies);
  auto* log = ally->AddComponent<ContactLog>();
  Steps(3);
  // The pair must really be in contact first; otherwise the equal counts below would hold
  // trivially as 0 and 0.
  ASSERT_GE(log->Count("TriggerEnter Friend"), 1);

  Physics::IgnoreLayerTriggers(kAllies, kAllies);
  EXPECT_TRUE(Physics::GetIgnoreLayerTriggers(kAllies, kAllies));
  Steps(3);
  EXPECT_EQ(log->Count("TriggerExit Friend"), log->Count("TriggerEnter Friend"));
  // The total is taken once the exits are in; if it grew over the next steps, the silenced pair
  // would still be reporting.
  int calls = TriggerCalls(*log, "Friend");
  Steps(3);
  EXPECT_EQ(TriggerCalls(*log, "Friend"), calls);

  Physics::IgnoreLayerTriggers(kAllies, kAllies, false);
  Steps(2);
  // Of the two steps after the rule is lifted, the first can enter and the second stay, so a stay
  // at the end shows the contact is running again.
  EXPECT_EQ(log->calls.back(), "TriggerStay Friend");
}

TEST_F(SilentLayerPairs, UnreportedCollisionsStillPushApart) {
  Physics::IgnoreLayerCollisionReports(kAllies, kAllies);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollisionReports(kAllies, kAllies));
  Ground();
  // The centres start 0.8 apart, an overlap of 0.2, and nothing pushes the stickmen. Reaching a
  // gap of 1.0 is therefore the solver's doing, even though the pair isn't reported.
  GameObject* left = Stickman("Left", {-0.4f, 0, 0});
  GameObject* right = Stickman("Right", {0.4f, 0, 0});
  left->setLayer(kAllies);
  right->setLayer(kAllies);
  auto* log = left->AddComponent<ContactLog>();
  Steps(20);
  EXPECT_NEAR(right->transform().position().x - left->transform().position().x, 1.0f, 0.05f);
  EXPECT_EQ(log->Count("CollisionEnter Right"), 0);
  EXPECT_EQ(log->Count("CollisionStay Right"), 0);
  EXPECT_EQ(log->Count("CollisionEnter Ground"), 1);  // another layer: reported

  // Reported again: the touching pair enters anew.
  Physics::IgnoreLayerCollisionReports(kAllies, kAllies, false);
  Steps(1);
  EXPECT_EQ(log->Count("CollisionEnter Right"), 1);
}

// The named layers' defaults: no trigger between fighters of one side, nor between the leader
// and his soldiers; every pair with a contact rule still meets.
TEST_F(SilentLayerPairs, NamedLayersSilenceOnlyPairsWithoutRules) {
  auto layer = [](const char* name) { return Layers::NameToIndex(name); };
  struct Case {
    const char* a;
    const char* b;
    // The expected answer for the pair: about trigger calls in the first table, about collision
    // reports in the second.
    bool silent;
  };
  for (const Case& c : {Case{"Army", "Army", true}, Case{"Defenders", "Defenders", true},
                        Case{"Characters", "Army", true}, Case{"Houses", "Defenders", true},
                        Case{"Houses", "Army", true}, Case{"Sensors", "Army", true},
                        Case{"Army", "Defenders", false}, Case{"Characters", "Defenders", false},
                        Case{"Characters", "Houses", false}, Case{"Characters", "Effects", false},
                        Case{"Water", "Army", false}, Case{"Water", "Defenders", false},
                        Case{"Water", "Characters", false}, Case{"Sensors", "Defenders", false},
                        Case{"Default", "Characters", false}}) {
    // A negative index stands for a name that wasn't found; stopping here keeps it out of the
    // layer queries below.
    ASSERT_GE(layer(c.a), 0) << c.a;
    ASSERT_GE(layer(c.b), 0) << c.b;
    EXPECT_EQ(Physics::GetIgnoreLayerTriggers(layer(c.a), layer(c.b)), c.silent)
        << c.a << " / " << c.b;
    // Holds for silent rows too: muting a pair's triggers must not stop its solid shapes from
    // colliding.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(layer(c.a), layer(c.b))) << c.a << " / " << c.b;
  }
  // Collision reports follow their own rules, apart from triggers. Army with Defenders, for
  // instance, is not silent in the table above but is silent here.
  for (const Case& c : {Case{"Army", "Army", true}, Case{"Defenders", "Army", true},
                        Case{"Ground", "Defenders", true}, Case{"Characters", "Defenders", true},
                        Case{"Characters", "Effects", false}, Case{"Characters", "Houses", false},
                        Case{"Army", "Houses", false}, Case{"Default", "Army", false}}) {
    EXPECT_EQ(Physics::GetIgnoreLayerCollisionReports(layer(c.a), layer(c.b)), c.silent)
        << c.a << " / " << c.b;
  }
}

TEST_F(ColliderContacts, TriggerSwitchEndsTheSolidContactAndStartsATriggerOne) {
  Ground();
  GameObject* ball = Ball("Ball", {0, 0.5f, 0});
  auto* log = ball->AddComponent<ContactLog>();
  Steps(3);
  // The switch itself must send the collision exit, before any step; the next step then finds the
  // same overlap as a trigger contact.
  ball->GetComponent<SphereCollider>()->setIsTrigger(true);
  EXPECT_EQ(log->calls.back(), "CollisionExit Ground");
  Steps(1);
  EXPECT_EQ(log->calls.back(), "TriggerEnter Ground");
}

// Contacts go only to the components whose type overrides the callback, found at compile time;
// an override inherited from a script's base class counts as the script's own.
class EnterCounter : public Component {
  ENGINE_COMPONENT(EnterCounter)
 public:
  void OnTriggerEnter(Collider& /*other*/) override { ++enters; }
  int enters = 0;
};
class InheritedEnterCounter : public EnterCounter {
  ENGINE_COMPONENT(InheritedEnterCounter)
};
// The test below copies an object holding this type, and the copy looks its callbacks up in the
// registry, so the type has to be registered.
ENGINE_REGISTER_COMPONENT(InheritedEnterCounter)

TEST(ComponentCallbacks, OnlyTheOverriddenCallbacksAreMarked) {
  using C = Component;
  EXPECT_EQ(C::CallbacksOf<Component>(), 0);
  // Equality, not a bit test: the inherited override must set its own bit and no other.
  EXPECT_EQ(C::CallbacksOf<InheritedEnterCounter>(), C::kTriggerEnter);
  EXPECT_EQ(C::CallbacksOf<ContactNormals>(), C::kCollisionStay);
  EXPECT_EQ(C::CallbacksOf<ContactLog>(), C::kTriggerEnter | C::kTriggerStay | C::kTriggerExit |
                                              C::kCollisionEnter | C::kCollisionStay |
                                              C::kCollisionExit);
  // Only the two update bits are checked, so Rigidbody remains free to override other callbacks.
  EXPECT_EQ(C::CallbacksOf<Rigidbody>() & (C::kUpdate | C::kLateUpdate), 0);
}

TEST_F(ColliderContacts, ComponentsThatOverrideAContactCallbackGetIt) {
  // A trigger the ball rests in, with a script that only counts enters next to a full log: the
  // counter's type skips the stays and the exit, the log beside it still gets every call.
  GameObject* volume = TriggerBox("Volume", {0, 0, 0}, {4, 4, 4});
  auto* counter = volume->AddComponent<InheritedEnterCounter>();
  auto* log = volume->AddComponent<ContactLog>();
  // A copy gets its components' callbacks from the type registry rather than from the template.
  GameObject* model = TriggerBox("Model", {20, 0, 0}, {4, 4, 4});
  model->AddComponent<InheritedEnterCounter>();
  GameObject* copy = Instantiate(model);
  // The three volumes stand at x = 0, 20 and 40, far enough apart that each ball meets just one of
  // them and the copy's counter can't pick up the first ball.
  copy->transform().setPosition({40, 0, 0});
  auto* copyCounter = copy->GetComponent<InheritedEnterCounter>();
  GameObject* ball = Ball("Ball", {0, 0, 0});
  ball->GetComponent<Rigidbody>()->setUseGravity(false);
  Ball("Other", {40, 0, 0})->GetComponent<Rigidbody>()->setUseGravity(false);
  Steps(5);
  // Ends the overlap so that the log gets its exit, while the counter beside it must still read 1
  // after the stays and the exit.
  Destroy(ball);
  Steps(2);
  EXPECT_EQ(counter->enters, 1);
  // Guards the dereference below in case the copy came without the component.
  ASSERT_NE(copyCounter, nullptr);
  EXPECT_EQ(copyCounter->enters, 1);
  EXPECT_EQ(log->Folded(), (Calls{"TriggerEnter Ball", "TriggerStay Ball", "TriggerExit Ball"}));
}

}  // namespace
