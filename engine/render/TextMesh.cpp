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
// Views into text, which must outlive them: the text is laid out again for every camera and
// frame, so its lines are not copied.
std::vector<std::u32string_view> SplitLines(std::u32string_view text) {
  std::vector<std::u32string_view> lines;
  for (std::size_t start = 0;;) {
    std::size_t end = text.find(U'\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::u32string_view::npos) return lines;
    start = end + 1;
  }
}
}  // namespace

void TextMesh::Collect(FrameBuilder& frame) {
  const FontPtr& f = font ? font : Font::Default();
  if (!f || text.empty()) return;
  const std::u32string decoded = DecodeUtf8(text);
  const std::vector<std::u32string_view> lines = SplitLines(decoded);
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
    const float width = f->MeasureWidth(lines[l]);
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
