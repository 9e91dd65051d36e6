/*
 * Turns a camera's transform and settings into view and projection matrices, and converts points
 * between world and pixels with them. Enabling puts the camera into RenderRegistry's list, which
 * main searches, and disabling takes it out. The two conversions are inverses built on the same
 * matrices and pixel size, so a change of convention in one must be matched in the other.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

void Camera::Reflect(Fields<Camera>& f) {
  f.Add("orthographic", &Camera::orthographic)
      .Add("fieldOfView", &Camera::fieldOfView)
      .Add("orthographicSize", &Camera::orthographicSize)
      .Add("nearClipPlane", &Camera::nearClipPlane)
      .Add("farClipPlane", &Camera::farClipPlane)
      .Add("backgroundColor", &Camera::backgroundColor)
      .Add("clearFlags", &Camera::clearFlags)
      .Add("cullingMask", &Camera::cullingMask)
      .Add("depth", &Camera::depth)
      .Add("rect", &Camera::rect);
}
ENGINE_REGISTER_COMPONENT(Camera)

Camera::~Camera() {
  RenderRegistry::cameras().Remove(registryIndex_);
}
void Camera::OnEnable() {
  RenderRegistry::cameras().Add(this, registryIndex_);
}
void Camera::OnDisable() {
  RenderRegistry::cameras().Remove(registryIndex_);
}

Camera* Camera::main() {
  // Disabled cameras are not in this list. With several tagged ones the first in registry order
  // wins, whatever their depth.
  for (Camera* c : RenderRegistry::cameras().items()) {
    if (c->gameObject()->CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

Mat4 Camera::viewMatrix() const {
  // The world is left-handed (+Z forward); GL's eye space looks down -Z, so mirror Z.
  Mat4 world =
      glm::translate(Mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
  // The object's scale is left out of world, so it does not affect the view. A point 5 units ahead
  // has z 5 before the mirror and -5 after it.
  return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(world);
}

int Camera::pixelWidth() const {
  int w = targetTexture ? targetTexture->width : Screen::width();
  // At least 1, so that aspect never divides by zero.
  return std::max(1, static_cast<int>(static_cast<float>(w) * rect.z));
}

int Camera::pixelHeight() const {
  int h = targetTexture ? targetTexture->height : Screen::height();
  return std::max(1, static_cast<int>(static_cast<float>(h) * rect.w));
}

float Camera::aspect() const {
  return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Mat4 Camera::projectionMatrix() const {
  if (orthographic) {
    // Size 5 at aspect 0.5 shows 10 units of height and 5 of width.
    float h = orthographicSize, w = orthographicSize * aspect();
    return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec4 eye = viewMatrix() * Vec4(world, 1);
  Vec4 clip = projectionMatrix() * eye;
  // In perspective clip.w is the distance ahead; it is zero in the camera's own plane, where
  // dividing by 1 keeps the result finite.
  Vec2 ndc = Vec2(clip) / (clip.w != 0 ? clip.w : 1.0f);
  return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(pixelWidth()),
          (ndc.y * 0.5f + 0.5f) * static_cast<float>(pixelHeight()), -eye.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  Vec2 ndc(screen.x / static_cast<float>(pixelWidth()) * 2 - 1,
           screen.y / static_cast<float>(pixelHeight()) * 2 - 1);
  Mat4 inverseProjection = glm::inverse(projectionMatrix());
  // A point on the ray through the pixel, in eye space, scaled to the asked distance.
  Vec4 eye = inverseProjection * Vec4(ndc, -1, 1);
  eye /= eye.w;
  // Orthographic rays are parallel, so only z is replaced. Perspective rays start at the eye, so
  // scaling moves along them: a point 0.3 ahead, with 3 asked, is multiplied by 10.
  Vec3 point = orthographic ? Vec3(eye.x, eye.y, -screen.z) : Vec3(eye) * (screen.z / -eye.z);
  return Vec3(glm::inverse(viewMatrix()) * Vec4(point, 1));
}

}  // namespace engine
