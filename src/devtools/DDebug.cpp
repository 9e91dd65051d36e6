/*
 * Draws debugging shapes and text in the world out of pooled scene objects. Shapes are broken down
 * into straight segments that go through Line, which takes a renderer from the line pool; DrawText
 * takes its item from a second pool. The pools are made on first use below a shared "Debug" object
 * in the persistent scene. Line itself checks no switch, so the Draw methods decide whether
 * anything is shown before they call it.
 */
#include "devtools/DDebug.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/App.h"
#include "devtools/DebugBillboard.h"
#include "devtools/DebugItemPool.h"
#include "devtools/DynamicLogManager.h"
#include "engine/core/Runtime.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/TextMesh.h"

using engine::Color;
using engine::Vec3;

namespace {
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr const char* kDebugParentName = "Debug";

// Empty until first use; the code below tests them each time and builds the object when there is
// none.
engine::Ref<engine::GameObject> debugParent;
engine::Ref<DebugItemPool> linePool;
engine::Ref<DebugItemPool> textPool;

// The create function is stored only when the pool is made; on later calls the one passed in is
// ignored.
DebugItemPool& PoolOf(engine::Ref<DebugItemPool>& pool, const char* name,
                      std::function<engine::GameObject*(engine::GameObject&)> create) {
  if (!pool) {
    engine::GameObject* holder = engine::GameObject::Create(name);
    holder->transform().SetParent(&DDebug::InitDebugParent().transform(), false);
    pool = holder->AddComponent<DebugItemPool>();
    pool->create = std::move(create);
  }
  return *pool;
}

engine::GameObject& TakeLine(float duration) {
  return PoolOf(linePool, "Lines",
                [](engine::GameObject& parent) {
                  engine::GameObject* line = engine::GameObject::Create("Line");
                  line->transform().SetParent(&parent.transform(), false);
                  line->AddComponent<engine::LineRenderer>();
                  // New items start inactive, so a line not yet given any positions doesn't show.
                  line->SetActive(false);
                  return line;
                })
      .Take(duration);
}

engine::GameObject& TakeText(float duration) {
  return PoolOf(textPool, "Texts",
                [](engine::GameObject& parent) {
                  engine::GameObject* text = engine::GameObject::Create("Text");
                  text->transform().SetParent(&parent.transform(), false);
                  // This size becomes the base that DrawText scales.
                  text->AddComponent<engine::TextMesh>()->characterSize = 0.5f;
                  text->AddComponent<DebugBillboard>();
                  text->SetActive(false);
                  return text;
                })
      .Take(duration);
}

// The rotation that turns world up onto axis.
engine::Quat TurnUpOnto(const Vec3& axis) {
  const Vec3 up{0, 1, 0};
  const float length = glm::length(axis);
  // An axis without length has no direction, so the circle stays flat.
  if (length < 1e-6f) return engine::Quat(1, 0, 0, 0);
  const Vec3 to = axis / length;
  const float d = glm::dot(up, to);
  // Near parallel, the cross product below shrinks to nothing and can't be normalized, so both
  // ends are handled apart: no turn for up, a half turn about x for down.
  if (d > 0.99999f) return engine::Quat(1, 0, 0, 0);
  if (d < -0.99999f) return glm::angleAxis(std::numbers::pi_v<float>, Vec3(1, 0, 0));
  // For axis (2, 0, 0) the dot product is 0 and the cross product (0, 0, -1), which gives a
  // quarter turn about -z that takes up onto +x.
  return glm::angleAxis(std::acos(d), glm::normalize(glm::cross(up, to)));
}
}  // namespace

engine::GameObject& DDebug::InitDebugParent() {
  if (!debugParent) {
    debugParent =
        engine::GameObject::Create(kDebugParentName, &engine::Runtime::current().persistentScene());
  }
  return *debugParent;
}

bool DDebug::DrawingEnabled() {
  return App::IsDebugDrawEnabled();
}

int DDebug::AddDynamicLog(std::function<std::string()> provider, Color color) {
  return DynamicLogManager::AddLog(std::move(provider), color);
}
void DDebug::RemoveDynamicLog(int index) {
  DynamicLogManager::RemoveLog(index);
}
void DDebug::SetDynamicLogColor(int index, Color color) {
  DynamicLogManager::SetColor(index, color);
}

void DDebug::Line(const Vec3& start, const Vec3& end, Color color, float thickness,
                  float duration) {
  // A pooled renderer may still hold values from its last use, so colour, width and positions are
  // all overwritten.
  auto* line = TakeLine(duration).GetComponent<engine::LineRenderer>();
  line->startColor = line->endColor = color;
  line->startWidth = line->endWidth = thickness;
  line->positions.assign({start, end});
}

void DDebug::DrawLine(const Vec3& start, const Vec3& end, Color color, float thickness,
                      float duration) {
  if (DrawingEnabled()) Line(start, end, color, thickness, duration);
}

