/*
 * Paints each person as a few filled rectangles, placed by mapping their position in the room's
 * space onto the room's box on screen. DrawRoom goes through a room's seats, workers, experts and
 * guests and leaves the figures to DrawPerson, which picks pose and colours from the person's
 * animations and look. Both only read the game. ShakeOffset is separate and is the one that
 * changes this object: it keeps the shaker tied to the current scene and remembers the latest
 * time.
 */
#include "app/desktop/people_view.h"

#include "app/desktop/widgets.h"

#include <algorithm>
#include <cmath>

#include "game/entities/human.h"
#include "game/scene/game_scene.h"
#include "game/structures/room.h"
#include "game/structures/room_interior.h"
#include "game/structures/work_handler.h"

namespace lido::app {

namespace {

constexpr Rgba VestColour{236, 120, 40, 255};
constexpr Rgba ExpertColour{150, 90, 210, 255};
constexpr Rgba SparkleColour{255, 226, 90, 255};
constexpr Rgba SackColour{214, 170, 60, 255};
constexpr Rgba SeatColour{120, 84, 60, 255};
constexpr Rgba EyesColour{30, 30, 40, 255};


}  // namespace

float PeopleView::ShakeOffset(GameScene& scene, double now) {
  // Stored first, because the clock handed to the shaker reads now_ through this object; the view
  // must therefore stay at its address while the shaker can call it.
  now_ = now;
  // Follows again only when the scene's address changes, not on each frame.
  if (followed_ != &scene) {
    shaker_.Follow(scene.Presentation(), [this] { return now_; });
    followed_ = &scene;
  }
  return ShakePixels * shaker_.Offset(now);
}

// Later figures cover earlier ones, so guests end up in front of experts and experts in front of
// workers. A handler may be null or have no worker, and hidden guests are skipped.
void PeopleView::DrawRoom(const Room& room, Box box, double now, Canvas& canvas) const {
  if (room.IsEmptyFloor()) return;
  // Seats first, so whoever sits is drawn on them.
  if (const RoomInterior* interior = room.Interior()) {
    const brindle::Vec3 size = room.RoomSize();
    for (const Occupiable& seat : interior->Seats()) {
      // Seat positions are relative to the room's centre: with a size of 8, x = 2 gives (2 + 4) /
      // 8 = 0.75 of the box's width.
      const float u = (seat.Position.x + size.x * 0.5f) / size.x;
      const float x = box.x + std::clamp(u, 0.0f, 1.0f) * box.w;
      const float w = box.h * (seat.Type == OccupationType::Massage ? 0.5f : 0.22f);
      canvas.Fill({x - w * 0.5f, box.y + box.h - 22.0f, w, 5.0f}, SeatColour);
    }
  }
  for (const auto& handler : room.WorkHandlers())
    if (const Human* worker = handler ? handler->Worker() : nullptr) DrawPerson(*worker, room, box, now, canvas);
  for (const auto& expert : room.HumanExperts()) DrawPerson(*expert, room, box, now, canvas);
  for (const auto& guest : room.Guests())
    if (!guest->IsHidden()) DrawPerson(*guest, room, box, now, canvas);
}

void PeopleView::DrawPerson(const Human& human, const Room& room, Box box, double now, Canvas& canvas) const {
  const brindle::Vec3 size = room.RoomSize();
  const brindle::Vec3 local = human.Position() - room.Position();
  // Non-finite positions and sizes that are not above zero draw nothing, as the divisions below
  // need real sizes. The negated comparisons also catch NaN.
  if (!std::isfinite(local.x) || !std::isfinite(local.z) || !(size.x > 0.0f) || !(size.z > 0.0f)) return;
  const float u = std::clamp((local.x + size.x * 0.5f) / size.x, 0.02f, 0.98f);
  const float depth = std::clamp(local.z / size.z, 0.0f, 1.0f);
  const float h = box.h * 0.42f;
  const float w = h * 0.36f;
  const float x = box.x + u * box.w;
  // Greater depth lifts the feet to suggest distance: in a box 100 high they stand 14 pixels above
  // the bottom at depth 0 and 32 at depth 1.
  float feet = box.y + box.h - 14.0f - depth * box.h * 0.18f;
  const CharacterAnimations& anim = human.Animations();
  // Working people bob; walkers step.
  const double t = now * (anim.GetBool("Working") ? 6.0 : 9.0) + static_cast<double>(u) * 17.0;
  if (anim.GetBool("Working") || anim.GetFloat("Speed") > 0.1f)
    feet -= static_cast<float>(std::abs(std::sin(t))) * 2.0f;

  const HumanLook& look = human.Look();
  const bool expert = human.Type() == HumanTypes::Expert;
  Rgba top = expert ? ExpertColour : widgets::Opaque(look.TopColor);
  // A top colour with zero alpha counts as unset, and the vest stands in for it.
  if (!expert && look.TopColor.A == 0) top = VestColour;
  const Rgba legs = expert ? Rgba{60, 50, 90, 255} : widgets::Opaque(look.LegsColor);
  const Rgba skin = expert ? Rgba{236, 200, 170, 255} : widgets::Opaque(look.Skin);
  const Rgba hair = expert ? Rgba{70, 50, 40, 255} : widgets::Opaque(look.Hair);

  // The body takes three quarters of the length and the head the rest, side by side. Returning
  // here leaves out eyes, sack and sparkle.
  if (anim.GetBool("Laying")) {
    canvas.Fill({x - h * 0.5f, feet - w - 20.0f + h * 0.3f, h * 0.75f, w * 0.8f}, top);
    canvas.Fill({x + h * 0.25f, feet - w - 20.0f + h * 0.3f, h * 0.25f, w * 0.8f}, skin);
    return;
  }
  const bool sitting = anim.GetBool("Sitting");
  // Body, head and eyes are all measured from the top of the legs, so shorter legs lower the whole
  // figure: at h = 40 by 8 pixels.
  const float legH = sitting ? h * 0.15f : h * 0.35f;
  canvas.Fill({x - w * 0.5f, feet - legH, w, legH}, legs);
  const float bodyTop = feet - legH - h * 0.4f;
  canvas.Fill({x - w * 0.5f, bodyTop, w, h * 0.4f}, top);
  const float headH = h * 0.25f;
  canvas.Fill({x - w * 0.4f, bodyTop - headH, w * 0.8f, headH}, skin);
  canvas.Fill({x - w * 0.45f, bodyTop - headH - 2.0f, w * 0.9f, 3.0f + (look.Female ? 2.0f : 0.0f)}, hair);
  const float eyeX = human.Looking() == Facing::Right ? x + w * 0.1f : x - w * 0.3f;
  canvas.Fill({eyeX, bodyTop - headH * 0.55f, 2.0f, 2.0f}, EyesColour);
  if (human.ShowsSack()) canvas.Fill({x + w * 0.5f, bodyTop + h * 0.15f, w * 0.6f, w * 0.6f}, SackColour);
  if (expert || human.HasSparkle()) canvas.Outline({x - w * 0.6f, bodyTop - headH - 3.0f, w * 1.2f, feet - bodyTop + headH + 3.0f}, SparkleColour);
}

}  // namespace lido::app
