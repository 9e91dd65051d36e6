#pragma once
// The developer overlay's panels: the console window, the tunables, the frame rate with the
// dynamic log, and the recording pointer. Each draws the state its manager keeps; none of them
// holds game state of its own.
class DevToolsPanels {
 public:
  // Adds the panels to the overlay once.
  static void Install();
  static void DrawConsole();
  static void DrawTunables();
  static void DrawValues();
  static void DrawRecordingCursor();
};
