// The sound effects: which clip, on which source, at which pitch; a front-end plays what is pushed to
// the presentation queue. And the sound button with its stored "Mute" value (1 = sound on).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/brindle/event.h"

namespace brindle {
class FrameLoop;
class IPreferenceStore;
class Random;
}  // namespace brindle

namespace lido {

class PlayerProgress;
class PresentationQueue;

enum class SoundType : int {
  Coin = 0,
  LevelUP = 1,
  UnlockRobot = 2,
  Merge = 3,
  MonsterHit = 4,
  Explosion = 5,
  Purchase = 6,
  Click = 7,
  Click2 = 8,
  ConfettiCelebration = 9,
  WorldUnlocked = 10,
  MenuOpen = 11,
  PowerupReady = 12,
  PowerupPick = 13,
  PowerupDrop = 14,
};
enum class SoundChannel : int { Weapons = 0, UI = 1, Coins = 2, Monsters = 3, Explosions = 4 };

std::string_view SoundTypeName(SoundType type);
std::string_view SoundChannelName(SoundChannel channel);

struct SoundSet {
  SoundType Type = SoundType::Click;
  std::vector<std::string> Clips;
};

struct SoundLibrary {
  std::vector<SoundSet> Sets;
  // One clip per type, named after it ("LevelUP").
  static SoundLibrary Default();
};

// Lifecycle: constructed with the scene, Listen once (the level-up sound), destroyed with the scene.
class SoundPlayer {
 public:
  static constexpr int DefaultWeaponSources = 4;
  // An explosion within this much real time of the last one is dropped.
  static constexpr double ExplosionSpacing = 0.03;

  struct Played {
    SoundType Type;
    SoundChannel Channel;
    std::string Source;  // "UI", "Coins", "Monsters", "Explosions", or "Weapons 0".."Weapons n-1"
    std::string Clip;
    float Pitch = 1.0f;
  };

  // The random source is the scene's presentation stream: sounds never move the game's own draws.
  SoundPlayer(brindle::FrameLoop& frames, PresentationQueue& presentation, brindle::Random& random,
              SoundLibrary library = SoundLibrary::Default(), int weaponSources = DefaultWeaponSources);
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  void Listen(PlayerProgress& progress);

  // Plays one clip of the first set of that type once at full volume, pushed as a "sound" event
  // ("Source:Clip", the pitch). None when the library has no clip of the type or an explosion is dropped.
  std::optional<Played> PlaySoundByType(SoundType type, SoundChannel channel);

  // 1 = sound on, 0 = silence; pushed as a "volume" event.
  void SetGlobalVolume(float volume);
  float GlobalVolume() const { return volume_; }
  const std::optional<Played>& LastPlayed() const { return last_; }
  int PlayedCount() const { return played_; }

 private:
  brindle::FrameLoop& frames_;
  PresentationQueue& presentation_;
  brindle::Random& random_;
  SoundLibrary library_;
  int weaponSources_;
  float volume_ = 1.0f;
  std::optional<double> lastExplosion_;
  std::optional<Played> last_;
  int played_ = 0;
  brindle::Subscription levelUp_;
};

// The settings' sound button. The stored value follows the preference "Mute" as the game has always
// kept it: an integer, 1 (the default) for sound on and 0 for silence.
class SoundsButton {
 public:
  static constexpr const char* MuteKey = "Mute";

  SoundsButton(brindle::IPreferenceStore& store, SoundPlayer& player);
  ~SoundsButton();
  SoundsButton(const SoundsButton&) = delete;
  SoundsButton& operator=(const SoundsButton&) = delete;

  // Reads the stored value, applies it and stores it back.
  void Start();
  // Flips the value between 1 and 0, stores it and applies it.
  void Tap();

  int Value() const;
  bool SoundOn() const { return Value() != 0; }
  // 0 shows the "off" sprite, 1 the "on" sprite.
  int IconSprite() const { return SoundOn() ? 1 : 0; }

 private:
  void Apply();

  class MuteField;
  std::unique_ptr<MuteField> value_;
  SoundPlayer& player_;
};

}  // namespace lido
