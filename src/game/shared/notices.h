// Where a component lower than the screens shows a notice (the prompter implements it).
#pragma once

namespace lido {

enum class PrompterType {
  NoCoins,
  NoGems,
  NoSlots,
  NoVideos,
  NoInternet,
  LargerShip,
  NoCards,
  NoExpertPoints,
  MaxFloorReached,
  NoCrates,
  SaveFailed,
};

class INotices {
 public:
  virtual ~INotices() = default;
  virtual void ShowMessage(PrompterType messageType, float duration) = 0;
};

}  // namespace lido
