// Pools of reusable copies of one template, shared by everyone who asks for the same template.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/brindle/console.h"
#include "core/brindle/event.h"
#include "core/brindle/poolable_component.h"

namespace brindle {

// A template ("prefab"): a name and a factory that builds a ready copy with its services supplied.
// Its identity (not its address) finds its pool again.
template <class T>
class PoolTemplate {
 public:
  PoolTemplate(std::string name, std::function<std::shared_ptr<T>()> factory)
      : name_(std::move(name)), factory_(std::move(factory)), id_(NextId()) {}
  PoolTemplate(const PoolTemplate&) = delete;
  PoolTemplate& operator=(const PoolTemplate&) = delete;

  const std::string& Name() const { return name_; }
  std::uint64_t Id() const { return id_; }
  const std::function<std::shared_ptr<T>()>& Factory() const { return factory_; }

 private:
  static std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
  }
  std::string name_;
  std::function<std::shared_ptr<T>()> factory_;
  std::uint64_t id_;
};

// The object that holds a pool's idle copies; destroying it (with the scene) ends the pool.
class ObjectPoolBehaviour {
 public:
  explicit ObjectPoolBehaviour(std::string name) : name_(std::move(name)) {}
  ObjectPoolBehaviour(const ObjectPoolBehaviour&) = delete;
  ObjectPoolBehaviour& operator=(const ObjectPoolBehaviour&) = delete;

  const std::string& Name() const { return name_; }
  bool IsDestroyed() const { return destroyed_; }
  // Raises Destroyed once.
  void Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    Destroyed.Invoke();
  }

  Event<> Destroyed;

 private:
  std::string name_;
  bool destroyed_ = false;
};

template <class T>
class ObjectPool : public std::enable_shared_from_this<ObjectPool<T>> {
  struct Key {};

 public:
  using PoolMap = std::unordered_map<std::uint64_t, std::shared_ptr<ObjectPool<T>>>;

  // One pool per template: the registry of one scene. A pool leaves it when it is cleaned.
  class Registry {
   public:
    std::size_t count(std::uint64_t templateId) const { return pools_->count(templateId); }
    const std::shared_ptr<ObjectPool>& at(std::uint64_t templateId) const { return pools_->at(templateId); }
    // A copy: cleaning a pool changes the registry.
    PoolMap Pools() const { return *pools_; }

   private:
    friend class ObjectPool;
    std::shared_ptr<PoolMap> pools_ = std::make_shared<PoolMap>();
  };

  // The template's pool in the registry, made on the first request; later requests only add their owner.
  // maxCount is only checked (0 means no maximum); a pool grows as far as it is asked to.
  static std::shared_ptr<ObjectPool> GetOrCreatePool(Registry& registry, const PoolTemplate<T>& prefab,
                                                     int startingCount, int maxCount, bool isUiElement,
                                                     const void* owner) {
    static_assert(std::is_base_of_v<PoolableComponent<T>, T>, "pooled types derive from PoolableComponent<T>");
    PoolMap& Pools = *registry.pools_;
    if (auto found = Pools.find(prefab.Id()); found != Pools.end()) {
      if (owner) found->second->owners_.insert(owner);
      return found->second;
    }
    if (maxCount < 0 || (maxCount != 0 && maxCount < startingCount)) {
      Debug::LogError("Invalid pool parameters.");
      return nullptr;
    }
    auto pool = std::make_shared<ObjectPool>(Key{}, prefab, isUiElement);
    pool->registry_ = registry.pools_;
    if (owner) pool->owners_.insert(owner);
    std::weak_ptr<ObjectPool> weak = pool;
    pool->containerDestroyed_ = pool->container_.Destroyed.Subscribe(
        [weak] {
          if (auto self = weak.lock()) self->OnContainerDestroyed();
        },
        "ObjectPool", "OnContainerDestroyed");
    for (int i = 0; i < startingCount; ++i) {
      if (auto copy = pool->CreateCopy()) pool->Push(std::move(copy));
    }
    Pools.emplace(prefab.Id(), pool);
    return pool;
  }

