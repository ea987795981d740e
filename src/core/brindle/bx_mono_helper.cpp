#include "core/brindle/bx_mono_helper.h"

#include <stdexcept>
#include <utility>

namespace brindle {
namespace {

std::unique_ptr<BxMonoHelper>& Slot() {
  static std::unique_ptr<BxMonoHelper> helper;
  return helper;
}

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
  update_.Reset();
  pause_.Reset();
  quit_.Reset();
  sceneChange_.Reset();
  routines_.StopAll();
  Destroyed.Invoke();
}

BxMonoHelper& BxMonoHelper::Helper() {
  auto& helper = Slot();
  if (!helper) {
    FrameLoop* loop = FrameLoop::Current();
    if (!loop) throw std::logic_error("BxMonoHelper: no frame loop to run on (set FrameLoop::Current())");
    helper = std::make_unique<BxMonoHelper>(*loop);
  }
  return *helper;
}

bool BxMonoHelper::HasHelper() { return Slot() != nullptr; }

BxMonoHelper& BxMonoHelper::Setup(std::unique_ptr<BxMonoHelper> existing) {
  if (!existing) return Helper();
  auto previous = std::exchange(Slot(), std::move(existing));
  previous.reset();  // its Destroyed runs with the new helper already in place
  return *Slot();
}

void BxMonoHelper::DestroyHelper() {
  auto helper = std::move(Slot());
  helper.reset();
}

void BxMonoHelper::CleanUp() {
  OnUpdateFrame.Clear();
  ApplicationPause.Clear();
  ApplicationQuit.Clear();
  LevelWasLoaded.Clear();
  Destroyed.Clear();
  routines_.StopAll();
}

}  // namespace brindle
