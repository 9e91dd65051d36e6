/*
 * Checks how a sound effect is read from JSON and how a configuration looks one up by id. The
 * loading test feeds small documents through the field codec with a context that refuses every
 * reference, then compares the error text and, where loading succeeds, the values read. The lookup
 * test builds a configuration in code and compares the addresses of the effects it gets back.
 */
#include "audio/SfxConfig.h"

#include <gtest/gtest.h>

namespace {

// Sound effects refer to no objects, templates or configurations of their asset.
class NoReferences : public engine::LoadContext {
 public:
  // Each resolver fails with its own message, so an effect that asked for a reference would show
  // that message instead of the expected one.
  engine::GameObject* ResolveObject(const nlohmann::json&, std::string& error) override {
    error = "no objects here";
    return nullptr;
  }
  bool ResolveTemplate(const std::string&, engine::Template&, std::string& error) override {
    error = "no templates here";
    return false;
  }
  engine::ConfigAsset* ResolveConfig(const std::string&, std::string& error) override {
    error = "no configurations here";
    return nullptr;
  }
};

TEST(SfxConfig, EffectsReadTheirVariantsAndRefuseWhatTheyDoNotKnow) {
  struct Case {
    const char* json;
    const char* error;  // empty: loads
  };
  // Errors carry the path to the bad value from the outside in: "clips: [0]: audioClip:" is the
  // field, the index of the variant and the field inside it.
  for (const Case& c : {
           Case{R"({"id": "hit", "volume": 0.5, "clips": [{"audioClip": "sounds/hit-1"},
                    {"audioClip": "sounds/hit-2", "volume": 0.9}]})",
                ""},
           Case{R"({"id": "hit", "clip": []})", "unknown key \"clip\""},
           Case{R"({"id": "hit", "clips": [{"audioClip": "../secret"}]})",
                "clips: [0]: audioClip: the path leaves the assets folder"},
           Case{R"({"id": "hit", "clips": [{"audioClip": 3}]})",
                "clips: [0]: audioClip: expected a sound asset path"},
           Case{R"({"id": "hit", "volume": "loud"})", "volume: expected a number"},
           Case{R"(["hit"])", "expected an object"},
       }) {
    // A fresh effect and error for each case keep values of one document from showing up in the
    // next.
    SoundEffect effect;
    NoReferences context;
    std::string error;
    bool loaded = engine::FieldCodec<SoundEffect>::Load(effect, nlohmann::json::parse(c.json),
                                                        context, error);
    EXPECT_EQ(loaded, std::string(c.error).empty()) << c.json;
    EXPECT_EQ(error, c.error) << c.json;
    // Only the first document gets here. Its first clip names no volume and falls back to 1, while
    // the effect's own 0.5 is kept apart and not multiplied in.
    if (loaded) {
      ASSERT_EQ(effect.clips.size(), 2u);
      EXPECT_EQ(effect.clips[0].audioClip->name(), "sounds/hit-1");
      EXPECT_FLOAT_EQ(effect.clips[0].volume, 1);
      EXPECT_FLOAT_EQ(effect.clips[1].volume, 0.9f);
      EXPECT_FLOAT_EQ(effect.volume, 0.5f);
    }
  }
}

TEST(SfxConfig, GetFindsTheFirstEffectOfAnId) {
  SfxConfig config;
  // Both "hit" entries would pass a comparison by id, so the checks compare addresses; the
  // returned pointer leads into this vector and is good only while the vector stays unchanged.
  config.soundEffects = {{"hit", 1, {}}, {"coin", 1, {}}, {"hit", 0.5f, {}}};
  EXPECT_EQ(config.Get("hit"), &config.soundEffects[0]);
  EXPECT_EQ(config.Get("coin"), &config.soundEffects[1]);
  EXPECT_EQ(config.Get("gem"), nullptr);
}

}  // namespace