void DDebug::DrawPoint(const Vec3& position, Color color, float thickness, float axisLength,
                       float duration) {
  if (!DrawingEnabled()) return;
  // axisLength is the full length of each arm pair: 1 reaches 0.5 to either side of the point.
  const float half = axisLength / 2;
  for (const Vec3& axis : {Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)}) {
    Line(position - axis * half, position + axis * half, color, thickness, duration);
  }
}

void DDebug::DrawCircle(const Vec3& position, float radius, Color color, float thickness,
                        float resolution, float duration, const Vec3& centerAxis) {
  if (!DrawingEnabled()) return;
  // Resolution 1 gives 16 segments. At 0.1 the product truncates to 1 and the floor of 4 applies,
  // so the result is at least a square.
  const int n = std::max(4, static_cast<int>(resolution * 16));
  const engine::Quat turn = TurnUpOnto(centerAxis);
  auto vertex = [&](int k) {
    const float a = kTwoPi * static_cast<float>(k) / static_cast<float>(n);
    return position + turn * Vec3(radius * std::cos(a), 0, radius * std::sin(a));
  };
  // vertex(n) lies at a full turn, the same place as vertex(0), so the last segment closes the
  // ring. Each segment takes its own pooled line.
  for (int k = 0; k < n; ++k) Line(vertex(k), vertex(k + 1), color, thickness, duration);
}

void DDebug::DrawSphere(const Vec3& position, float radius, Color color, float thickness,
                        float resolution, float duration) {
  if (!DrawingEnabled()) return;
  // Resolution 1 gives 16 sectors and 8 stacks. The floors keep a small or negative value from
  // causing a division by zero.
  const int sectors = std::max(4, static_cast<int>(resolution * 16));
  const int stacks = std::max(2, static_cast<int>(resolution * 8));
  auto vertex = [&](int t, int s) {
    // Latitude runs from +90 degrees at t = 0 to -90 at t = stacks; with 8 stacks, t = 4 is the
    // equator.
    const float phi = std::numbers::pi_v<float> / 2 - std::numbers::pi_v<float> *
                                                          static_cast<float>(t) /
                                                          static_cast<float>(stacks);
    const float theta = kTwoPi * static_cast<float>(s) / static_cast<float>(sectors);
    return position + radius * Vec3(std::cos(phi) * std::cos(theta), std::sin(phi),
                                    std::cos(phi) * std::sin(theta));
  };
  for (int t = 0; t < stacks; ++t) {
    for (int s = 0; s <= sectors; ++s) {
      Line(vertex(t, s), vertex(t + 1, s), color, thickness, duration);
      // At t = 0 the ring shrinks to the top pole, so only the meridian segments are drawn there.
      if (t > 0) Line(vertex(t, s), vertex(t, s + 1), color, thickness, duration);
    }
  }
}

void DDebug::DrawBounds(const engine::Bounds& box, Color color, float duration) {
  // Depends on inEditor, not on DrawingEnabled as the other shapes do.
  if (!inEditor) return;
  const Vec3 lo = box.min(), hi = box.max();
  // The order matters to the loop below: 0 to 3 go round the top, and each corner's index plus 4
  // is the one beneath it. The modulo joins 3 back to 0, which makes 12 edges in all.
  std::array<Vec3, 8> c{Vec3(lo.x, hi.y, lo.z), Vec3(hi.x, hi.y, lo.z), Vec3(hi.x, hi.y, hi.z),
                        Vec3(lo.x, hi.y, hi.z), Vec3(lo.x, lo.y, lo.z), Vec3(hi.x, lo.y, lo.z),
                        Vec3(hi.x, lo.y, hi.z), Vec3(lo.x, lo.y, hi.z)};
  // Negative durations become 0.
  const float keep = duration > 0 ? duration : 0;
  for (int i = 0; i < 4; ++i) {
    Line(c[i], c[(i + 1) % 4], color, DEFAULT_LINE_THICKNESS, keep);          // top
    Line(c[4 + i], c[4 + (i + 1) % 4], color, DEFAULT_LINE_THICKNESS, keep);  // bottom
    Line(c[i], c[4 + i], color, DEFAULT_LINE_THICKNESS, keep);                // vertical
  }
}

void DDebug::DrawText(const std::string& text, const Vec3& position, Color color,
                      float sizeMultiplier, float duration, const Vec3& billboardUp) {
  if (!DrawingEnabled()) return;
  engine::GameObject& item = TakeText(duration);
  auto* mesh = item.GetComponent<engine::TextMesh>();
  mesh->color = color;
  mesh->text = text;
  item.transform().setPosition(position);
  // Items are reused with the size of their last text, so the base size is read once and kept.
  // Scaling the current size instead would add up: with a multiplier of 2, 0.5 becomes 1 and on
  // reuse 2, whereas from the kept base it stays 1.
  if (defaultFontSize == 0) defaultFontSize = mesh->characterSize;
  mesh->characterSize = defaultFontSize * sizeMultiplier;
  item.GetComponent<DebugBillboard>()->up = billboardUp;
}
