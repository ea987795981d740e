// What the ship and its parts (rooms, elevator, workers, containers) work with, built by the scene in
// dependency order. The cruise and the favourite rooms are reached through the narrow views below,
// which higher components implement.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace brindle {
class FrameLoop;
class Random;
}  // namespace brindle

namespace lido {

class CruiseProgression;
class EconomyManager;
class INotices;
class PlayerProgress;
class PresentationQueue;
class RoomsManager;
struct ExpertMeta;
struct GameEvents;
struct HappinessEventMeta;
struct MetaModel;
struct PeopleHub;

// The selected ship's cruise, as the rooms and workers see it.
class ICruiseState {
 public:
  virtual ~ICruiseState() = default;
  virtual bool IsInCruise() const = 0;
  virtual std::shared_ptr<CruiseProgression> CurrentCruise() const = 0;
  // The same cruise without taking a share of it (none between cruises): read on every work cycle.
  virtual const CruiseProgression* CurrentCruisePtr() const = 0;
  virtual double SecondsLeft() const = 0;  // of the cruise's countdown, as of this frame
  // IsInCruise and SecondsLeft in one read, for a worker that asks both on every cycle.
  struct Countdown {
    bool InCruise;
    double SecondsLeft;
  };
  virtual Countdown CruiseCountdown() const = 0;
  virtual void AddHappiness(const HappinessEventMeta* meta, float happiness) = 0;
};

// The room an expert prefers, if any.
class IFavouriteRooms {
 public:
  virtual ~IFavouriteRooms() = default;
  virtual std::optional<std::string> GetFavoriteExpertRoom(const ExpertMeta& expert) const = 0;
};

struct ShipContext {
  brindle::FrameLoop& Frames;
  brindle::Random& Random;
  MetaModel& Meta;
  EconomyManager& Economy;
  PlayerProgress& Progress;
  PresentationQueue& Presentation;
  GameEvents& Events;
  RoomsManager& Rooms;
  ICruiseState& Cruise;
  IFavouriteRooms& Favourites;
  INotices& Notices;
  PeopleHub& People;
};

}  // namespace lido
