/*
 * Checks which addresses PageOpener opens, refuses or leaves unhandled, and that an opened address
 * is recorded unchanged. One table drives the test: each address goes through Open, then the
 * result and the record are compared. The allowed schemes and the record are static state, so the
 * fixture resets PageOpener around the test.
 */
#include "engine/platform/PageOpener.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/RuntimeFixture.h"

using engine::PageOpener;
using Result = PageOpener::Result;

namespace {

class PageOpenerTest : public testing_support::RuntimeTest {
 protected:
  PageOpenerTest() {
    PageOpener::Reset();
    // With this scheme allowed, the table can tell Unhandled, an accepted scheme that nothing here
    // can open, from Refused.
    PageOpener::AllowScheme("market", false);
  }
  ~PageOpenerTest() override { PageOpener::Reset(); }
};

}  // namespace

// Nothing here may reach a shell: addresses are refused or kept whole as one argument.
TEST_F(PageOpenerTest, HostileAddressesAreRefusedOrPassedWhole) {
  struct Case {
    const char* address;
    Result result;
  };
  // The scheme is matched without regard to case, http is refused where https is accepted, and a
  // scheme with nothing after it is not enough. A blank or a line break refuses the whole address.
  const Case cases[] = {
      {"https://example.org/page", Result::Opened},
      {"HTTPS://example.org", Result::Opened},
      {"https://example.org/a;touch /tmp/x", Result::Refused},  // a blank
      {"https://example.org/a;rm", Result::Opened},             // one argument, ';' and all
      {"https://example.org/$(touch pwned)", Result::Refused},  // a blank
      {"https://example.org/$(id)", Result::Opened},            // never expanded
      {"https://example.org/\nls", Result::Refused},
      {"file:///etc/passwd", Result::Refused},
      {"javascript:alert(1)", Result::Refused},
      {"http://example.org", Result::Refused},
      {"", Result::Refused},
      {"https:", Result::Refused},
      {"; ls", Result::Refused},
      {"$(id):x", Result::Refused},
      {"market://details?id=x", Result::Unhandled},  // allowed, but no store app here
  };
  for (const Case& c : cases) {
    // The record is emptied for each row, so an entry found below belongs to this address.
    PageOpener::ResetRecord();
    EXPECT_EQ(PageOpener::Open(c.address), c.result) << c.address;
    if (c.result == Result::Opened) {
      ASSERT_EQ(PageOpener::record().size(), 1u);
      // Full equality shows that nothing was cut, split or expanded on the way.
      EXPECT_EQ(PageOpener::record()[0], c.address);
    } else {
      EXPECT_TRUE(PageOpener::record().empty()) << c.address;
    }
  }
  EXPECT_TRUE(log.Contains("Refused to open \"file:///etc/passwd\""));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}
