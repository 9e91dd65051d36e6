#pragma once
// The base of every screen, overlay and HUD group: a component placed under the UI root with an
// opacity group of its own, which the UI manager shows and hides. The hooks run when the manager
// shows or hides it and when the back key comes down the stack.
//
// A payload is any value (std::any): each element that takes one says which type it expects and
// reads it with UiElement::PayloadAs. An empty payload selects the hook without data.
#include <any>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/ui/OpacityGroup.h"

class UiElement : public engine::Component {
  ENGINE_COMPONENT(UiElement)
 public:
  virtual void OnShow() {}
  virtual void OnShow(const std::any& /*data*/) {}
  virtual void OnHide() {}
  virtual void OnHide(const std::any& /*data*/) {}
  // True when the element consumed the back key.
  virtual bool HandleBackButton() { return false; }
  virtual bool OnShowRequiresData() { return false; }
  virtual bool OnHideRequiresData() { return false; }

  engine::OpacityGroup* opacityGroup() const { return GetComponent<engine::OpacityGroup>(); }

  // The payload as T, or null when it holds something else (a float passed as a double, say).
  template <class T>
  static const T* PayloadAs(const std::any& data) {
    return std::any_cast<T>(&data);
  }
};
