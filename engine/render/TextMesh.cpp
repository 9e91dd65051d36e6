#include "engine/render/TextMesh.h"

#include "engine/assets/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/render/FrameBuilder.h"

namespace engine {

void TextMesh::Reflect(Fields<TextMesh>& f) {
  f.Add("text", &TextMesh::text)
      .Add("characterSize", &TextMesh::characterSize)
      .Add("color", &TextMesh::color)
      .Add("anchor", &TextMesh::anchor);
}
ENGINE_REGISTER_COMPONENT(TextMesh)

namespace {
std::vector<std::u32string> SplitLines(const std::u32string& text) {
  std::vector<std::u32string> lines(1);
  for (char32_t c : text) {
    if (c == U'\n') {
      lines.emplace_back();
    } else {
      lines.back().push_back(c);
    }
  }
  return lines;
}
}  // namespace

void TextMesh::Collect(FrameBuilder& frame) {
  const FontPtr& f = font ? font : Font::Default();
  if (!f || text.empty()) return;
  std::vector<std::u32string> lines = SplitLines(DecodeUtf8(text));
  const float scale = characterSize / f->lineHeight();  // world units per font pixel
  const auto column = static_cast<int>(anchor) % 3;
  const auto row = static_cast<int>(anchor) / 3;
  const float blockHeight = f->lineHeight() * static_cast<float>(lines.size());
  // Pen y of the first baseline, in font pixels with y down from the block's top.
  const float top = row == 0 ? 0 : row == 1 ? -blockHeight * 0.5f : -blockHeight;
  const Mat4& world = transform().localToWorldMatrix();
  const Vec4 tint = color.ToVec4();
  Texture* atlas = f->atlas().get();

  for (std::size_t l = 0; l < lines.size(); ++l) {
    float width = 0;
    for (char32_t c : lines[l]) width += f->Find(c).advance;
    float pen = column == 0 ? 0 : column == 1 ? -width * 0.5f : -width;
    float baseline = top + f->ascent() + f->lineHeight() * static_cast<float>(l);
    for (char32_t c : lines[l]) {
      const Glyph& g = f->Find(c);
      auto corner = [&](float x, float y) {
        // Font pixels are y down; the object's plane is y up.
        return Vec3(world * Vec4((pen + x) * scale, -(baseline + y) * scale, 0, 1));
      };
      if (g.x1 > g.x0) {
        frame.AddQuad(atlas, {{corner(g.x0, g.y1), {g.u0, g.v1}, tint},
                              {corner(g.x0, g.y0), {g.u0, g.v0}, tint},
                              {corner(g.x1, g.y0), {g.u1, g.v0}, tint},
                              {corner(g.x1, g.y1), {g.u1, g.v1}, tint}});
      }
      pen += g.advance;
    }
  }
}

}  // namespace engine
