/*
 * Reads JSON values into plain field types, curves and Template references: a Load checks the kind
 * of the value, converts it, and reports a mismatch as false with a short reason. The reasons
 * carry no location; the struct and list codecs put the key or index in front, so a bad entry in a
 * list of floats reads "[2]: expected a number". Vectors, rotations, colours and curves share
 * ReadFloats, and only templates use the LoadContext.
 */
#include "engine/assets/FieldCodec.h"

namespace engine {
namespace {

using nlohmann::json;

// Takes exactly count numbers, whole or fractional. Elements are written as they are read, so a
// failure at the third leaves the first two in out; callers that must keep the old value on
// failure read into a local first.
bool ReadFloats(const json& value, float* out, int count, std::string& error) {
  if (!value.is_array() || static_cast<int>(value.size()) != count) {
    error = "expected a list of " + std::to_string(count) + " numbers";
    return false;
  }
  for (int i = 0; i < count; ++i) {
    if (!value[static_cast<std::size_t>(i)].is_number()) {
      error = "expected a list of " + std::to_string(count) + " numbers";
      return false;
    }
    out[i] = value[static_cast<std::size_t>(i)].get<float>();
  }
  return true;
}

}  // namespace

bool FieldCodec<bool>::Load(bool& field, const json& value, LoadContext&, std::string& error) {
  if (!value.is_boolean()) {
    error = "expected true or false";
    return false;
  }
  field = value.get<bool>();
  return true;
}

bool FieldCodec<int>::Load(int& field, const json& value, LoadContext&, std::string& error) {
  // The test is on how the number is stored, not its value: 3 passes, but 3.0 is a floating-point
  // number in JSON and is refused.
  if (!value.is_number_integer()) {
    error = "expected a whole number";
    return false;
  }
  field = value.get<int>();
  return true;
}

bool FieldCodec<unsigned>::Load(unsigned& field, const json& value, LoadContext&,
                                std::string& error) {
  // The parser stores whole numbers without a minus sign as unsigned, so 5 passes and -5 is
  // refused here instead of wrapping to a huge value.
  if (!value.is_number_unsigned()) {
    error = "expected a whole number of zero or more";
    return false;
  }
  field = value.get<unsigned>();
  return true;
}

bool FieldCodec<std::int64_t>::Load(std::int64_t& field, const json& value, LoadContext&,
                                    std::string& error) {
  if (!value.is_number_integer()) {
    error = "expected a whole number";
    return false;
  }
  field = value.get<std::int64_t>();
  return true;
}

bool FieldCodec<float>::Load(float& field, const json& value, LoadContext&, std::string& error) {
  // Whole numbers count as numbers too, so a float field may be written as 1 instead of 1.0.
  if (!value.is_number()) {
    error = "expected a number";
    return false;
  }
  field = value.get<float>();
  return true;
}

bool FieldCodec<double>::Load(double& field, const json& value, LoadContext&, std::string& error) {
  if (!value.is_number()) {
    error = "expected a number";
    return false;
  }
  field = value.get<double>();
  return true;
}

bool FieldCodec<std::string>::Load(std::string& field, const json& value, LoadContext&,
                                   std::string& error) {
  if (!value.is_string()) {
    error = "expected a string";
    return false;
  }
  field = value.get<std::string>();
  return true;
}

bool FieldCodec<Vec2>::Load(Vec2& field, const json& value, LoadContext&, std::string& error) {
  // Passing &field.x relies on the vector's members being consecutive floats in the order x, y, z,
  // w; Vec3 and Vec4 do the same.
  return ReadFloats(value, &field.x, 2, error);
}

bool FieldCodec<Vec3>::Load(Vec3& field, const json& value, LoadContext&, std::string& error) {
  return ReadFloats(value, &field.x, 3, error);
}

bool FieldCodec<Vec4>::Load(Vec4& field, const json& value, LoadContext&, std::string& error) {
  return ReadFloats(value, &field.x, 4, error);
}

// Rotations are written as Euler angles in degrees.
bool FieldCodec<Quat>::Load(Quat& field, const json& value, LoadContext&, std::string& error) {
  // Read into a local because the list holds three angles, not quaternion components; a refused
  // list leaves the rotation as it was.
  Vec3 euler;
  if (!ReadFloats(value, &euler.x, 3, error)) return false;
  field = QuatFromEuler(euler);
  return true;
}

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
bool FieldCodec<Color>::Load(Color& field, const json& value, LoadContext&, std::string& error) {
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
      try {
        unsigned long bits = std::stoul(text.substr(1), nullptr, 16);
        // Six digits are moved up to make room for an opaque alpha, so both forms unpack alike:
        // "#FF8000" becomes 0xFF8000FF, giving red 1, green 128/255 (about 0.5), blue 0 and alpha
        // 1. Text without any hex digits makes stoul throw, which ends in the error below.
        if (text.size() == 7) bits = (bits << 8) | 0xFF;
        field = {static_cast<float>((bits >> 24) & 0xFF) / 255.0f,
                 static_cast<float>((bits >> 16) & 0xFF) / 255.0f,
                 static_cast<float>((bits >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(bits & 0xFF) / 255.0f};
        return true;
      } catch (const std::exception&) {
      }
    }
    error = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
    return false;
  }
  // Starts at 1 so that a list of three leaves alpha opaque.
  float c[4] = {1, 1, 1, 1};
  if (value.is_array() && value.size() == 3) {
    if (!ReadFloats(value, c, 3, error)) return false;
  } else if (!ReadFloats(value, c, 4, error)) {
    error = "expected a colour [r, g, b] or [r, g, b, a]";
    return false;
  }
  field = {c[0], c[1], c[2], c[3]};
  return true;
}

// Curves: a list of keys, each [time, value] or [time, value, inTangent, outTangent].
bool FieldCodec<AnimationCurve>::Load(AnimationCurve& field, const json& value, LoadContext&,
                                      std::string& error) {
  if (!value.is_array()) {
    error = "expected a list of curve keys";
    return false;
  }
  // A curve without keys reads 0 everywhere: an ease would end where it started.
  if (value.empty()) {
    error = "expected at least one curve key, got none";
    return false;
  }
  // Keys gather in a local list, so one bad key refuses the whole curve and the field keeps its
  // earlier one.
  std::vector<CurveKey> keys;
  for (const json& key : value) {
    // A key without tangents keeps zeros for them: [0.5, 1] becomes time 0.5, value 1, and both
    // tangents 0.
    float k[4] = {0, 0, 0, 0};
    if (key.is_array() && key.size() == 2) {
      if (!ReadFloats(key, k, 2, error)) return false;
    } else if (!ReadFloats(key, k, 4, error)) {
      error = "expected curve keys [time, value] or [time, value, inTangent, outTangent]";
      return false;
    }
    keys.push_back({k[0], k[1], k[2], k[3]});
  }
  field = AnimationCurve(std::move(keys));
  return true;
}

bool FieldCodec<Template>::Load(Template& field, const json& value, LoadContext& ctx,
                                std::string& error) {
  // null is a valid way to say "no template" and clears the field; a string goes to the context,
  // which fills both the field and the error.
  if (value.is_null()) {
    field = {};
    return true;
  }
  if (!value.is_string()) {
    error = "expected a template path";
    return false;
  }
  return ctx.ResolveTemplate(value.get<std::string>(), field, error);
}

}  // namespace engine
