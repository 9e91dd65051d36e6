// The promo server's document reader and the adId check that keeps server names out of paths.
#include "monetization/TovrenAdData.h"

#include <gtest/gtest.h>

#include "common/RuntimeFixture.h"

namespace {

TEST(TovrenAdData, AdIdsAreSafeFileNamesOnly) {
  for (const char* good : {"a.mp4", "Tower_Rush-2.mp4", "x", "v1.0.mp4"}) {
    EXPECT_TRUE(TovrenAdData::IsValidAdId(good)) << good;
  }
  // One character over the limit; the last check of this test takes exactly the limit, so the
  // bound is inclusive.
  const std::string tooLong(TovrenAdData::MAX_AD_ID_LENGTH + 1, 'a');
  // The explicit length 3 keeps the NUL inside the string; without it the constructor would stop
  // there and pass the valid name "a".
  for (const std::string& bad :
       {std::string(), std::string(".."), std::string("a..mp4"), std::string("a/b"),
        std::string("..\\x"), std::string(" a"), std::string("é.mp4"), std::string("a\0b", 3),
        std::string("%2e%2e"), std::string("a.mp4.tmp"), std::string("."),
        std::string(".hidden.mp4"), tooLong}) {
    EXPECT_FALSE(TovrenAdData::IsValidAdId(bad)) << bad;
  }
  EXPECT_TRUE(TovrenAdData::IsValidAdId(std::string(TovrenAdData::MAX_AD_ID_LENGTH, 'a')));
}

TEST(TovrenAdData, TheDocumentTakesWhatIsThereAndSkipsWhatIsWrong) {
  testing_support::LogCapture log;
  struct Case {
    const char* prob;  // the "prob" member's JSON, or empty for none
    int weight;
  };
  // A missing or unusable weight becomes 1. Whole numbers in quotes count, even negative ones, but
  // "3 " fails on its trailing space and 99999999999 doesn't fit a 32-bit int.
  for (const Case& c :
       {Case{"", 1}, Case{"4", 4}, Case{"\"7\"", 7}, Case{"\"-2\"", -2}, Case{"\"x\"", 1},
        Case{"2.5", 1}, Case{"\"3 \"", 1}, Case{"true", 1}, Case{"99999999999", 1}}) {
    // With prob "4" the entry is {"adId": "a.mp4", "prob": 4}; an empty prob leaves the member out
    // altogether.
    const std::string entry = std::string(R"({"adId": "a.mp4")") +
                              (*c.prob ? std::string(", \"prob\": ") + c.prob : "") + "}";
    std::string error;
    auto document = TovrenDocument::Parse(R"({"ads": [)" + entry + "]}", error);
    ASSERT_TRUE(document && document->ads) << entry;
    ASSERT_EQ(document->ads->size(), 1u);
    EXPECT_EQ(document->ads->front().probability, c.weight) << entry;
  }

  std::string error;
  // Of the three entries, the bare 1 is no object and "../x" fails the adId check, so one stays.
  // The unknown member "extra" doesn't cost its entry.
  auto document = TovrenDocument::Parse(
      R"({"str": 5, "dl": "https://cdn.test/v/", "ads": [1, {"adId": "ok.mp4", "gName": "Ok",
          "gId": "com.test.ok", "strSuff": "ok", "extra": true}, {"adId": "../x"}]})",
      error);
  ASSERT_TRUE(document);
  EXPECT_FALSE(document->storePath) << "a number is no store path";
  EXPECT_EQ(document->downloadPath, "https://cdn.test/v/");
  ASSERT_EQ(document->ads->size(), 1u);
  const TovrenAdData& ad = document->ads->front();
  EXPECT_EQ(ad.adId, "ok.mp4");
  EXPECT_EQ(ad.gameName, "Ok");
  EXPECT_EQ(ad.gameId, "com.test.ok");
  EXPECT_EQ(ad.gameStoreSuffix, "ok");
  EXPECT_FALSE(TovrenDocument::Parse(R"({"ads": {}})", error)->ads) << "no list: the old one stays";
  EXPECT_TRUE(TovrenDocument::Parse(R"({"ads": []})", error)->ads->empty())
      << "an empty list is one";

  // "[1]", "\"ads\"" and "null" are valid JSON, but the root must be an object. The error is
  // cleared each round so that a message can't be left over from the one before.
  for (const char* notADocument : {"", "[1]", "\"ads\"", "{\"ads\": [", "null"}) {
    error.clear();
    EXPECT_FALSE(TovrenDocument::Parse(notADocument, error)) << notADocument;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
