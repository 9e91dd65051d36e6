#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cassert>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiRoot.h"

namespace engine {
namespace {

std::vector<Ref<UiRoot>>& RootList() {
  static std::vector<Ref<UiRoot>> roots;
  return roots;
}

Rect Intersect(const Rect& a, const Rect& b) {
  if (a.width <= 0) return b;
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // An empty overlap stays a tiny clip rather than reading as "no clipping".
  return {x0, y0, std::max(x1 - x0, 1e-6f), std::max(y1 - y0, 0.0f)};
}

bool InClip(const Rect& clip, Vec2 p) {
  return clip.width <= 0 || (p.x >= clip.x && p.y >= clip.y && p.x <= clip.x + clip.width &&
                             p.y <= clip.y + clip.height);
}

// What a component is to the UI system, as bits. The layout pass looks at every component of
// every UI node twice a frame, and a dynamic_cast that fails walks the type's whole hierarchy;
// a type's bases never change, so each type is classified once and then known by its type_info.
enum UiKind : std::uint8_t {
  kRect = 1 << 0,
  kRoot = 1 << 1,
  kLayoutGroup = 1 << 2,
  kOpacityGroup = 1 << 3,
  kGraphic = 1 << 4,
  kScrollView = 1 << 5,
  kPointerHandler = 1 << 6,
};

template <class T>
std::uint8_t KindIf(const Component& c, UiKind kind) {
  return dynamic_cast<const T*>(&c) ? kind : 0;
}

std::uint8_t KindOf(const Component& c) {
  static std::unordered_map<const std::type_info*, std::uint8_t> kinds;
  auto [entry, added] = kinds.try_emplace(&typeid(c), 0);
  if (added) {
    entry->second = KindIf<UiRect>(c, kRect) | KindIf<UiRoot>(c, kRoot) |
                    KindIf<LayoutGroup>(c, kLayoutGroup) | KindIf<OpacityGroup>(c, kOpacityGroup) |
                    KindIf<Graphic>(c, kGraphic) | KindIf<ScrollView>(c, kScrollView) |
                    KindIf<PointerHandler>(c, kPointerHandler);
  }
  return entry->second;
}

// The first component of the kind, as GetComponent<T> finds it.
template <class T>
T* First(const GameObject& object, UiKind kind) {
  for (const auto& c : object.components()) {
    if (KindOf(*c) & kind) return static_cast<T*>(c.get());
  }
  return nullptr;
}

// The components the layout pass reads, the first of each kind, found in one pass.
struct UiParts {
  UiRect* rect = nullptr;
  UiRoot* root = nullptr;
  LayoutGroup* layout = nullptr;
  OpacityGroup* group = nullptr;
  Graphic* graphic = nullptr;
  ScrollView* scroll = nullptr;
};

template <class T>
void Keep(T*& slot, Component* c, bool isKind) {
  if (isKind && !slot) slot = static_cast<T*>(c);
}

UiParts PartsOf(const GameObject& object) {
  UiParts parts;
  for (const auto& owned : object.components()) {
    Component* c = owned.get();
    std::uint8_t kind = KindOf(*c);
    if (!kind) continue;
    Keep(parts.rect, c, kind & kRect);
    Keep(parts.root, c, kind & kRoot);
    Keep(parts.layout, c, kind & kLayoutGroup);
    Keep(parts.group, c, kind & kOpacityGroup);
    Keep(parts.graphic, c, kind & kGraphic);
    Keep(parts.scroll, c, kind & kScrollView);
  }
  return parts;
}

}  // namespace

// --- roots ------------------------------------------------------------------------------------

void UiRoots::Add(UiRoot& root) {
  RootList().push_back(&root);
}

void UiRoots::Remove(UiRoot& root) {
  Ref<UiRoot> ref = &root;
  std::erase_if(RootList(), [&](const Ref<UiRoot>& r) { return r == ref || !r; });
}

// --- system -----------------------------------------------------------------------------------

UiSystem* UiSystem::current_ = nullptr;

UiSystem::UiSystem() {
  assert(!current_ && "Only one UiSystem may exist at a time");
  current_ = this;
  Runtime::current().AddSystem(this);
}

UiSystem::~UiSystem() {
  if (Runtime::exists()) Runtime::current().RemoveSystem(this);
  current_ = nullptr;
}

UiSystem& UiSystem::current() {
  assert(current_ && "No UiSystem exists");
  return *current_;
}

bool UiSystem::exists() {
  return current_ != nullptr;
}

void UiSystem::Layout() {
  segmentCount_ = 0;
  // Laying out runs no component code, so no root is enabled or disabled during the loop.
  for (const Ref<UiRoot>& ref : RootList()) {
    UiRoot* root = ref.get();
    if (!root || !root->isActiveAndEnabled() || root->nested()) continue;  // nested: with parent
    auto* rect = First<UiRect>(*root->gameObject(), kRect);
    if (!rect) continue;
    rect->LayoutAsRoot(root->canvasSize(), root->scaleFactor());
    Visit(*root->gameObject(), nullptr, {}, OpenSegment(root->sortOrder));
  }
  segments_.resize(segmentCount_);
  order_.resize(segments_.size());
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
  // By sortOrder, then in the order the segments were opened.
  std::sort(order_.begin(), order_.end(), [this](std::size_t a, std::size_t b) {
    int orderA = segments_[a].sortOrder, orderB = segments_[b].sortOrder;
    return orderA < orderB || (orderA == orderB && a < b);
  });
}

std::size_t UiSystem::OpenSegment(int sortOrder) {
  // A segment keeps its elements' storage from one layout to the next.
  if (segmentCount_ == segments_.size()) segments_.emplace_back();
  Segment& segment = segments_[segmentCount_];
  segment.sortOrder = sortOrder;
  segment.elements.clear();
  return segmentCount_++;
}

void UiSystem::Visit(GameObject& object, const UiRect* parent, VisitState state,
                     std::size_t segment) {
  if (!object.activeInHierarchy()) return;
  UiParts parts = PartsOf(object);
  UiRect* rect = parts.rect;
  if (!rect) return;  // not part of the layout
  // A top root is laid out by Layout; elements and nested roots inside their parent. Everything
  // below a top root is nested, as the root's own object has a UiRoot.
  if (parent) {
    if (parts.root && !parts.root->enabled()) return;
    rect->Layout(parent->rect(), parent->localToScreen());
    if (parts.root && parts.root->overrideSorting) {  // draws at its own place in the order
      segment = OpenSegment(parts.root->sortOrder);
    }
  }
  if (LayoutGroup* layout = parts.layout; layout && layout->enabled()) {
    // Its children need their places before they are laid out; a group that fits its content
    // changes its own size, and is laid out again with it.
    if (layout->Arrange(rect->rect()) && parent) {
      rect->Layout(parent->rect(), parent->localToScreen());
      layout->Arrange(rect->rect());
    }
  }
  if (OpacityGroup* group = parts.group; group && group->enabled()) {
    state.alpha = group->ignoreParentGroups ? group->alpha : state.alpha * group->alpha;
    state.hits = (group->ignoreParentGroups || state.hits) && group->hitTest;
  }
  if (Graphic* graphic = parts.graphic; graphic && graphic->enabled()) {
    segments_[segment].elements.push_back({graphic, rect, state.alpha, state.hits, state.clip});
  }
  if (ScrollView* scroll = parts.scroll; scroll && scroll->enabled()) {
    state.clip = Intersect(state.clip, rect->ScreenBounds());
  }
  for (Transform* child : object.transform().children()) {
    Visit(child->gameObject(), rect, state, segment);
  }
}

GameObject* UiSystem::Raycast(Vec2 screen) {
  for (auto s = order_.rbegin(); s != order_.rend(); ++s) {
    const std::vector<Element>& elements = segments_[*s].elements;
    for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
      if (!e->hits || !e->graphic->raycastTarget || !InClip(e->clip, screen)) continue;
      if (!e->rect->Contains(screen)) continue;
      if (!e->graphic->HitLocal(e->rect->ScreenToLocal(screen), e->rect->rect())) continue;
      return e->graphic->gameObject();
    }
  }
  return nullptr;
}