  ObjectPool(Key, const PoolTemplate<T>& prefab, bool isUiElement)
      : key_(prefab.Id()), factory_(prefab.Factory()), isUiElement_(isUiElement),
        container_(prefab.Name() + " object pool") {}
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // An idle copy (made when none is idle), active; none from a cleaned pool.
  std::shared_ptr<T> Get() {
    if (cleaned_) return nullptr;
    std::shared_ptr<T> copy;
    if (!instances_.empty()) {
      copy = std::move(instances_.back());
      instances_.pop_back();
      idle_.erase(copy.get());
    } else {
      copy = CreateCopy();
    }
    if (copy && !copy->IsDestroyed()) {
      ++usedInstanceCount_;
      copy->SetActive(true);
      return copy;
    }
    Debug::LogError("Tried to Get instace for pooled object, but it doesn't exist, container name: " +
                    container_.Name());
    return nullptr;
  }

  // Takes a copy back; a copy already idle here, or any copy after Clean, is ignored.
  void Recycle(const std::shared_ptr<T>& toRecycle) {
    if (cleaned_ || !toRecycle || idle_.count(toRecycle.get())) return;
    --usedInstanceCount_;
    Push(toRecycle);
  }

  void RemoveOwner(const void* owner) {
    owners_.erase(owner);
    if (owners_.empty()) Clean();
  }

  // Destroys the idle copies and the container; the pool hands out nothing afterwards. Copies still
  // out are left alone.
  void Clean() {
    if (cleaned_) return;
    const auto keepAlive = this->shared_from_this();  // the container's notice drops the registry's reference
    cleaned_ = true;
    factory_ = nullptr;
    auto idle = std::move(instances_);
    instances_.clear();
    idle_.clear();
    for (auto& copy : idle) copy->Destroy();
    container_.Destroy();
  }

  int UsedInstanceCount() const { return usedInstanceCount_; }
  std::size_t IdleCount() const { return instances_.size(); }
  bool IsUiElement() const { return isUiElement_; }
  bool IsCleaned() const { return cleaned_; }
  ObjectPoolBehaviour& Container() { return container_; }

 private:
  std::shared_ptr<T> CreateCopy() {
    if (!factory_) return nullptr;
    std::shared_ptr<T> copy = factory_();
    if (!copy) return nullptr;
    copy->Created(this->shared_from_this());
    copy->SetActive(false);
    return copy;
  }
  void Push(std::shared_ptr<T> copy) {
    idle_.insert(copy.get());
    instances_.push_back(std::move(copy));
  }
  void OnContainerDestroyed() {
    Clean();
    if (auto pools = registry_.lock())
      if (auto it = pools->find(key_); it != pools->end() && it->second.get() == this) pools->erase(it);
  }

  std::weak_ptr<PoolMap> registry_;  // the registry may go first

  std::uint64_t key_;
  std::function<std::shared_ptr<T>()> factory_;
  bool isUiElement_;
  ObjectPoolBehaviour container_;
  std::vector<std::shared_ptr<T>> instances_;
  std::unordered_set<const T*> idle_;
  std::unordered_set<const void*> owners_;
  int usedInstanceCount_ = 0;
  bool cleaned_ = false;
  Subscription containerDestroyed_;
};

template <class T>
void PoolableComponent<T>::Recycle() {
  if (!madeByPool_) {
    Debug::LogWarning("No owner pool found, destroying instead");
    Destroy();
    return;
  }
  routines_.StopAll();
  SetActive(false);
  ResetObject();
  // A pool that is gone was cleaned: the copy is simply let go.
  if (auto pool = ownerPool_.lock()) pool->Recycle(std::static_pointer_cast<T>(shared_from_this()));
}

}  // namespace brindle
