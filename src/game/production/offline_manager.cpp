/*
 * Pays coins for the time between the stored moment of leaving and now. Start and each later
 * resume wait briefly and then run GiveBonus, which reads that moment, adds up the ships' gains
 * and opens the popup. ClosePopup pays the amount, doubled beforehand if a video was watched.
 * Pausing and quitting store the time again, and a pause also schedules the reminder. Arrivals
 * noted from cruise events feed the next payment and are dropped once it has been worked out.
 */
#include "game/shared/game_events.h"
#include "game/production/offline_manager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "core/brindle/console.h"
#include "core/brindle/date_time_text.h"
#include "core/brindle/preference_store.h"
#include "game/economy/economy_manager.h"
#include "game/economy/economy_utils.h"
#include "game/economy/number_conversion.h"
#include "game/progression/player_progress.h"
#include "game/shared/presentation_queue.h"
#include "game/shared/notices.h"
#include "platform/local_notifications.h"

namespace lido {

namespace {
// Keeps fractions of a second, and is negative when to lies before from.
double SecondsBetween(brindle::DateTime from, brindle::DateTime to) {
  return std::chrono::duration<double>(to - from).count();
}

std::optional<brindle::DateTime> MakeDateTime(int year, int month, int day, int hour, int minute, int second) {
  using namespace std::chrono;
  const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    return std::nullopt;
  // local_days takes the fields as a wall-clock reading, so no time zone is applied.
  return brindle::DateTime(local_days(date).time_since_epoch() + hours(hour) + minutes(minute) + seconds(second));
}

// The general date-and-time texts written by earlier versions: "1/15/2024 3:04:05 PM" and
// "01/15/2024 15:04:05" (month first), or "2024-01-15 15:04:05".
std::optional<brindle::DateTime> ParseGeneralText(std::string_view text) {
  const std::string s(text);
  int y = 0, mo = 0, dd = 0, h = 0, mi = 0, se = 0, used = 0;
  // Room for the two letters and the terminating zero that the scan writes.
  char ampm[3] = {0, 0, 0};
  // %n stores the number of characters read and is not counted in the result, so comparing it with
  // the text's length refuses anything left over at the end.
  if (std::sscanf(s.c_str(), "%d-%d-%d %d:%d:%d%n", &y, &mo, &dd, &h, &mi, &se, &used) == 6 &&
      used == static_cast<int>(s.size()))
    return MakeDateTime(y, mo, dd, h, mi, se);
  if (std::sscanf(s.c_str(), "%d/%d/%d %d:%d:%d %2[AaPpMm]%n", &mo, &dd, &y, &h, &mi, &se, ampm, &used) == 7 &&
      used == static_cast<int>(s.size())) {
    const bool pm = ampm[0] == 'P' || ampm[0] == 'p';
    if (h < 1 || h > 12) return std::nullopt;
    // 12 % 12 is 0, so 12 AM becomes hour 0 and 12 PM hour 12; 3 PM becomes 15.
    h = h % 12 + (pm ? 12 : 0);
    return MakeDateTime(y, mo, dd, h, mi, se);
  }
  used = 0;
  if (std::sscanf(s.c_str(), "%d/%d/%d %d:%d:%d%n", &mo, &dd, &y, &h, &mi, &se, &used) == 6 &&
      used == static_cast<int>(s.size()))
    return MakeDateTime(y, mo, dd, h, mi, se);
  return std::nullopt;
}
}  // namespace

OfflineManager::OfflineManager(brindle::FrameLoop& frames, const brindle::IClock& clock, brindle::IPreferenceStore& store,
                               platform::ILocalNotifications* notifications, EconomyManager& economy,
                               PlayerProgress& progress, INotices& notices, PresentationQueue& presentation,
                               GameEvents& events)
    : MonoSingleton(frames), frames_(frames), clock_(clock), store_(store), notifications_(notifications),
      economy_(economy), progress_(progress), notices_(notices), presentation_(presentation), events_(events),
      host_(frames) {
  // From construction, so an arrival ended by a component that starts first is still seen.
  cruiseFinished_ = events_.CruiseFinished.Subscribe(
      [this](std::shared_ptr<CruiseProgression> cruise) { OnCruiseFinished(cruise); }, "OfflineManager",
      "OnCruiseFinished");
}

// A later arrival of the same ship overwrites the earlier one, so just the latest counts at the
// next payment.
void OfflineManager::OnCruiseFinished(const std::shared_ptr<CruiseProgression>& cruise) {
  // A cruise ended before its due time (a skipped tutorial) did not arrive.
  if (cruise != nullptr && cruise->DueTime <= clock_.Now()) arrivals_[cruise->ShipID] = cruise->DueTime;
}

OfflineManager::~OfflineManager() = default;

void OfflineManager::InternalInit() {
  gain_ = 1000.0;
  // Nothing should announce waiting coins while the game runs.
  if (notifications_ != nullptr) notifications_->Cancel(NotificationId);
}

void OfflineManager::Start() {
  pause_ = frames_.ApplicationPause.Subscribe([this](bool paused) { OnApplicationPause(paused); },
                                                        "OfflineManager", "OnApplicationPause");
  quit_ = frames_.ApplicationQuit.Subscribe([this] { OnApplicationQuit(); }, "OfflineManager",
                                                      "OnApplicationQuit");
  // Never cleared again, so every resume after Start schedules a payment too.
  firstBonus_ = true;
  host_.Start(PayAfterDelay());
}

brindle::Routine OfflineManager::PayAfterDelay() {
  co_await brindle::WaitForSecondsRealtime(PayDelayRealtime);
  GiveBonus();
}

std::optional<brindle::DateTime> OfflineManager::ParseLastDatetime(std::string_view text) {
  if (auto parsed = brindle::DateTimeText::Parse(text)) return parsed;
  return ParseGeneralText(text);
}

void OfflineManager::GiveBonus() {
  const brindle::DateTime now = clock_.Now();
  // Starting from now makes the absence zero when no time is stored or its text can't be read.
  lastDateTime_ = now;
  {
    if (auto text = store_.GetString(LastDatetimeKey)) {
      if (auto parsed = ParseLastDatetime(*text)) {
        lastDateTime_ = *parsed;
      } else {
        brindle::Debug::LogWarning(std::string("LastDatetime: not a date-time: '") + *text + "'; counting no absence");
      }
    }
  }
  // Whole seconds, cut off: with the minimum at 60, an absence of 60.9 s counts as 60 and pays
  // nothing, while 61 s pays. A clock that was set back gives a negative absence and ends here as
  // well.
  const auto away = std::chrono::duration_cast<std::chrono::seconds>(now - lastDateTime_).count();
  if (away <= minSeconds) {
    arrivals_.clear();
    return;
  }

  // An amount still on screen from an earlier absence stays owed on top of the new one.
  const double uncollected = popupShown_ ? finalGain_ : 0.0;
  const double earned = CalculateGainFromCruises(lastDateTime_);
  arrivals_.clear();
  // 500 coins still waiting plus 200 newly earned make 700. Both fields start equal; only a
  // finished video sets them apart.
  gain_ = finalGain_ = earned + uncollected;
  closeReason_ = "None";
  if (gain_ == 0.0) return;
  ShowPopup();
  // Moves the stored time up to now, so this absence isn't paid twice: a second GiveBonus right
  // after it measures about zero seconds and returns early.
  StoreNow();
}

void OfflineManager::ShowPopup() {
  popupShown_ = true;
  // The same rounding as in ClosePopup, so the text is built from the whole number of coins that a
  // plain collection pays.
  const double whole = RoundHalfEven(gain_);
  amountText_ = EconomyUtils::BigNumberToString(whole, "N0");
  doubledAmountText_ = EconomyUtils::BigNumberToString(whole * 2.0, "N0");
}

// Shrinks a long absence along a logarithmic curve. With the default settings 3600 s count as
// about 1438 s, and the upper limit of 6000 is reached after roughly 49 hours.
double OfflineManager::GetOfflineSeconds(double offlineSeconds) const {
  const double value = a * std::pow(std::log(b * std::pow(offlineSeconds, c) + d), e);
  // Short absences make the logarithm's argument small or negative; they count the minimum.
  if (std::isnan(value)) return minOfflineSeconds;
  // The NaN test has to come first, because clamp would hand a NaN straight back.
  return std::clamp(value, minOfflineSeconds, maxOfflineSeconds);
}

double OfflineManager::CalculateGainFromCruises(brindle::DateTime lastOnline) const {
  const brindle::DateTime now = clock_.Now();
  double total = 0.0;
  // Every owned ship, by its id (ids need not run without gaps).
  for (const auto& [key, ship] : progress_.Ships) {
    if (ship == nullptr) continue;
    double s = 0.0;
    const auto arrival = arrivals_.find(key);
    // An arrival from before the player left is not part of this absence and doesn't count.
    const bool arrivedMeanwhile = arrival != arrivals_.end() && lastOnline <= arrival->second;
    // Still at sea: the whole absence counts in full, without the curve.
    if (const auto& cruise = ship->CurrentCruiseProgression; cruise != nullptr && now < cruise->DueTime) {
      s = SecondsBetween(lastOnline, now);
    } else if (cruise != nullptr || arrivedMeanwhile) {
      // Arrived during the absence: at sea until the arrival, and the whole time after it too.
      const brindle::DateTime due = cruise != nullptr ? cruise->DueTime : arrival->second;
      const double sinceArrival = SecondsBetween(due, now);
      // The two parts always add up to the whole absence. Leaving at 10:00, arriving at 11:00 and
      // returning at 13:00 gives 3600 + 7200 = 10800 s.
      s = SecondsBetween(lastOnline, due) + sinceArrival;
      brindle::Debug::Log("offline seconds from ship " + std::to_string(key) +
                          " on cruise: " + std::to_string(sinceArrival));
    } else {
      // Only a ship without a cruise or a recent arrival has its time reduced by the curve.
      s = GetOfflineSeconds(SecondsBetween(lastOnline, now));
      brindle::Debug::Log("pure offline seconds from ship " + std::to_string(key) + ": " + std::to_string(s));
    }
    const double revenue = economy_.GetOfflineShipRevenue(key);
    // At a revenue of 50, 10800 full seconds add 54000 coins, while an idle hour, counted as about
    // 1438 s, adds about 7190.
    total += s * revenue / 10.0;
  }
  return total;
}

double OfflineManager::CalculateGainForTime(int seconds) const {
  return economy_.GetAllShipsRevenue() * seconds;
}

std::string OfflineManager::GetDayOfEarnings() const {
  return EconomyUtils::BigNumberToString(CalculateGainForTime(86400), "N0");
}

void OfflineManager::ClosePopup() {
  if (!popupShown_) return;
  presentation_.Push({"particles", "OfflineManager.Collect", 0.0});
  // Cleared before the coins are paid, so a second press, or a listener that calls back in here,
  // finds nothing left to collect.
  popupShown_ = false;
  const double whole = RoundHalfEven(finalGain_);
  progress_.ChangeCoins(whole);
  // The event carries a float, exact for whole numbers only up to 16777216; the player's coins are
  // changed by the double.
  CoinsCollected.Invoke(static_cast<float>(whole), closeReason_);
}

bool OfflineManager::OnRVClicked(bool hasInternet, bool videoReady) {
  if (!hasInternet || !videoReady) {
    notices_.ShowMessage(hasInternet ? PrompterType::NoVideos : PrompterType::NoInternet, MessageDuration);
    return false;
  }
  // Without an open popup there is nothing to double, so no video should be shown.
  return popupShown_;
}

void OfflineManager::OnRewardedVideoFinished(bool success) {
  if (!success || !popupShown_) return;
  // Set before ClosePopup, which passes the reason on to its listeners.
  closeReason_ = "RV";
  // Doubled in single precision, so beyond about seven digits the result is rounded. A gain of
  // 1000 becomes 2000, and extra is 1000.
  finalGain_ = static_cast<double>(static_cast<float>(gain_) * 2.0f);
  const double extra = finalGain_ - gain_;
  ClosePopup();
  VideoRewarded.Invoke("Offline earning", extra);
}

void OfflineManager::StoreNow() {
  try {
    store_.SetString(LastDatetimeKey, brindle::DateTimeText::Format(clock_.Now()));
    // Flushed at once, as the process may be ended soon after a pause or quit.
    store_.Flush();
  } catch (const std::exception& e) {
    // A pause or quit goes on; the next launch pays from the time stored before.
    brindle::Debug::LogError(std::string("The time of leaving could not be stored: ") + e.what());
  }
}

void OfflineManager::OnApplicationPause(bool paused) {
  if (!paused) {
    if (firstBonus_) host_.Start(PayAfterDelay());
    return;
  }
  StoreNow();
  if (notifications_ == nullptr) return;
  // The earlier reminder goes before a new one takes the same id, so repeated pauses don't pile up
  // reminders.
  notifications_->Cancel(NotificationId);
  const double revenue = economy_.GetAllShipsRevenue();
  // A revenue of 2 announces 2 × 43200 = 86400 coins.
  const std::string title =
      EconomyUtils::BigNumberToString(revenue * NotificationDelaySeconds, "N0") + " coins are waiting for you on deck!";
  notifications_->Schedule(NotificationId, NotificationDelaySeconds, title, "Collect them now!");
}

void OfflineManager::OnApplicationQuit() { StoreNow(); }

}  // namespace lido
