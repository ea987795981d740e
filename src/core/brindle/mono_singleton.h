// Base of scene singletons: one registered instance per type and frame loop, found on demand; duplicates
// destroy themselves.
#pragma once

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "core/brindle/brindle_log.h"
#include "core/brindle/frame_loop.h"
#include "core/brindle/routine.h"

namespace brindle {

// Derive as `class SoundManager : public MonoSingleton<SoundManager>` and give the type a readable name
// with `static constexpr std::string_view SingletonTypeName = "SoundManager";` (otherwise the
// demangled C++ name is used).
//
// Life of an object:
//   - constructed: it is a live object of T, which Instance() may find;
//   - Awake() (its creation handler, called by its owner once it is fully built): registers it, or,
//     when another instance is registered, logs "Another instance of T already exist! Destroying
//     self..." and destroys it without initialising it; then the registered instance is initialised;
//   - initialisation (once): from the end of the current frame it follows active-scene changes of
//     its loop, then InternalInit runs and isInitialized becomes true;
//   - Destroy(): its singleton life ends at once (no lookup finds it again, InternalOnDestroy has run,
//     the registration is cleared if it was the instance). The memory stays with its owner, who frees
//     it when convenient, typically in the frame loop's deferred-destruction phase. Owners call
//     Destroy() before deleting an object so that InternalOnDestroy runs; a plain delete still
//     clears the registration.
// The registered instance is also cleared on application quit, and on an active-scene change when the
// object neither has dontDestroyOnLoad set nor belongs to a scene that is still loaded.
// The registry belongs to the frame loop: singletons of two loops never meet.
template <class T>
class MonoSingleton {
 public:
  // The registered instance of the loop; else its first live object of T, registered and initialised
  // at once; else nullptr.
  static T* Instance(FrameLoop& loop) {
    Registry& registry = loop.Local<Registry>();
    if (!registry.instance) {
      for (MonoSingleton* candidate : registry.live) {
        registry.instance = candidate;
        candidate->Init();
        break;
      }
    }
    return static_cast<T*>(registry.instance);
  }

  // Whether an instance is registered on the loop now (no lookup).
  static bool HasInstance(FrameLoop& loop) { return loop.Local<Registry>().instance != nullptr; }

  static std::string TypeName() {
    if constexpr (requires { T::SingletonTypeName; }) {
      return std::string(T::SingletonTypeName);
    } else {
      int status = 0;
      std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                  std::free);
      return status == 0 && name ? std::string(name.get()) : std::string(typeid(T).name());
    }
  }

  MonoSingleton(const MonoSingleton&) = delete;
  MonoSingleton& operator=(const MonoSingleton&) = delete;

  // The creation handler. Overrides call this first.
  virtual void Awake() {
    if (destroyed_) return;
    if (registry_.instance && registry_.instance != this) {
      loop_.Log().Log("Another instance of {0} already exist! Destroying self...", LogLevelType::Error, TypeName());
      Destroy();
    } else {
      registry_.instance = this;
    }
    if (registry_.instance) registry_.instance->Init();
  }

  void Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    std::erase(registry_.live, this);
    sceneChanges_.Reset();
    quit_.Reset();
    routines_.StopAll();
    InternalOnDestroy();
    if (registry_.instance == this) {
      registry_.instance = nullptr;
      isInitialized = false;
    }
  }

  bool IsDestroyed() const { return destroyed_; }

  bool isInitialized = false;
  bool dontDestroyOnLoad = false;
  // Build index of the scene the object belongs to; -1: the loop's active scene at initialisation.
  int scene = -1;

 protected:
  // The loop is not owned and must outlive the object.
  explicit MonoSingleton(FrameLoop& loop) : loop_(loop), registry_(loop.Local<Registry>()), routines_(loop) {
    registry_.live.push_back(this);
  }
  virtual ~MonoSingleton() {
    if (destroyed_) return;
    std::erase(registry_.live, this);
    if (registry_.instance == this) registry_.instance = nullptr;
  }

  virtual void InternalInit() {}
  virtual void InternalOnDestroy() {}

 private:
  struct Registry {
    MonoSingleton* instance = nullptr;
    std::vector<MonoSingleton*> live;
  };

  void Init() {
    if (isInitialized || initializing_ || destroyed_) return;
    initializing_ = true;
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{initializing_};
    if (scene < 0) scene = loop_.ActiveScene();
    quit_ = loop_.ApplicationQuit.Subscribe(
        [this] {
          if (registry_.instance == this) registry_.instance = nullptr;
        },
        TypeName(), "OnApplicationQuit");
    routines_.Start(FollowSceneChangesAtEndOfFrame(&loop_));
    InternalInit();
    isInitialized = true;
  }

  Routine FollowSceneChangesAtEndOfFrame(FrameLoop* loop) {
    co_await EndOfFrame();
    sceneChanges_ = loop->ActiveSceneChanged.Subscribe(
        [this](const std::vector<int>& loaded) { OnActiveSceneChanged(loaded); }, TypeName(), "OnActiveSceneChanged");
  }

  void OnActiveSceneChanged(const std::vector<int>& loadedScenes) {
    if (dontDestroyOnLoad || std::find(loadedScenes.begin(), loadedScenes.end(), scene) != loadedScenes.end()) return;
    sceneChanges_.Reset();
    if (registry_.instance == this) registry_.instance = nullptr;
  }

  FrameLoop& loop_;
  Registry& registry_;
  bool destroyed_ = false;
  bool initializing_ = false;
  Subscription sceneChanges_;
  Subscription quit_;
  RoutineHost routines_;
};

}  // namespace brindle
