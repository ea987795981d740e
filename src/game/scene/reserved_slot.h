// Storage for one scene object whose address its peers need before it is constructed.
#pragma once

#include <new>
#include <utility>

namespace lido {

// The cruise controller and the panel hold the ship before it is built (they read it only once
// started), so its place is reserved first.
template <class T>
class ReservedSlot {
 public:
  ReservedSlot() : storage_(::operator new(sizeof(T), std::align_val_t(alignof(T)))) {}
  ~ReservedSlot() {
    Reset();
    ::operator delete(storage_, std::align_val_t(alignof(T)));
  }
  ReservedSlot(const ReservedSlot&) = delete;
  ReservedSlot& operator=(const ReservedSlot&) = delete;

  // Where the object will live; valid to hand out before Emplace.
  T* Address() const { return static_cast<T*>(storage_); }

  template <class... Args>
  T& Emplace(Args&&... args) {
    Reset();
    object_ = new (storage_) T(std::forward<Args>(args)...);
    return *object_;
  }
  void Reset() {
    if (object_ != nullptr) {
      T* object = object_;
      object_ = nullptr;
      object->~T();
    }
  }
  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  void* storage_;
  T* object_ = nullptr;
};

}  // namespace lido
