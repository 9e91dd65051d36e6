/*
 * Registers named queries with a MessageManager and asks them back, checking the answers and the
 * logged errors. Listeners are kept apart by return type as well as by name, so a question only
 * finds a listener of its own kind.
 */
#include "core/MessageManager.h"

#include <string>

#include "common/RuntimeFixture.h"

using namespace engine;
using testing_support::RuntimeTest;

namespace {

class NamedQueries : public RuntimeTest {
 protected:
  void SetUp() override { queries = GameObject::Create("Queries")->AddComponent<MessageManager>(); }
  MessageManager* queries = nullptr;
};

TEST_F(NamedQueries, EachKindAnswersFromItsOwnMap) {
  GameObject* level = GameObject::Create("Level");
  int asked = 0;
  queries->Listen("Answer", [&] { ++asked; });
  // The lambda's return type selects the kind, so four listeners may share one name without being
  // duplicates.
  queries->Listen("Answer", [] { return true; });
  queries->Listen("Answer", [] { return 7; });
  queries->Listen("Answer", [&] { return level; });
  queries->AskVoid("Answer");
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(queries->AskBool("Answer"));
  EXPECT_EQ(queries->AskInt("Answer"), 7);
  EXPECT_EQ(queries->AskSceneObject("Answer").get(), level);
  EXPECT_TRUE(log.entries.empty());
  EXPECT_EQ(MessageManager::instance, queries);
}

TEST_F(NamedQueries, ADuplicateNameKeepsTheFirstListener) {
  queries->Listen("IsPlaying", [] { return true; });
  // The second listener is refused with an error and the first keeps answering, so the order of
  // registration decides.
  queries->Listen("IsPlaying", [] { return false; });
  EXPECT_EQ(log.Errors(),
            (std::vector<std::string>{"There is already a listener for query \"IsPlaying\""}));
  EXPECT_TRUE(queries->AskBool("IsPlaying"));
}

TEST_F(NamedQueries, UnansweredQueriesLogAndGiveTheNeutralValue) {
  queries->Listen("CommonLevel", [] { return 7; });  // an int query answers no bool question
  queries->AskVoid("Reload");
  // The name is known, but only as an int query, so the bool question logs an error and gives
  // false.
  EXPECT_FALSE(queries->AskBool("CommonLevel"));
  EXPECT_EQ(queries->AskInt("Missing"), 0);
  EXPECT_FALSE(queries->AskSceneObject("Player"));
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "No listeners for void query \"Reload\"",
                              "No listeners for bool query \"CommonLevel\"",
                              "No listeners for int query \"Missing\"",
                              "No listeners for SceneObject query \"Player\"",
                          }));
}

}  // namespace
