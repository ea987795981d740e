// Records the sounds played and keeps the global volume.
#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"

namespace lido::platform {

// Each sound is recorded with the volume and pitch passed in; the global volume is not multiplied
// into it.
class MemoryAudio final : public IAudio {
 public:
  struct Sound {
    std::string Name;
    float Volume;
    float Pitch;
  };
  void PlaySound(const std::string& name, float volume, float pitch = 1.0f) override {
    Played.push_back({name, volume, pitch});
  }
  // Stored as given, without clamping, so GlobalVolume returns exactly this number.
  void SetGlobalVolume(float volume) override { Volume = volume; }
  float GlobalVolume() const override { return Volume; }

  std::vector<Sound> Played;
  float Volume = 1.0f;
};

}  // namespace lido::platform
