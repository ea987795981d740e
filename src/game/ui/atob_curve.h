// The A-to-B effect's path: a cubic Bézier segment between two points with their tangents, and where
// one flying item is, how large and how turned at a point of its flight.
#pragma once

#include <functional>
#include <optional>

#include "core/brindle/math.h"

namespace brindle {
class Random;
}

namespace lido {

enum class BodyType : int { Coins = 0, Gems = 1, Science = 2, Happiness = 3 };

// A world-space end of a flight (interface inputs are moved into the camera's world by the front-end).
struct BesierPointInput {
  brindle::Vec3 Point;
  std::optional<brindle::Vec3> Tangent;
};

struct BesierPoint {
  brindle::Vec3 Point;
  brindle::Vec3 Tangent;
};

struct BezierSegment {
  static constexpr float PROGRESS_OFFSET = 0.05f;
  BesierPoint A;
  BesierPoint B;

  // Control points A.point, A.tangent, B.tangent, B.point; t is not clamped.
  brindle::Vec3 EvaluatePosition(float t) const;
  // Looks along position(t) - position(t + PROGRESS_OFFSET), up being the world's up.
  brindle::Quaternion EvaluateRotation(float t) const;
};

// The tangent is the point plus one unit up unless the input names its own.
BesierPoint ToBesierPoint(const BesierPointInput& input);
BezierSegment CalculateSegment(const BesierPointInput& a, const BesierPointInput& b);

using Curve = std::function<float(float)>;

struct MotionData {
  float Duration = 3.0f;
  float RandomizeDuration = 0.0f;
  float StartDelay = 0.0f;
  float MaxMotionRadius = 1.0f;
  float RandomizeMotionRadius = 1.0f;
  float ScaleStart = 3.0f;
  float ScaleEnd = 1.0f;
  float StartAngleOffset = 0.0f;
  float StartRandomAngle = 360.0f;
  float RotationTargetAngle = 0.0f;
  float RandomizeRotationTarget = 0.0f;
  Curve CurveXOffset = [](float) { return 0.0f; };
  Curve CurveProgressRemap = [](float p) { return p; };
  Curve CurveFallowDirection = [](float) { return 1.0f; };
  Curve CurveRotationRemap = [](float p) { return p; };
};

// One item's random values, drawn when it starts moving.
struct ItemDraw {
  float SideOffset = 0.0f;
  float Duration = 0.0f;
  float StartAngle = 0.0f;
  float EndAngle = 0.0f;
};
ItemDraw DrawItem(const MotionData& motion, brindle::Random& random);

struct ItemPose {
  brindle::Vec3 Position;
  brindle::Quaternion Rotation;
  float RollAngle = 0.0f;    // about the forward axis, of the rotation offset
  float SideOffset = 0.0f;   // of the body holder, to the right
  float Scale = 1.0f;
};
// The pose at progress p (0..1 over the item's duration; run backwards when reverse).
ItemPose EvaluateItem(const MotionData& motion, const ItemDraw& draw, const BezierSegment& segment, float p, bool reverse);

}  // namespace lido
