// The game scene's currency bar and its feedback: the bar, the level badge, the floating amounts, the
// sounds and the sound button, built together after the screens they lead to.
#pragma once

#include <cstdint>

#include "core/brindle/random.h"
#include "game/ui/coin_amount_info_text.h"
#include "game/ui/currency_display.h"
#include "game/ui/experience_level_display.h"
#include "game/ui/sound_player.h"

namespace lido {

struct SceneCurrency {
  // Sounds draw from a stream of their own, seeded from the scene's seed, so whether and what a
  // front-end plays never moves the game's draws.
  static constexpr std::uint64_t EffectsSeedMix = 0x9E3779B97F4A7C15ull;

  SceneCurrency(brindle::FrameLoop& frames, brindle::IPreferenceStore& store, PlayerProgress& progress,
                MainTabsController& tabs, PresentationQueue& presentation, std::uint64_t seed)
      : EffectsRandom(seed ^ EffectsSeedMix),
        Display(frames, progress, tabs),
        Level(frames, progress),
        Floating(frames),
        Sounds(frames, presentation, EffectsRandom),
        SoundButton(store, Sounds) {
    Sounds.Listen(progress);
  }
  SceneCurrency(const SceneCurrency&) = delete;
  SceneCurrency& operator=(const SceneCurrency&) = delete;
  ~SceneCurrency() { Display.Destroy(); }

  // The bar registers and shows the amounts at creation; the badge and the sound button at start.
  void Awake(int sceneIndex) {
    Display.scene = sceneIndex;
    Display.Awake();
  }
  void Start() {
    Level.Start();
    SoundButton.Start();
  }

  brindle::Random EffectsRandom;
  CurrencyDisplay Display;
  ExperienceLevelDisplay Level;
  FloatingCoinTexts Floating;
  SoundPlayer Sounds;
  SoundsButton SoundButton;
};

}  // namespace lido
