/*
 * Turns a sound request into a source name, a clip and a pitch, and pushes them to the
 * presentation queue. A request passes the library lookup, a random choice of clip and then the
 * rules of its channel, which may drop it. The sound button keeps the stored on/off value and
 * reaches the queue through the player's global volume. The player begins at volume 1, so a stored
 * mute takes effect once the button's Start has run.
 */
#include "game/ui/sound_player.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/brindle/frame_loop.h"
#include "core/brindle/player_pref_field.h"
#include "core/brindle/random.h"
#include "game/progression/player_progress.h"
#include "game/shared/presentation_queue.h"

namespace lido {

namespace {
// Indexed by the enum's number, so the order must follow SoundType. The default library also uses
// these as clip names.
constexpr std::array<std::string_view, 15> TypeNames{
    "Coin",    "LevelUP",  "UnlockRobot", "Merge",       "MonsterHit",  "Explosion",  "Purchase",  "Click",
    "Click2", "ConfettiCelebration", "WorldUnlocked", "MenuOpen", "PowerupReady", "PowerupPick", "PowerupDrop"};
constexpr std::array<std::string_view, 5> ChannelNames{"Weapons", "UI", "Coins", "Monsters", "Explosions"};
}  // namespace

std::string_view SoundTypeName(SoundType type) {
  const auto i = static_cast<std::size_t>(type);
  return i < TypeNames.size() ? TypeNames[i] : std::string_view("?");
}

std::string_view SoundChannelName(SoundChannel channel) {
  const auto i = static_cast<std::size_t>(channel);
  return i < ChannelNames.size() ? ChannelNames[i] : std::string_view("UI");
}

SoundLibrary SoundLibrary::Default() {
  SoundLibrary library;
  for (std::size_t i = 0; i < TypeNames.size(); ++i)
    library.Sets.push_back({static_cast<SoundType>(i), {std::string(TypeNames[i])}});
  return library;
}

// At least one weapon source is kept, so a count of 0 or less still gives "Weapons 0".
SoundPlayer::SoundPlayer(brindle::FrameLoop& frames, PresentationQueue& presentation, brindle::Random& random,
                         SoundLibrary library, int weaponSources)
    : frames_(frames),
      presentation_(presentation),
      random_(random),
      library_(std::move(library)),
      weaponSources_(std::max(1, weaponSources)) {}

void SoundPlayer::Listen(PlayerProgress& progress) {
  levelUp_ = progress.PlayerLevelUp.Subscribe([this](int) { PlaySoundByType(SoundType::LevelUP, SoundChannel::UI); },
                                              "SoundPlayer", "OnLevelUp");
}

std::optional<SoundPlayer::Played> SoundPlayer::PlaySoundByType(SoundType type, SoundChannel channel) {
  const auto set = std::find_if(library_.Sets.begin(), library_.Sets.end(), [type](const SoundSet& s) { return s.Type == type; });
  if (set == library_.Sets.end() || set->Clips.empty()) return std::nullopt;
  // The upper bound is exclusive: three clips give an index of 0, 1 or 2.
  const std::string& clip = set->Clips[static_cast<std::size_t>(random_.Range(0, static_cast<int>(set->Clips.size())))];
  Played played{type, channel, std::string(SoundChannelName(channel)), clip, 1.0f};
  switch (channel) {
    case SoundChannel::Weapons:
      played.Source = "Weapons " + std::to_string(random_.Range(0, weaponSources_));
      played.Pitch = random_.Range(0.85f, 1.15f);
      break;
    case SoundChannel::Coins:
    case SoundChannel::Monsters:
      played.Pitch = random_.Range(0.9f, 1.2f);
      break;
    case SoundChannel::Explosions: {
      const double now = frames_.RealtimeSinceStartup();
      // A dropped explosion leaves lastExplosion_ alone, so a dense burst still sounds at
      // intervals. After one played at 0.00 s, a request at 0.02 s is dropped and one at 0.04 s
      // plays.
      if (lastExplosion_ && now - *lastExplosion_ < ExplosionSpacing) return std::nullopt;
      lastExplosion_ = now;
      break;
    }
    case SoundChannel::UI:
    default:
      played.Source = "UI";
      break;
  }
  presentation_.Push({"sound", played.Source + ":" + played.Clip, played.Pitch});
  ++played_;
  last_ = played;
  return played;
}

void SoundPlayer::SetGlobalVolume(float volume) {
  // A NaN would pass through the clamp unchanged, so any value that is not finite becomes full
  // volume first.
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  presentation_.Push({"volume", "global", volume_});
}

// An integer under its key, the default when the key is absent.
class SoundsButton::MuteField : public brindle::BasePlayerPrefField<int> {
 public:
  explicit MuteField(brindle::IPreferenceStore& store) : BasePlayerPrefField<int>(store, MuteKey, 1) {}

 protected:
  int GetPlayerPrefData() const override { return Store().GetInt(PlayerPrefKey()).value_or(DefaultValue()); }
  void SetPlayerPrefData(const int& value) override {
    Store().SetInt(PlayerPrefKey(), value);
    Store().Flush();
  }
};

SoundsButton::SoundsButton(brindle::IPreferenceStore& store, SoundPlayer& player)
    : value_(std::make_unique<MuteField>(store)), player_(player) {}

SoundsButton::~SoundsButton() = default;

int SoundsButton::Value() const { return value_->Value(); }

void SoundsButton::Start() {
  value_->Value(value_->Value());
  Apply();
}

void SoundsButton::Tap() {
  // Any value other than 0 counts as on: a stored 5 goes to 0 on the first tap and to 1 on the
  // next.
  value_->Value(value_->Value() != 0 ? 0 : 1);
  Apply();
}

void SoundsButton::Apply() { player_.SetGlobalVolume(value_->Value() != 0 ? 1.0f : 0.0f); }

}  // namespace lido
