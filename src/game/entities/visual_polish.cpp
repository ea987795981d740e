/*
 * Computes small looping or fading movements from the times callers pass in. Most results are
 * worked out afresh from a start time and now, so they don't depend on how often they are asked
 * for; EyesBlink and BeatResponder instead advance a random stream of their own as they are
 * called.
 */
#include "game/entities/visual_polish.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "core/brindle/preference_store.h"
#include "game/shared/presentation_queue.h"

namespace lido {

void EyesBlink::Update(double now) {
  if (next_ < 0.0) next_ = now + random_.Range(1.0f, 2.0f);
  // A long gap between updates catches up phase by phase, so the pattern stays the same.
  while (now >= next_) {
    closed_ = !closed_;
    // closed_ has just flipped, so this is the length of the phase now starting.
    next_ += closed_ ? random_.Range(0.01f, 0.21f) : random_.Range(1.0f, 2.0f);
  }
}

Breather::Breather(brindle::IPreferenceStore* store, std::string name, bool untilClicked)
    : store_(store), name_(std::move(name)), untilClicked_(untilClicked) {
  if (untilClicked_ && store_ != nullptr && store_->GetInt(name_).value_or(0) == 1) stopped_ = true;
}

float Breather::Scale(double realtime) const {
  if (stopped_ || !std::isfinite(realtime)) return 1.0f;
  // At 0.4 s phase is 0.5, halfway up, and the scale is 1.07; at 1.2 s phase is 1.5, which folds
  // back to the same 0.5 on the way down.
  const double phase = std::fmod(std::max(realtime, 0.0), 2.0 * HalfPeriod) / HalfPeriod;  // 0..2
  const double t = phase <= 1.0 ? phase : 2.0 - phase;
  const double eased = -(std::cos(std::numbers::pi * t) - 1.0) / 2.0;
  return static_cast<float>(1.0 + (Peak - 1.0) * eased);
}

void Breather::Click() {
  if (!ListensToButton()) return;
  stopped_ = true;
  if (store_ != nullptr) store_->SetInt(name_, 1);
}

void Shakeable::Shake(float force, double now) {
  if (!std::isfinite(force) || force <= 0.0f) return;
  // What is left of earlier shakes counts, so it is read before since_ moves: 0.8, half faded to
  // 0.4, plus 0.8 is capped at 1.
  force_ = std::min(1.0f, Force(now) + force);
  since_ = now;
}

float Shakeable::Force(double now) const {
  const double left = 1.0 - (now - since_) / FadeSeconds;
  return left > 0.0 ? force_ * static_cast<float>(std::min(left, 1.0)) : 0.0f;
}

float Shakeable::Offset(double now) const {
  return Force(now) * static_cast<float>(std::sin(2.0 * std::numbers::pi * BobsPerSecond * now));
}

void Shakeable::Follow(PresentationQueue& queue, std::function<double()> now) {
  pushed_ = queue.Pushed.Subscribe(
      [this, now = std::move(now)](const PresentationEvent& e) {
        if (e.Kind == "shake") Shake(static_cast<float>(e.Value), now ? now() : 0.0);
      },
      "Shakeable", "Shake");
}

BeatMaker::BeatMaker(brindle::Random& random) : bpm_(BeatsPerMinute * random.Range(0.7f, 1.0f)) {}

std::int64_t BeatMaker::BeatAt(double now) const {
  if (!std::isfinite(now) || now <= 0.0) return 0;
  // At 120 beats per minute, 2.6 s gives 5.2, so beat 5.
  return static_cast<std::int64_t>(std::floor(now * bpm_ / 60.0));
}

BeatResponder::BeatResponder(Kind kind, int everyNth, float probability, std::uint64_t seed)
    : kind_(kind), everyNth_(std::max(1, everyNth)), probability_(probability), random_(seed) {}

bool BeatResponder::OnBeat(std::int64_t beat, bool makerInView, float timeScale) {
  if (!makerInView || timeScale > MaxTimeScale) return false;
  if (beat % everyNth_ != 0) return false;
  // Drawn only for beats that pass the tests above; the others leave the stream where it was.
  if (random_.Value() > probability_) return false;
  ++answered_;
  return true;
}

float ItemsAnimation::ItemScale(int index, double now) const {
  // Enabled at 10, item 2 starts at 10.45, is half grown at 10.55 and full at 10.65.
  const double start = enabledAt_ + FirstDelay + Step * std::max(index, 0);
  return static_cast<float>(std::clamp((now - start) / GrowSeconds, 0.0, 1.0));
}

}  // namespace lido
