// Records described once as a list of (name, member, rules): every reader and writer of a record
// walks its list, so a member is named in one place and read and written in the same order.
#pragma once

#include <tuple>
#include <utility>

namespace brindle {

// What a member needs beyond what its type says.
struct FieldRules {
  bool Optional = false;     // may be left out of a text that otherwise must hold every member
  bool Asset = false;        // names an asset, so never empty (each entry of a list)
  bool EmptyIsNone = false;  // an empty text is none: written as null, and null or "" read as empty
};

inline constexpr FieldRules kOptionalField{.Optional = true};
inline constexpr FieldRules kAssetField{.Asset = true};
inline constexpr FieldRules kEmptyIsNoneField{.EmptyIsNone = true};

template <class Record, class Member>
struct Field {
  using Type = Member;
  const char* Name;
  Member Record::*Pointer;
  FieldRules Rules{};

  // A derived record reaches its base's members through the same field.
  template <class R>
  Member& Of(R& record) const {
    return record.*Pointer;
  }
  template <class R>
  const Member& Of(const R& record) const {
    return record.*Pointer;
  }
};

template <class Record, class Member>
constexpr Field<Record, Member> MakeField(const char* name, Member Record::*pointer, FieldRules rules = {}) {
  return {name, pointer, rules};
}

// A record takes part by declaring `auto FieldsOf(const T*)` (a tuple of fields, in text order)
// where argument-dependent lookup finds it.
template <class T>
concept HasFields = requires { FieldsOf(static_cast<const T*>(nullptr)); };

template <HasFields T, class Fn>
void ForEachField(Fn&& fn) {
  std::apply([&](const auto&... field) { (fn(field), ...); }, FieldsOf(static_cast<const T*>(nullptr)));
}

}  // namespace brindle
