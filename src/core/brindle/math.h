// Small value types of the logic: 2- and 3-component points, rotations and RGBA colours.
#pragma once

#include <cmath>

namespace brindle {

struct Vec2 {
  float x = 0, y = 0;
  // Compares the components exactly, with no tolerance: results that differ only by rounding are
  // unequal, and a NaN component makes a point unequal even to itself.
  friend constexpr bool operator==(const Vec2&, const Vec2&) = default;
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  float Magnitude() const { return std::sqrt(x * x + y * y); }
  // Component-wise a + (b - a) * t, t not clamped.
  static constexpr Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend constexpr bool operator==(const Vec3&, const Vec3&) = default;
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
  // t outside 0 to 1 extrapolates: from x = 0 to x = 10, t = 1.5 gives 15.
  static constexpr Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
};

struct Quaternion {
  // The default w = 1 makes a default-constructed value the identity rotation, which Identity()
  // relies on.
  float x = 0, y = 0, z = 0, w = 1;
  friend constexpr bool operator==(const Quaternion&, const Quaternion&) = default;
  static constexpr Quaternion Identity() { return {}; }
  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Normalised linear interpolation along the shorter arc; a zero-length result gives the identity.
  static Quaternion Nlerp(Quaternion a, Quaternion b, float t) {
    // q and -q describe the same rotation, so b is negated when the dot product is negative. With
    // a = (0, 0, 0, 1) and b = (0, 0, 0, -1) the sign is -1 and the result stays a for any finite
    // t, instead of passing through zero at t = 0.5.
    const float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
    Quaternion q{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
                 a.w + (sign * b.w - a.w) * t};
    const float length = std::sqrt(Dot(q, q));
    // Written as a negated comparison so that a NaN length is caught as well as zero; dividing by
    // either would spread NaN into the result.
    if (!(length > 0.0f) || !std::isfinite(length)) return Identity();
    return {q.x / length, q.y / length, q.z / length, q.w / length};
  }
};

struct Color {
  // The default is opaque black, since alpha starts at 1.
  float r = 0, g = 0, b = 0, a = 1;
  friend constexpr bool operator==(const Color&, const Color&) = default;
  // Channels are not clamped either: from 0.8 to 1.0 with t = 2 gives about 1.2.
  static constexpr Color LerpUnclamped(Color from, Color to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
  }
};

}  // namespace brindle
