// An overlay the tutorial can cover with a blocker and later uncover.
#pragma once

namespace lido {

class AvailabilityButton;

class IBlockable {
 public:
  virtual ~IBlockable() = default;
  virtual void SetBlocker(bool block) = 0;
  virtual AvailabilityButton& GetBlocker() = 0;
};

}  // namespace lido
