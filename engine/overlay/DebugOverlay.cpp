#include "engine/overlay/DebugOverlay.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <filesystem>
#include <map>
#include <utility>

#include "engine/platform/Window.h"
#include "engine/render/GlApi.h"

namespace engine {
namespace {

std::map<int, DebugOverlay::Panel>& panels() {
  static std::map<int, DebugOverlay::Panel> all;
  return all;
}
int nextPanelId = 1;

// Readable at phone size: the default bitmap font is too small on a high-density screen.
constexpr float kFontPixels = 17;

}  // namespace

std::unique_ptr<DebugOverlay> DebugOverlay::Create(Window& window, const std::string& fontPath,
                                                   std::string& error) {
  if (current_) {
    error = "a developer overlay is already open";
    return nullptr;
  }
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // window places are not kept between runs
  io.LogFilename = nullptr;
  if (std::filesystem::exists(fontPath)) {
    io.Fonts->AddFontFromFileTTF(fontPath.c_str(), kFontPixels);
  }
  ImGui::StyleColorsDark();
  ImGui::GetStyle().WindowRounding = 4;
  if (!ImGui_ImplSDL2_InitForOpenGL(window.sdlWindow(), window.glContext()) ||
      !ImGui_ImplOpenGL3_Init(kGlslVersion)) {
    ImGui::DestroyContext();
    error = "the developer overlay could not start on this window";
    return nullptr;
  }
  std::unique_ptr<DebugOverlay> overlay(new DebugOverlay());
  overlay->window_ = &window;
  current_ = overlay.get();
  return overlay;
}

DebugOverlay::~DebugOverlay() {
  // The backends still use the ImGui context while they shut down, so it is destroyed after them.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  current_ = nullptr;
}

// In a quick tap both events come before Draw: the press goes to ImGui at once and the release is
// stored, so one frame sees the key held before Draw passes the release on. Releases return false,
// so the game still gets them even when ImGui took the press.
bool DebugOverlay::ProcessEvent(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN) pressedSinceFrame_.insert(event.key.keysym.scancode);
  if (event.type == SDL_KEYUP && pressedSinceFrame_.contains(event.key.keysym.scancode)) {
    deferredReleases_.push_back(event);
    return false;
  }
  ImGui_ImplSDL2_ProcessEvent(&event);
  const ImGuiIO& io = ImGui::GetIO();
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
      return io.WantCaptureKeyboard;
    case SDL_MOUSEBUTTONDOWN:
      return io.WantCaptureMouse;
    default:
      return false;
  }
}

void DebugOverlay::Draw() {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  // A copy: a panel may add or remove panels while it draws.
  const std::map<int, Panel> snapshot = panels();
  for (const auto& [id, panel] : snapshot) {
    if (panel) panel();
  }
  ImGui::Render();
  // With no panel open there is nothing to draw, and the back end's saving of the GL state
  // would still read it back: in a browser each read waits for the frame to be drawn.
  ImDrawData* drawn = ImGui::GetDrawData();
  if (drawn->TotalVtxCount > 0) ImGui_ImplOpenGL3_RenderDrawData(drawn);
  // This frame has seen the presses; their releases count from the next.
  pressedSinceFrame_.clear();
  for (SDL_Event& release : std::exchange(deferredReleases_, {})) {
    ImGui_ImplSDL2_ProcessEvent(&release);
  }
}

int DebugOverlay::AddPanel(Panel panel) {
  int id = nextPanelId++;
  panels()[id] = std::move(panel);
  return id;
}

void DebugOverlay::RemovePanel(int id) {
  panels().erase(id);
}

}  // namespace engine