bool UiSystem::IsPointerOverUi() {
  Layout();
  return Raycast(Input::mousePosition()) != nullptr;
}

// --- pointer events ---------------------------------------------------------------------------

namespace {

PointerHandler* LiveHandler(Component* c, std::uint32_t event) {
  if (!c || !c->isActiveAndEnabled() || !(KindOf(*c) & kPointerHandler)) return nullptr;
  auto* handler = dynamic_cast<PointerHandler*>(c);  // a cross-cast: no static_cast reaches it
  return handler->pointerEvents() & event ? handler : nullptr;
}

}  // namespace

GameObject* UiSystem::Bubble(GameObject* from, std::uint32_t event) {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      if (LiveHandler(c.get(), event)) return &t->gameObject();
    }
    if (auto* root = First<UiRoot>(t->gameObject(), kRoot); root && !root->nested()) break;
  }
  return nullptr;
}

void UiSystem::Send(const Ref<GameObject>& target, std::uint32_t event, PointerEvent e) {
  GameObject* object = target.get();
  if (!object) return;
  // By handle: a handler may destroy or add components of its object.
  std::vector<Ref<Component>> handlers;
  for (const auto& c : object->components()) {
    if (LiveHandler(c.get(), event)) handlers.emplace_back(c.get());
  }
  e.stopped = false;
  for (const Ref<Component>& ref : handlers) {
    PointerHandler* handler = LiveHandler(ref.get(), event);
    if (!handler) continue;
    Deliver(*handler, event, e);
    if (e.stopped) break;
  }
}

