/*
 * Draws the developer windows with Dear ImGui, afresh in each frame in which they are visible.
 * Install hands four draw functions to the overlay; each first checks whether its manager exists
 * or is visible and returns early if not. Input flows back through the managers: typed lines to
 * DebugConsole, slider moves to the Tunable, and a closed window to the manager's visible flag.
 * The console also keeps its input text, focus request and scroll state in file-level variables
 * between frames.
 */
#include "devtools/overlay/DevToolsPanels.h"

#include <imgui.h>

#include <array>
#include <cstring>
#include <string>

#include "devtools/DebugConsole.h"
#include "devtools/DynamicLogManager.h"
#include "devtools/FpsMeter.h"
#include "devtools/RecordingCursor.h"
#include "devtools/TunableManager.h"
#include "engine/overlay/DebugOverlay.h"

namespace {

ImVec4 ColorOf(DebugConsole::LogLine::Kind kind) {
  using Kind = DebugConsole::LogLine::Kind;
  switch (kind) {
    case Kind::Command:
      return {0.55f, 0.85f, 1.0f, 1};
    case Kind::Error:
    case Kind::AppError:
      return {1.0f, 0.45f, 0.4f, 1};
    case Kind::AppWarning:
      return {1.0f, 0.85f, 0.35f, 1};
    case Kind::AppLog:
      return {0.7f, 0.7f, 0.7f, 1};
    case Kind::Answer:
      // Answers share the default white below.
      break;
  }
  return {1, 1, 1, 1};
}

std::array<char, 512> inputLine{};
// Set when the console is hidden and after each entered line, so that the next drawn frame puts
// the keyboard into the input field.
bool focusInput = true;
std::size_t shownLines = 0;
int followFrames = 0;

void SetInput(ImGuiInputTextCallbackData* data, const std::string& text) {
  // While the field is active ImGui owns the text, so it must be changed through the callback data
  // and not in inputLine.
  data->DeleteChars(0, data->BufTextLen);
  data->InsertChars(0, text.c_str());
}

int InputCallback(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackHistory) {
    // The up arrow steps by -1 and the down arrow by 1 through the history.
    SetInput(data, DebugConsole::BrowseHistory(data->EventKey == ImGuiKey_UpArrow ? -1 : 1));
  } else if (data->EventFlag == ImGuiInputTextFlags_CallbackCompletion) {
    std::string text(data->Buf, static_cast<std::size_t>(data->BufTextLen));
    std::vector<std::string> matches = DebugConsole::Complete(text);
    if (matches.size() == 1) {
      SetInput(data, text);
    } else if (matches.size() > 1) {
      // Several matches leave the input as it is and are listed in the log.
      std::string list = "Matches:";
      for (const std::string& m : matches) list += " " + m;
      engine::Log::Info(list);
    }
  }
  return 0;
}

// Placed below the notch and within the screen's width, whatever the window's size.
void PlaceTop(float heightShare, float topShare) {
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  // On a screen 2000 high, a top share of 0.06 puts the window at y = 128. The 8 pixel margin on
  // both sides is why the width is 16 less than the screen's.
  ImGui::SetNextWindowPos({8, screen.y * topShare + 8}, ImGuiCond_Always);
  ImGui::SetNextWindowSize({screen.x - 16, screen.y * heightShare}, ImGuiCond_Always);
}

}  // namespace

void DevToolsPanels::Install() {
  static bool installed = false;
  // A second call would otherwise add each panel again and draw it twice.
  if (installed) return;
  installed = true;
  engine::DebugOverlay::AddPanel(&DrawValues);
  engine::DebugOverlay::AddPanel(&DrawTunables);
  engine::DebugOverlay::AddPanel(&DrawConsole);
  engine::DebugOverlay::AddPanel(&DrawRecordingCursor);
}

void DevToolsPanels::DrawConsole() {
  if (!DebugConsole::IsVisible()) {
    focusInput = true;
    return;
  }
  PlaceTop(0.5f, 0.06f);
  bool open = true;
  if (!ImGui::Begin("Console", &open, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove)) {
    // ImGui wants End after Begin even when Begin returns false.
    ImGui::End();
    return;
  }
  const float inputHeight = ImGui::GetFrameHeightWithSpacing();
  // A negative height means all the space but that much, which leaves one row for the input below
  // the log.
  ImGui::BeginChild("Log", {0, -inputHeight});
  for (const DebugConsole::LogLine& line : DebugConsole::logLines()) {
    ImGui::PushStyleColor(ImGuiCol_Text, ColorOf(line.kind));
    // The text goes through "%s" so that a percent sign in a log line is not read as a format.
    ImGui::TextWrapped("%s", line.text.c_str());
    ImGui::PopStyleColor();
  }
  // Follow new lines; leave the view alone while the developer reads further up. The scroll
  // range only grows a frame after the lines do, so the view follows for two frames.
  if (DebugConsole::logLines().size() != shownLines) {
    shownLines = DebugConsole::logLines().size();
    followFrames = 2;
  }
  if (followFrames > 0) {
    --followFrames;
    // Called after the last line, with 1.0 for the bottom edge, this scrolls to the end of the
    // log.
    ImGui::SetScrollHereY(1.0f);
  }
  ImGui::EndChild();

  ImGui::PushItemWidth(-1);
  const ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue |
                                    ImGuiInputTextFlags_CallbackHistory |
                                    ImGuiInputTextFlags_CallbackCompletion;
  if (focusInput) {
    // Applies to the next widget, so it has to stand right before InputText.
    ImGui::SetKeyboardFocusHere();
    focusInput = false;
  }
  if (ImGui::InputText("##command", inputLine.data(), inputLine.size(), flags, &InputCallback)) {
    // The line is copied first, as the buffer is emptied before the command runs.
    std::string line(inputLine.data());
    inputLine.fill('\0');
    if (!line.empty()) DebugConsole::Execute(line);
    focusInput = true;
  }
  ImGui::PopItemWidth();
  if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
      ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
    open = false;
  }
  ImGui::End();
  // The title bar's close button and Escape both end here, after the window has been finished.
  if (!open) DebugConsole::SetVisible(false);
}

