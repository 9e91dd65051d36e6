// The message box shows what it is given, up to a length a player can read.
#include "ui/screens/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

#include "common/RuntimeFixture.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace {

constexpr std::size_t kMax = MessageBox::MAX_MESSAGE_CHARACTERS;

// Counts characters, not bytes: three times the two-byte "\xC3\xA9" gives six bytes. The fill
// constructor of std::string repeats a single char, so it could not build these.
std::string Repeat(const std::string& character, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += character;
  return out;
}

// Text of exactly kMax characters stays whole; one more and only kMax - 1 are kept before the
// ellipsis. In the euro case the leading x makes kMax + 1 characters, so x and kMax - 2 euro signs
// remain, and the x also shifts the three-byte signs off multiples of three, where a cut by bytes
// could split one.
TEST(MessageBoxText, ALongMessageIsCutAtACharacterAndEndsInAnEllipsis) {
  const std::string ellipsis = MessageBox::ELLIPSIS;
  const struct {
    const char* name;
    std::string message;
    std::string shown;
  } cases[] = {
      {"empty", "", ""},
      {"short", "Please try again later", "Please try again later"},
      {"exactly the cap", Repeat("a", kMax), Repeat("a", kMax)},
      {"one over", Repeat("a", kMax + 1), Repeat("a", kMax - 1) + ellipsis},
      {"130,000 characters", Repeat("a", 130000), Repeat("a", kMax - 1) + ellipsis},
      // Two- and three-byte characters count as one each and are never split.
      {"accents at the cap", Repeat("\xC3\xA9", kMax), Repeat("\xC3\xA9", kMax)},
      {"accents over", Repeat("\xC3\xA9", kMax + 3), Repeat("\xC3\xA9", kMax - 1) + ellipsis},
      {"euro signs over", "x" + Repeat("\xE2\x82\xAC", kMax),
       "x" + Repeat("\xE2\x82\xAC", kMax - 2) + ellipsis},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageBox::Capped(c.message), c.shown) << c.name;
}

using MessageBoxTest = testing_support::RuntimeTest;

// The label is never handed to the message box, which has to find it in the tree, so the component
// is added once Box and Text are in place.
TEST_F(MessageBoxTest, TheBoxShowsTheCappedMessage) {
  engine::GameObject* root = engine::GameObject::Create("MessageBox");
  engine::GameObject* box = engine::GameObject::Create("Box");
  box->transform().SetParent(&root->transform());
  engine::GameObject* text = engine::GameObject::Create("Text");
  text->transform().SetParent(&box->transform());
  auto* label = text->AddComponent<engine::Text>();
  auto* messages = root->AddComponent<MessageBox>();
  messages->ShowMessage("No Internet connection");
  EXPECT_EQ(label->text, "No Internet connection");
  messages->ShowMessage(std::string(130000, 'x'));
  EXPECT_EQ(label->text, std::string(kMax - 1, 'x') + MessageBox::ELLIPSIS);
}

}  // namespace
