#pragma once
// The base of everything a UI element draws (images, raw images, text): a colour, whether it
// takes pointer hits, and a tint that controls such as buttons set for their pressed look.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiMesh.h"

namespace engine {

class UiRect;

class Graphic : public Component {
 public:
  static constexpr const char* kTypeName = "Graphic";  // for references to any graphic
  Color color = Color::White();
  bool raycastTarget = true;    // takes pointer hits
  Color tint = Color::White();  // run-time only; multiplies the colour

  // Adds its triangles for the given rectangle (own units, pivot at the origin).
  virtual void Populate(UiMesh& mesh, const Rect& rect) = 0;
  virtual TexturePtr texture() const { return nullptr; }
  // Screen pixels per pixel of its texture when drawn over the rectangle, whose units are
  // unitsToPixels screen pixels; 0 when that is not one figure (no texture, a font atlas).
  virtual float TexelScale(const Rect& /*rect*/, float /*unitsToPixels*/) const { return 0; }
  // Whether it covers every pixel of its rectangle at its colour's opacity (no texture, no
  // shape, no fill): what it covers when opaque need not be drawn.
  virtual bool Solid() const { return false; }
  // Whether a hit inside the rectangle counts (shapes with holes may refuse).
  virtual bool HitLocal(Vec2 /*local*/, const Rect& /*rect*/) const { return true; }

  Vec4 DrawColor() const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
  }

 protected:
  template <class T>
  static void ReflectGraphic(Fields<T>& f) {
    f.Add("color", static_cast<Color T::*>(&T::color))
        .Add("raycastTarget", static_cast<bool T::*>(&T::raycastTarget));
  }
};

}  // namespace engine
