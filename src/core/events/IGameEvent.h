#pragma once
// The common base of every game event record.
//
// An event type names itself once (kName, its full name for logs and the event trace) and lists
// its payload fields once, in declaration order, through Visit:
//
//   struct Fail : IGameEvent {
//     static constexpr const char* kName = "Events.Progression.Fail";
//     int progressPercent;
//     bool canRevive;
//     Fail(int progressPercent, bool canRevive) : ... {}
//     template <class V>
//     void Visit(V& v) const { v("progressPercent", progressPercent); v("canRevive", canRevive); }
//   };

struct IGameEvent {
  // Whether the event trace prints the event.
  static constexpr bool kTraced = true;

  // Events without payload list no fields.
  template <class V>
  void Visit(V&) const {}
};
