#pragma once
// An element that keeps clear of the notch, rounded corners and home bar when asked. The core's
// loading screen asks it of its version label; the UI framework's SafeAreaUiElement does the work.
class SafeAreaAdjustable {
 public:
  virtual ~SafeAreaAdjustable() = default;
  virtual void Adjust() = 0;
};
