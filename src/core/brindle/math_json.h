// JSON forms of the value types: points as {"x","y","z"}, colours as {"r","g","b","a"}.
#pragma once

#include <nlohmann/json.hpp>

#include "core/brindle/math.h"

namespace brindle {

// The constraint admits any nlohmann basic_json type, so one template serves both json and
// ordered_json, and keeps these overloads away from other types.
template <class J, nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<J>::value, int> = 0>
void to_json(J& j, const Vec2& v) {
  j = J{{"x", v.x}, {"y", v.y}};
}
template <class J, nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<J>::value, int> = 0>
void from_json(const J& j, Vec2& v) {
  // at() throws when a member is missing, and members are stored one by one: if y is absent, v.x
  // has already been overwritten.
  j.at("x").get_to(v.x);
  j.at("y").get_to(v.y);
}
template <class J, nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<J>::value, int> = 0>
void to_json(J& j, const Vec3& v) {
  j = J{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}
template <class J, nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<J>::value, int> = 0>
void from_json(const J& j, Vec3& v) {
  j.at("x").get_to(v.x);
  j.at("y").get_to(v.y);
  j.at("z").get_to(v.z);
}
template <class J, nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<J>::value, int> = 0>
void to_json(J& j, const Color& c) {
  // ordered_json keeps this order; plain json sorts the names to a, b, g, r.
  j = J{{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}};
}
template <class J, nlohmann::detail::enable_if_t<nlohmann::detail::is_basic_json<J>::value, int> = 0>
void from_json(const J& j, Color& c) {
  j.at("r").get_to(c.r);
  j.at("g").get_to(c.g);
  j.at("b").get_to(c.b);
  // Alpha is required too: a text without it throws rather than falling back to 1.
  j.at("a").get_to(c.a);
}

}  // namespace brindle
