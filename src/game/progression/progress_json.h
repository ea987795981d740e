// Exact text form of saved records: shortest round-trip numbers, compact or indented output,
// and member readers that name the path of what is wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/brindle/date_time.h"

namespace lido {

using ProgressJsonValue = nlohmann::ordered_json;

class ProgressJson {
 public:
  // Shortest digits that read back to the same double; plain notation for magnitudes from 1e-6 up to
  // 1e21 with ".0" on whole values ("100.0", "0.1"), exponent form outside ("1e+21", "5e-324").
  // Throws std::domain_error on NaN or infinity.
  static std::string FormatNumber(double value);
  // FormatNumber's text appended to out, built without a string of its own.
  static void AppendNumber(std::string& out, double value);
  // What FormatNumber(FloatAsStoredDouble(value)) prints, appended to out. Throws std::domain_error
  // on NaN or infinity.
  static void AppendFloat(std::string& out, float value);
  // The double closest to the float's shortest decimal, so that FormatNumber prints the float's
  // own shortest digits (0.1f as "0.1", not "0.10000000149011612").
  static double FloatAsStoredDouble(float value);
  // Compact (indent < 0) or indented text; numbers through FormatNumber.
  static std::string Dump(const ProgressJsonValue& value, int indent = -1);
};

// A read failure: "Path.To.Member: what is wrong".
class ProgressReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the members of one JSON object. Missing members and members holding null keep the value
// they had; members the reader never asks for are ignored.
class ProgressReader {
 public:
  // Throws when value is not an object. With keepUnreadableDates a date-time that cannot be read
  // logs an error and keeps its value instead of failing the whole record.
  ProgressReader(const ProgressJsonValue& value, std::string path, bool keepUnreadableDates = false);

  bool KeepsUnreadableDates() const { return keepUnreadableDates_; }

  const std::string& Path() const { return path_; }
  std::string PathOf(std::string_view member) const;
  // The member, or none when it is missing or null.
  const ProgressJsonValue* Find(std::string_view member) const;

  void Read(std::string_view member, int& out) const;
  void Read(std::string_view member, double& out) const;
  void Read(std::string_view member, float& out) const;
  void Read(std::string_view member, bool& out) const;
  void Read(std::string_view member, std::string& out) const;
  void Read(std::string_view member, brindle::DateTime& out) const;
  // null reads as none here.
  void Read(std::string_view member, std::optional<std::string>& out) const;

  [[noreturn]] static void Fail(const std::string& path, const std::string& what);
  static std::string Describe(const ProgressJsonValue& value);

  static int ToInt(const ProgressJsonValue& value, const std::string& path);
  static double ToDouble(const ProgressJsonValue& value, const std::string& path);
  static float ToFloat(const ProgressJsonValue& value, const std::string& path);
  static std::string ToString(const ProgressJsonValue& value, const std::string& path);
  // A decimal map key as an int.
  static int KeyToInt(const std::string& key, const std::string& path);

 private:
  const ProgressJsonValue& value_;
  std::string path_;
  bool keepUnreadableDates_;
};

}  // namespace lido