void UiSystem::Deliver(PointerHandler& handler, std::uint32_t event, const PointerEvent& e) {
  switch (event) {
    case PointerHandler::kEnter:
      handler.OnPointerEnter(e);
      break;
    case PointerHandler::kExit:
      handler.OnPointerExit(e);
      break;
    case PointerHandler::kDown:
      handler.OnPointerDown(e);
      break;
    case PointerHandler::kUp:
      handler.OnPointerUp(e);
      break;
    case PointerHandler::kClick:
      handler.OnPointerClick(e);
      break;
    case PointerHandler::kBeginDrag:
      handler.OnBeginDrag(e);
      break;
    case PointerHandler::kDrag:
      handler.OnDrag(e);
      break;
    case PointerHandler::kEndDrag:
      handler.OnEndDrag(e);
      break;
  }
}

void UiSystem::BeginFrame() {
  HandlePointer();
}

void UiSystem::HandlePointer() {
  Vec2 p = Input::mousePosition();
  // A pointer at rest, neither pressed nor released, has nothing new to say.
  bool idle = !Input::GetMouseButtonDown() && !Input::GetMouseButton() &&
              !Input::GetMouseButtonUp() && p == lastPosition_;
  if (idle) return;
  Layout();
  GameObject* hit = Raycast(p);
  PointerEvent e{p, pressPosition_, p - lastPosition_, hit};

  Ref<GameObject> hoverTarget = Bubble(hit, PointerHandler::kEnter | PointerHandler::kExit);
  if (!(hoverTarget == hoverTarget_)) {
    Send(hoverTarget_, PointerHandler::kExit, e);
    hoverTarget_ = hoverTarget;
    Send(hoverTarget_, PointerHandler::kEnter, e);
  }
  hovered_ = hit;

  if (Input::GetMouseButtonDown()) {
    pressActive_ = true;
    dragging_ = false;
    pressPosition_ = e.pressPosition = p;
    pressTarget_ = Bubble(hit, PointerHandler::kDown | PointerHandler::kUp);
    clickTarget_ = Bubble(hit, PointerHandler::kClick);
    dragTarget_ =
        Bubble(hit, PointerHandler::kBeginDrag | PointerHandler::kDrag | PointerHandler::kEndDrag);
    selected_ = clickTarget_ ? clickTarget_ : pressTarget_;
    Send(pressTarget_, PointerHandler::kDown, e);
  }

  if (pressActive_ && dragTarget_) {
    if (!dragging_ && glm::length(p - pressPosition_) >= dragThreshold) {
      dragging_ = true;
      Send(dragTarget_, PointerHandler::kBeginDrag, e);
    }
    if (dragging_ && p != lastPosition_) Send(dragTarget_, PointerHandler::kDrag, e);
  }

  if (pressActive_ && Input::GetMouseButtonUp()) {
    Send(pressTarget_, PointerHandler::kUp, e);
    // A click needs the release over the pressed control, and no drag in between.
    if (!dragging_ && clickTarget_ &&
        clickTarget_ == Ref<GameObject>(Bubble(hit, PointerHandler::kClick)))
      Send(clickTarget_, PointerHandler::kClick, e);
    if (dragging_) Send(dragTarget_, PointerHandler::kEndDrag, e);
    pressActive_ = dragging_ = false;
    pressTarget_ = clickTarget_ = dragTarget_ = nullptr;
  }
  lastPosition_ = p;
}

// --- drawing ----------------------------------------------------------------------------------

