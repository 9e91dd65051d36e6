#pragma once
// The developer's toolbox: comma-joined logging, editor-only logging, the on-screen value list
// (dynamic log), and lines, points, circles, spheres, boxes and texts drawn in the world for a
// while. World drawing happens only when the app configuration enables debug drawing, and reuses
// pooled objects under "Debug", so drawing every frame allocates nothing in steady state.
//
//   DDebug::Log("spawned", count, 2.5f);                 // "spawned, 3, 2.5"
//   DDebug::DrawSphere(target, 1, {1, 0, 0, 1});          // for this frame
//   int line = DDebug::AddDynamicLog([] { return "army " + std::to_string(n); });
#include <functional>
#include <sstream>
#include <string>

#include "engine/core/Bounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

class DDebug {
 public:
  static constexpr float DEFAULT_LINE_THICKNESS = 0.05f;
  static inline float defaultFontSize = 0;
  // Editor-only logs and box drawing show only in a developer build.
#ifdef GAME_DEVTOOLS
  static inline bool inEditor = true;
#else
  static inline bool inEditor = false;
#endif

  template <class... T>
  static std::string GetLogText(const T&... values) {
    std::ostringstream text;
    text << std::boolalpha;
    [[maybe_unused]] const char* separator = "";
    ((text << separator << values, separator = ", "), ...);
    return text.str();
  }
  template <class... T>
  static void Log(const T&... values) {
    engine::Log::Info(GetLogText(values...));
  }
  template <class... T>
  static void LogWarning(const T&... values) {
    engine::Log::Warning(GetLogText(values...));
  }
  template <class... T>
  static void LogError(const T&... values) {
    engine::Log::Error(GetLogText(values...));
  }
  template <class... T>
  static void EditorLog(const T&... values) {
    if (inEditor) Log(values...);
  }
  template <class... T>
  static void EditorLogWarning(const T&... values) {
    if (inEditor) LogWarning(values...);
  }
  template <class... T>
  static void EditorLogError(const T&... values) {
    if (inEditor) LogError(values...);
  }

  static int AddDynamicLog(std::function<std::string()> provider,
                           engine::Color color = engine::Color::White());
  static void RemoveDynamicLog(int index);
  static void SetDynamicLogColor(int index, engine::Color color);

  static void DrawLine(const engine::Vec3& start, const engine::Vec3& end, engine::Color color,
                       float thickness = DEFAULT_LINE_THICKNESS, float duration = 0);
  static void DrawPoint(const engine::Vec3& position, engine::Color color,
                        float thickness = DEFAULT_LINE_THICKNESS, float axisLength = 0.3f,
                        float duration = 0);
  static void DrawCircle(const engine::Vec3& position, float radius, engine::Color color,
                         float thickness = DEFAULT_LINE_THICKNESS, float resolution = 1,
                         float duration = 0, const engine::Vec3& centerAxis = {0, 1, 0});
  static void DrawSphere(const engine::Vec3& position, float radius, engine::Color color,
                         float thickness = DEFAULT_LINE_THICKNESS, float resolution = 1,
                         float duration = 0);
  // The box's 12 edges; shown in a developer build whether or not debug drawing is on.
  static void DrawBounds(const engine::Bounds& box, engine::Color color, float duration = -1);
  static void DrawText(const std::string& text, const engine::Vec3& position, engine::Color color,
                       float sizeMultiplier = 1, float duration = 0,
                       const engine::Vec3& billboardUp = {0, 1, 0});

  // The "Debug" object, made once and kept across scene loads.
  static engine::GameObject& InitDebugParent();

 private:
  static bool DrawingEnabled();
  static void Line(const engine::Vec3& start, const engine::Vec3& end, engine::Color color,
                   float thickness, float duration);
};
