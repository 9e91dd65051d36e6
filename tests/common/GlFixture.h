#pragma once
// Drawing through GL: a small hidden window and the game's renderer with its shipped shaders.
// Skipped without a display (run under xvfb-run).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"

class GlFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs a display";
    std::string error;
    window = engine::Window::Open({.width = 64, .height = 64, .hidden = true}, error);
    ASSERT_TRUE(window) << error;
    renderer = engine::GlRenderer::Create(std::string(GAME_ASSETS_DIR) + "/shaders", error);
    ASSERT_TRUE(renderer) << error;
  }

  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::GlRenderer> renderer;
};
