/*
 * Relays a frame loop's notices to the helper's own events and keeps at most one helper per loop
 * in a slot stored on that loop. The constructor subscribes to the loop, and the destructor undoes
 * this before raising Destroyed.
 */
#include "core/brindle/bx_mono_helper.h"

#include <utility>

namespace brindle {
namespace {

struct HelperSlot {
  std::unique_ptr<BxMonoHelper> helper;
};

std::unique_ptr<BxMonoHelper>& Slot(FrameLoop& loop) { return loop.Local<HelperSlot>().helper; }

}  // namespace

BxMonoHelper::BxMonoHelper(FrameLoop& loop) : routines_(loop) {
  update_ = loop.OnUpdate([this] { OnUpdateFrame.Invoke(); }, {}, "BxMonoHelper.OnUpdateFrame");
  pause_ = loop.ApplicationPause.Subscribe([this](bool paused) { ApplicationPause.Invoke(paused); }, "BxMonoHelper",
                                           "ApplicationPause");
  quit_ = loop.ApplicationQuit.Subscribe([this] { ApplicationQuit.Invoke(); }, "BxMonoHelper", "ApplicationQuit");
  sceneChange_ = loop.ActiveSceneChanged.Subscribe([this](const std::vector<int>&) { LevelWasLoaded.Invoke(); },
                                                   "BxMonoHelper", "LevelWasLoaded");
}

BxMonoHelper::~BxMonoHelper() {
  // The loop's notices and the routines stop first, so handlers of Destroyed run when nothing else
  // can reach this helper through them.
  update_.Reset();
  pause_.Reset();
  quit_.Reset();
  sceneChange_.Reset();
  routines_.StopAll();
  Destroyed.Invoke();
}

BxMonoHelper& BxMonoHelper::Helper(FrameLoop& loop) {
  auto& helper = Slot(loop);
  if (!helper) helper = std::make_unique<BxMonoHelper>(loop);
  return *helper;
}

bool BxMonoHelper::HasHelper(FrameLoop& loop) { return Slot(loop) != nullptr; }

BxMonoHelper& BxMonoHelper::Setup(FrameLoop& loop, std::unique_ptr<BxMonoHelper> existing) {
  if (!existing) return Helper(loop);
  auto previous = std::exchange(Slot(loop), std::move(existing));
  previous.reset();  // its Destroyed runs with the new helper already in place
  return *Slot(loop);
}

void BxMonoHelper::DestroyHelper(FrameLoop& loop) {
  // The slot is emptied before the helper dies, so a Destroyed handler sees HasHelper as false,
  // and a call to Helper there creates a new one.
  auto helper = std::move(Slot(loop));
  helper.reset();
}

// Destroyed loses its subscribers too, so they are not told of a later destruction. The
// subscriptions to the loop stay, so handlers added afterwards still receive events.
void BxMonoHelper::CleanUp() {
  OnUpdateFrame.Clear();
  ApplicationPause.Clear();
  ApplicationQuit.Clear();
  LevelWasLoaded.Clear();
  Destroyed.Clear();
  routines_.StopAll();
}

}  // namespace brindle
