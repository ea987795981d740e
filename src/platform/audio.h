// Audio output: play a named sound at a volume and pitch; one global volume over all sounds.
#pragma once

#include <string>

namespace lido::platform {

class IAudio {
 public:
  virtual ~IAudio() = default;
  // volume 0 to 1; pitch 1 is the sound as recorded.
  virtual void PlaySound(const std::string& name, float volume, float pitch = 1.0f) = 0;
  virtual void SetGlobalVolume(float volume) = 0;
  virtual float GlobalVolume() const = 0;
};

}  // namespace lido::platform