namespace {

float UnitsToPixels(const glm::mat3& m) {
  return std::max(glm::length(Vec2(m[0])), glm::length(Vec2(m[1])));
}

// Notes the density a graphic draws its art at on its texture, for the renderer's upload.
void NoteTexelScale(const Graphic& graphic, const UiRect& rect) {
  TexturePtr texture = graphic.texture();
  if (!texture || !texture->sourced()) return;
  float scale = graphic.TexelScale(rect.rect(), UnitsToPixels(rect.localToScreen()));
  if (scale > 0) texture->NoteDrawScale(scale);
}

}  // namespace

void UiSystem::NoteArtScales() {
  // Hidden screens too: their art is uploaded behind the loading screen, at the size it will be
  // drawn, before they are first shown. Their rectangles are laid out again when shown.
  struct Walk {
    static void Visit(GameObject& object, const UiRect& parent) {
      UiParts parts = PartsOf(object);
      if (!parts.rect) return;
      parts.rect->Layout(parent.rect(), parent.localToScreen());
      if (parts.graphic) NoteTexelScale(*parts.graphic, *parts.rect);
      for (Transform* child : object.transform().children())
        Visit(child->gameObject(), *parts.rect);
    }
  };
  for (const Ref<UiRoot>& ref : RootList()) {
    UiRoot* root = ref.get();
    if (!root || !root->isActiveAndEnabled() || root->nested()) continue;
    auto* rect = First<UiRect>(*root->gameObject(), kRect);
    if (!rect) continue;
    rect->LayoutAsRoot(root->canvasSize(), root->scaleFactor());
    for (Transform* child : root->transform().children()) Walk::Visit(child->gameObject(), *rect);
  }
}

void UiSystem::Render() {
  // New art waits for its upload; its density is known once the screens that show it are.
  if (TexturesQueuedSoFar() != artScalesNotedAt_) {
    NoteArtScales();
    artScalesNotedAt_ = TexturesQueuedSoFar();
  }
  Layout();
  UiDrawList& list = CurrentUiDrawList();
  list.Clear();
  BuildDrawList(list);
}

bool UiSystem::CoversScreen(const Element& e) {
  if (e.clip.width > 0 || !e.graphic->Solid()) return false;
  const glm::mat3& m = e.rect->localToScreen();
  if (m[0][1] != 0 || m[1][0] != 0) return false;  // turned: not a screen-aligned box
  Rect bounds = e.rect->ScreenBounds();
  constexpr float kSlack = 0.5f;  // pixels
  return bounds.x <= kSlack && bounds.y <= kSlack &&
         bounds.x + bounds.width >= static_cast<float>(Screen::width()) - kSlack &&
         bounds.y + bounds.height >= static_cast<float>(Screen::height()) - kSlack;
}

void UiSystem::BuildDrawList(UiDrawList& list) const {
  float screenHeight = static_cast<float>(Screen::height());
  for (std::size_t s : order_) {
    for (const Element& e : segments_[s].elements) {
      Vec4 color = e.graphic->DrawColor();
      color.a *= e.alpha;
      if (color.a <= 0) continue;  // invisible hit areas cost no triangles
      if (color.a >= 1 && CoversScreen(e)) {
        list.Clear();  // all drawn so far is hidden under it
        list.coversScreen = true;
      }
      TexturePtr texture = e.graphic->texture();
      // Clip rectangles go to the renderer top-left based, like the vertices.
      Vec4 clip{0, 0, 0, 0};
      if (e.clip.width > 0)
        clip = {e.clip.x, screenHeight - e.clip.y - e.clip.height, e.clip.width, e.clip.height};
      auto first = static_cast<std::uint32_t>(list.indices.size());
      if (!list.batches.empty() && list.batches.back().indexCount == 0) {
        list.batches.back() = {texture, clip, first, 0};  // the last one drew nothing
      } else if (list.batches.empty() || list.batches.back().texture != texture ||
                 list.batches.back().clip != clip) {
        list.batches.push_back({texture, clip, first, 0});
      }
      UiMesh mesh(list, e.rect->localToScreen(), screenHeight, color);
      e.graphic->Populate(mesh, e.rect->rect());
      NoteTexelScale(*e.graphic, *e.rect);
      UiBatch& batch = list.batches.back();
      batch.indexCount = static_cast<std::uint32_t>(list.indices.size()) - batch.firstIndex;
    }
  }
  if (!list.batches.empty() && list.batches.back().indexCount == 0) list.batches.pop_back();
}

}  // namespace engine
