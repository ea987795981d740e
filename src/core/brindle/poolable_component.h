// The base of pooled objects: activation and destruction as state, a routine host, and the way home.
#pragma once

#include <memory>

#include "core/brindle/console.h"
#include "core/brindle/routine.h"

namespace brindle {

template <class T>
class ObjectPool;

class IPoolableObject {
 public:
  virtual ~IPoolableObject() = default;
  virtual void Recycle() = 0;
};

// Pooled objects are always owned through std::shared_ptr (the pool makes them that way).
class BasePoolableComponent : public IPoolableObject, public std::enable_shared_from_this<BasePoolableComponent> {
 public:
  // The loop its routines run on; not owned, must outlive the object.
  explicit BasePoolableComponent(FrameLoop& loop) : routines_(loop) {}
  ~BasePoolableComponent() override = default;

  bool IsActive() const { return active_; }
  void SetActive(bool active) { active_ = active && !destroyed_; }
  bool IsDestroyed() const { return destroyed_; }
  // Ends the object's life as a scene object: routines stop, it stays inactive for good.
  void Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    active_ = false;
    routines_.StopAll();
    OnDestroyed();
  }
  // Routines started here stop when the object goes back to its pool or is destroyed.
  RoutineHost& Routines() { return routines_; }

  // Restores the idle state before the object waits in its pool again.
  virtual void ResetObject() = 0;

 protected:
  virtual void OnDestroyed() {}

  RoutineHost routines_;

 private:
  bool active_ = true;
  bool destroyed_ = false;
};

template <class T>
class PoolableComponent : public BasePoolableComponent {
 public:
  using BasePoolableComponent::BasePoolableComponent;
  // None for an object made outside a pool, and once its pool is gone.
  std::shared_ptr<ObjectPool<T>> OwnerPool() const { return ownerPool_.lock(); }
  // Called by the pool for every copy it makes.
  void Created(const std::shared_ptr<ObjectPool<T>>& pool) {
    ownerPool_ = pool;
    madeByPool_ = true;
  }
  // Goes back to its pool; an object that never had one is destroyed instead.
  void Recycle() override;

 private:
  std::weak_ptr<ObjectPool<T>> ownerPool_;
  bool madeByPool_ = false;
};

}  // namespace brindle

#include "core/brindle/object_pool.h"
