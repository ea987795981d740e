// A pooled object with no idle state of its own to restore.
#pragma once

#include "core/brindle/poolable_component.h"

namespace brindle {

class SimplePoolableObject : public PoolableComponent<SimplePoolableObject> {
 public:
  using PoolableComponent::PoolableComponent;
  void ResetObject() override {}
};

}  // namespace brindle