void DevToolsPanels::DrawTunables() {
  TunableManager* manager = TunableManager::instance;
  if (!manager || !manager->panelVisible) return;
  // Along the bottom, as tall as its rows, so the level stays in view above it.
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  // The pivot {0, 1} places the window's lower left corner, so it grows upwards as rows are added.
  ImGui::SetNextWindowPos({8, screen.y - 8}, ImGuiCond_Always, {0, 1});
  // Equal minimum and maximum widths fix the width; the height follows the rows up to 45% of the
  // screen.
  ImGui::SetNextWindowSizeConstraints({screen.x - 16, 0}, {screen.x - 16, screen.y * 0.45f});
  bool open = true;
  if (!ImGui::Begin("Tunables", &open,
                    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove |
                        ImGuiWindowFlags_AlwaysAutoResize)) {
    ImGui::End();
    return;
  }
  if (manager->tunables().empty()) ImGui::TextDisabled("No tunables registered");
  int index = 0;
  for (Tunable& t : manager->tunables()) {
    // The sliders share the label "##value", so the row index keeps their ImGui ids apart.
    ImGui::PushID(index++);
    ImGui::TextUnformatted(t.name().c_str());
    ImGui::SameLine(ImGui::GetWindowWidth() * 0.5f);
    ImGui::TextDisabled("%s .. %s", t.minText().c_str(), t.maxText().c_str());
    float value = t.value();
    ImGui::PushItemWidth(-1);
    // The slider edits a copy. Passing it through OnSliderChange keeps the clamping, the value
    // text and the setter call together.
    if (ImGui::SliderFloat("##value", &value, t.min(), t.max(), "%.2f")) t.OnSliderChange(value);
    ImGui::PopItemWidth();
    ImGui::PopID();
  }
  ImGui::Separator();
  if (ImGui::Button("Share")) manager->OnShareClicked();
  ImGui::SameLine();
  if (ImGui::Button("Export JSON")) manager->SaveRemoteConfig();
  ImGui::End();
  if (!open) manager->panelVisible = false;
}

void DevToolsPanels::DrawValues() {
  FpsMeter* fps = FpsMeter::instance;
  if (!fps || !fps->visible) return;
  // Refreshed here, so a hidden panel costs no refresh from this function.
  DynamicLogManager::Refresh();
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  // Below the counters at the top of the screen.
  ImGui::SetNextWindowPos({screen.x - 8, screen.y * 0.085f + 8}, ImGuiCond_Always, {1, 0});
  ImGui::SetNextWindowBgAlpha(0.55f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                 ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  if (ImGui::Begin("Values", nullptr, flags)) {
    ImGui::Text("FPS %s", fps->text().c_str());
    for (const DynamicLogManager::Line& line : DynamicLogManager::lines()) {
      ImGui::TextColored({line.color.r, line.color.g, line.color.b, line.color.a}, "%s",
                         line.text.c_str());
    }
  }
  // End stands outside the if because it must match Begin in either case.
  ImGui::End();
}

void DevToolsPanels::DrawRecordingCursor() {
  RecordingCursor* cursor = RecordingCursor::instance;
  if (!cursor || cursor->opacity <= 0) return;
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  const ImVec2 framebuffer = ImGui::GetIO().DisplayFramebufferScale;
  // Our pointer positions are drawable pixels from the bottom-left; the overlay's run down.
  const ImVec2 at{cursor->position.x / framebuffer.x,
                  screen.y - cursor->position.y / framebuffer.y};
  // At the pressed scale of 0.8 the radius shrinks from 22 to 17.6.
  const float radius = 22 * cursor->scale;
  const auto alpha = static_cast<int>(cursor->opacity * 255);
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  // The filling has three fifths of the outline's opacity, so what lies under the pointer stays
  // visible.
  draw->AddCircleFilled(at, radius, IM_COL32(255, 255, 255, alpha * 3 / 5), 32);
  draw->AddCircle(at, radius, IM_COL32(40, 40, 40, alpha), 32, 3);
}
