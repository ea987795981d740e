#include "game/ui/atob_curve.h"

#include <cmath>

#include "core/brindle/random.h"

namespace lido {

namespace {

using brindle::Quaternion;
using brindle::Vec3;

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return Vec3::LerpUnclamped(a, b, t); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

Vec3 Normalised(Vec3 v) {
  const float m = v.Magnitude();
  return m > 1e-6f ? v * (1.0f / m) : Vec3{};
}

// The rotation whose forward axis is `forward` and whose up leans towards the world's up.
Quaternion LookRotation(Vec3 forward) {
  const Vec3 f = Normalised(forward);
  if (f == Vec3{}) return Quaternion::Identity();
  Vec3 r = Normalised(Cross(Vec3{0.0f, 1.0f, 0.0f}, f));
  if (r == Vec3{}) r = {1.0f, 0.0f, 0.0f};  // looking straight up or down
  const Vec3 u = Cross(f, r);
  const float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q;
}

}  // namespace

Vec3 BezierSegment::EvaluatePosition(float t) const {
  const Vec3 ab = Lerp(A.Point, A.Tangent, t);
  const Vec3 bc = Lerp(A.Tangent, B.Tangent, t);
  const Vec3 cd = Lerp(B.Tangent, B.Point, t);
  return Lerp(Lerp(ab, bc, t), Lerp(bc, cd, t), t);
}

Quaternion BezierSegment::EvaluateRotation(float t) const {
  return LookRotation(EvaluatePosition(t) - EvaluatePosition(t + PROGRESS_OFFSET));
}

BesierPoint ToBesierPoint(const BesierPointInput& input) {
  return {input.Point, input.Tangent ? *input.Tangent : input.Point + Vec3{0.0f, 1.0f, 0.0f}};
}

BezierSegment CalculateSegment(const BesierPointInput& a, const BesierPointInput& b) {
  return {ToBesierPoint(a), ToBesierPoint(b)};
}

ItemDraw DrawItem(const MotionData& m, brindle::Random& random) {
  ItemDraw d;
  d.SideOffset = m.MaxMotionRadius - random.Range(0.0f, m.MaxMotionRadius * m.RandomizeMotionRadius);
  d.Duration = m.Duration - random.Range(0.0f, m.Duration * m.RandomizeDuration);
  d.StartAngle = random.Range(0.0f, m.StartRandomAngle) + m.StartAngleOffset;
  d.EndAngle = d.StartAngle + (m.RotationTargetAngle - random.Range(0.0f, m.RotationTargetAngle * m.RandomizeRotationTarget));
  return d;
}

ItemPose EvaluateItem(const MotionData& m, const ItemDraw& d, const BezierSegment& segment, float p, bool reverse) {
  if (reverse) p = 1.0f - p;
  const float q = m.CurveProgressRemap(p);
  ItemPose pose;
  pose.RollAngle = Lerp(d.StartAngle, d.EndAngle, m.CurveRotationRemap(p));
  pose.SideOffset = m.CurveXOffset(p) * d.SideOffset;
  pose.Scale = Lerp(m.ScaleStart, m.ScaleEnd, q);
  pose.Position = segment.EvaluatePosition(q);
  pose.Rotation = Quaternion::Nlerp(segment.EvaluateRotation(0.0f), segment.EvaluateRotation(q), m.CurveFallowDirection(q));
  return pose;
}

}  // namespace lido
