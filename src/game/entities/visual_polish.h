// The small movements that make people and props look alive, kept as state a front-end reads.
// None of them changes the game; each runs on the times it is handed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/brindle/event.h"
#include "core/brindle/random.h"

namespace brindle {
class IPreferenceStore;
}

namespace lido {

struct PresentationEvent;
class PresentationQueue;

// Eyes open 1-2 s, closed 0.01-0.21 s, again and again.
class EyesBlink {
 public:
  explicit EyesBlink(std::uint64_t seed) : random_(seed) {}
  void Update(double now);
  bool Closed() const { return closed_; }

 private:
  brindle::Random random_;
  bool closed_ = false;
  double next_ = -1.0;  // when the eyes change next; before the first update, unset
};

// Grows to 1.14 times and back, 0.8 s each way, sine in-out, on real time. With untilClicked, a
// click stops it for good: 1 is stored under the object's name and the button is not heard again.
class Breather {
 public:
  static constexpr float Peak = 1.14f;
  static constexpr double HalfPeriod = 0.8;

  Breather(brindle::IPreferenceStore* store, std::string name, bool untilClicked);
  float Scale(double realtime) const;
  void Click();
  bool Breathing() const { return !stopped_; }
  bool ListensToButton() const { return untilClicked_ && !stopped_; }

 private:
  brindle::IPreferenceStore* store_;
  std::string name_;
  bool untilClicked_;
  bool stopped_ = false;
};

// The ship view's shaker: each shake adds its force (at most 1 in all), which fades over 1 s while
// the view bobs up and down with a sine of the time.
class Shakeable {
 public:
  static constexpr double FadeSeconds = 1.0;
  static constexpr double BobsPerSecond = 12.0;

  void Shake(float force, double now);
  float Force(double now) const;
  // The vertical offset now, in units of the view's amplitude (-1..1).
  float Offset(double now) const;
  // Hears the scene's "shake" pushes (their value is the force).
  void Follow(PresentationQueue& queue, std::function<double()> now);

 private:
  float force_ = 0.0f;
  double since_ = 0.0;
  brindle::Subscription pushed_;
};

// A beat at 130 per minute × a 0.7-1 factor of its own.
class BeatMaker {
 public:
  static constexpr double BeatsPerMinute = 130.0;
  explicit BeatMaker(brindle::Random& random);
  double Bpm() const { return bpm_; }
  // Whole beats since time 0.
  std::int64_t BeatAt(double now) const;

 private:
  double bpm_;
};

// Answers a maker's beats: on every n-th beat, with a probability, it squeezes, recolours or turns
// something on. Quiet while the maker is out of view or the game runs faster than 3 times.
class BeatResponder {
 public:
  enum class Kind { Squeeze, Recolour, Toggle };
  static constexpr float MaxTimeScale = 3.0f;

  BeatResponder(Kind kind, int everyNth, float probability, std::uint64_t seed);
  // Returns true when this beat is answered.
  bool OnBeat(std::int64_t beat, bool makerInView, float timeScale);
  Kind What() const { return kind_; }
  std::int64_t Answered() const { return answered_; }

 private:
  Kind kind_;
  int everyNth_;
  float probability_;
  brindle::Random random_;
  std::int64_t answered_ = 0;
};

// On enable its items grow from nothing over 0.2 s each, the first after 0.15 s, each next 0.15 s later.
class ItemsAnimation {
 public:
  static constexpr double FirstDelay = 0.15;
  static constexpr double Step = 0.15;
  static constexpr double GrowSeconds = 0.2;

  void Enable(double now) { enabledAt_ = now; }
  float ItemScale(int index, double now) const;

 private:
  double enabledAt_ = 0.0;
};

}  // namespace lido
