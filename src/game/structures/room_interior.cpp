/*
 * Holds a room's furnishing as plain data: which evolution phases show, where workers stand and
 * which seats can be taken. ForRoom sizes the stand area to the room and FurnishSeats adds the
 * seats; afterwards callers look places up and mark them as reserved or served themselves.
 */
#include "game/structures/room_interior.h"

#include <algorithm>
#include <utility>

namespace lido {

RoomInterior::RoomInterior(std::string templateId, int evolutionPhases, std::vector<WorkerStandArea> standAreas,
                           brindle::Vec3 origin)
    : templateId_(std::move(templateId)),
      phases_(static_cast<std::size_t>(std::max(evolutionPhases, 0)), false),
      standAreas_(std::move(standAreas)),
      origin_(origin) {}

RoomInterior RoomInterior::ForRoom(std::string templateId, brindle::Vec3 roomSize, int evolutionPhases) {
  // Workers line up across the room, a third of the depth in from the front.
  const float halfWidth = roomSize.x * 0.5f;
  // One metre-like unit is left free at each side: a room 10 wide and 10 deep gives x from -4 to 4
  // at z = 3.5.
  WorkerStandArea area{{-halfWidth + 1.0f, 0.0f, roomSize.z * 0.35f}, {halfWidth - 1.0f, 0.0f, roomSize.z * 0.35f}};
  return RoomInterior(std::move(templateId), evolutionPhases, {area}, {});
}

// Integer division picks the stage, so level 120 gives 2. Without the cap, level 200 would give 4.
int RoomInterior::EvolutionStageForLevel(int level) { return level >= 150 ? 3 : level / 50; }

void RoomInterior::SetEvolution(int stage) {
  stage_ = stage;
  for (std::size_t i = 0; i < phases_.size(); ++i) phases_[i] = static_cast<int>(i) < stage;
}

bool RoomInterior::PhaseActive(int phase) const {
  return phase >= 0 && phase < EvolutionPhases() && phases_[static_cast<std::size_t>(phase)];
}

brindle::Vec3 RoomInterior::GetWorkerStandplace(int i, int n) const {
  if (standAreas_.empty()) return origin_;
  if (standAreas_.size() > 1) {
    // Workers beyond the last area share it: with three areas, worker 5 stands in area 2.
    const auto index = static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(standAreas_.size()) - 1));
    return origin_ + standAreas_[index].Position();
  }
  const auto& area = standAreas_.front();
  // For two workers t is 0.25 and 0.75, so between x = -4 and 4 they stand at -2 and 2. Without a
  // worker count the middle is used.
  const float t = n > 0 ? static_cast<float>(i) / static_cast<float>(n) + 0.5f / static_cast<float>(n) : 0.5f;
  return origin_ + brindle::Vec3::LerpUnclamped(area.Min, area.Max, t);
}

Occupiable& RoomInterior::RegisterSeatable(OccupationType type, brindle::Vec3 position, float scaleX) {
  // A deque keeps references to its elements valid when it grows at the end.
  Occupiable& seat = seats_.emplace_back();
  seat.Type = type;
  seat.Position = position;
  seat.ScaleX = scaleX;
  return seat;
}

// Finding a seat does not claim it; the same one is returned until an operator is registered.
Occupiable* RoomInterior::GetUnservedSeat(OccupationType type) {
  for (auto& seat : seats_)
    if (seat.Type == type && seat.Operator == nullptr) return &seat;
  return nullptr;
}

void RoomInterior::FurnishSeats(HumanBehaviors guestBehavior, brindle::Vec3 roomSize) {
  if (!seats_.empty()) return;
  // Tables for the masseuses in front of where they stand; seats along the back for strollers.
  const bool tables = guestBehavior == HumanBehaviors::Masseuse;
  if (!tables && guestBehavior != HumanBehaviors::Stroll) return;
  const OccupationType type = tables ? OccupationType::Massage : OccupationType::Seat;
  const float depth = tables ? 0.55f : 0.75f;
  for (int i = 0; i < SeatsPerRoom; ++i) {
    // Spreads the seats evenly: at width 10 they stand at x = -3, 0 and 3.
    const float x = roomSize.x * (-0.3f + 0.6f * static_cast<float>(i) / static_cast<float>(SeatsPerRoom - 1));
    RegisterSeatable(type, origin_ + brindle::Vec3{x, 0.0f, roomSize.z * depth}, i % 2 == 0 ? 1.0f : -1.0f);
  }
}

Occupiable* RoomInterior::GetAvailableSeat() {
  for (auto& seat : seats_)
    if (!seat.Reserved && seat.Active) return &seat;
  return nullptr;
}

}  // namespace lido
