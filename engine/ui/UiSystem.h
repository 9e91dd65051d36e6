#pragma once
// The UI system: lays out every UI root, runs the pointer event system and fills the frame's UI
// draw list.
//
// Pointer events are handled in BeginFrame, so that controls react before the updates of the
// same frame; the platform loop turns the fed input into the frame's state (Input::BeginFrame)
// before the runtime steps. Hit tests use a layout made at that moment. The draw list is built in
// Render: roots in sortOrder (then in the order they were enabled), elements in hierarchy order,
// consecutive elements with the same texture and clip rectangle in one batch. Under an opaque
// element that covers the screen (a loading overlay) nothing is drawn: not the elements before
// it, nor the cameras' world (UiDrawList::coversScreen).
//
// An element takes hits when its object is active, its graphic is enabled and a raycast target,
// its root is enabled, no enabled opacity group above it has hitTest off, and the point lies in
// its rectangle and in the rectangle of every scroll view above it.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Graphic;
class UiRoot;

// The enabled UI roots, in the order they were enabled.
class UiRoots {
 public:
  static void Add(UiRoot& root);
  static void Remove(UiRoot& root);
};

class UiSystem final : public EngineSystem {
 public:
  UiSystem();
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  static UiSystem& current();
  static bool exists();

  // Pointer travel in pixels before a press becomes a drag (and stops being a click).
  float dragThreshold = 10;

  void BeginFrame() override;
  void Render() override;
  int order() const override { return 50; }

  // Lays out every root and gathers the drawable elements; done by BeginFrame and Render, and by
  // anyone who needs fresh rectangles in between.
  void Layout();
  // The top-most element taking hits at a screen point (pixels, bottom-left origin).
  GameObject* Raycast(Vec2 screen);
  bool IsPointerOverUi();
  GameObject* selected() const { return selected_.get(); }
  bool dragging() const { return dragging_; }

  // Notes on the textures of every element under the enabled roots, shown or hidden, the
  // density they will be drawn at (see Texture::NoteDrawScale).
  void NoteArtScales();

  // Fills a draw list from the last layout.
  void BuildDrawList(UiDrawList& list) const;

 private:
  struct Element {
    Graphic* graphic;
    UiRect* rect;
    float alpha;
    bool hits;
    Rect clip;  // screen pixels, bottom-left; zero width: none
  };
  struct Segment {  // the elements of one root, drawn together
    int sortOrder = 0;
    std::vector<Element> elements;
  };
  struct VisitState {
    float alpha = 1;
    bool hits = true;
    Rect clip;
  };
  // Lays out an object and its subtree inside its parent's rectangle, and gathers its element
  // into the segment; parent is null for a top root, which Layout has laid out already.
  void Visit(GameObject& object, const UiRect* parent, VisitState state, std::size_t segment);
  // Starts the next segment of this layout; returns its index.
  std::size_t OpenSegment(int sortOrder);
  void HandlePointer();
  // An opaque element over the whole screen, square to it.
  static bool CoversScreen(const Element& e);
  // The first object from `from` up to its root with a live handler of the event.
  static GameObject* Bubble(GameObject* from, std::uint32_t event);
  // Delivers the event to every live handler of it on the target, in component order.
  static void Send(const Ref<GameObject>& target, std::uint32_t event, PointerEvent e);
  static void Deliver(PointerHandler& handler, std::uint32_t event, const PointerEvent& e);

  static UiSystem* current_;
  std::vector<Segment> segments_;
  std::size_t segmentCount_ = 0;    // segments opened by the layout under way
  std::vector<std::size_t> order_;  // segments in drawing order
  Ref<GameObject> hovered_, selected_;
  Ref<GameObject> hoverTarget_, pressTarget_, clickTarget_, dragTarget_;
  Vec2 pressPosition_{0}, lastPosition_{0};
  bool dragging_ = false;
  bool pressActive_ = false;
  std::uint64_t artScalesNotedAt_ = 0;  // TexturesQueuedSoFar at the last NoteArtScales
};

}  // namespace engine
