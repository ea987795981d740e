// The hidden helper object that forwards frame, pause, quit, scene-change and destruction notices to
// code that is not itself a scene component.
#pragma once

#include <memory>
#include <string>

#include "core/brindle/event.h"
#include "core/brindle/frame_loop.h"
#include "core/brindle/routine.h"

namespace brindle {

// Driven by the frame loop it is made on: every frame raises OnUpdateFrame, the loop's pause, quit and
// active-scene notices raise ApplicationPause, ApplicationQuit and LevelWasLoaded. All events are
// raised with invoke-if-present. A loop's helper lives outside every scene, so scene changes never
// destroy it; DestroyHelper or the end of the loop does (and raises Destroyed).
class BxMonoHelper {
 public:
  static constexpr const char* kObjectName = "Brindle Mono Helper";

  explicit BxMonoHelper(FrameLoop& loop);
  ~BxMonoHelper();
  BxMonoHelper(const BxMonoHelper&) = delete;
  BxMonoHelper& operator=(const BxMonoHelper&) = delete;

  // The loop's helper, created on it at the first read.
  static BxMonoHelper& Helper(FrameLoop& loop);
  static bool HasHelper(FrameLoop& loop);
  // Adopts existing (made on loop) as the loop's helper (the previous one, if different, is
  // destroyed); without one, creates a helper unless one exists already.
  static BxMonoHelper& Setup(FrameLoop& loop, std::unique_ptr<BxMonoHelper> existing = nullptr);
  // Destroys the loop's helper, if any.
  static void DestroyHelper(FrameLoop& loop);

  const std::string& Name() const { return name_; }
  // The helper's own frame-stepped routines.
  RoutineHost& Routines() { return routines_; }
  // Drops every subscriber of the five events and stops the helper's routines.
  void CleanUp();

  Event<> OnUpdateFrame;
  Event<bool> ApplicationPause;
  Event<> ApplicationQuit;
  Event<> LevelWasLoaded;
  Event<> Destroyed;

 private:
  std::string name_ = kObjectName;
  RoutineHost routines_;
  Subscription update_;
  Subscription pause_;
  Subscription quit_;
  Subscription sceneChange_;
};

}  // namespace brindle
