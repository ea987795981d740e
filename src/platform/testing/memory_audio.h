// Records the sounds played and keeps the global volume.
#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"

namespace lido::platform {

class MemoryAudio final : public IAudio {
 public:
  struct Played {
    std::string Name;
    float Volume;
    float Pitch;
  };
  void PlaySound(const std::string& name, float volume, float pitch = 1.0f) override {
    played.push_back({name, volume, pitch});
  }
  void SetGlobalVolume(float volume) override { globalVolume = volume; }
  float GlobalVolume() const override { return globalVolume; }

  std::vector<Played> played;
  float globalVolume = 1.0f;
};

}  // namespace lido::platform
