// The command-line conventions both programs share: one-line usage errors and strict whole numbers.
#pragma once

#include <CLI/CLI.hpp>

#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace lido::app {

inline constexpr int UsageErrorExitCode = 2;
inline constexpr int RunErrorExitCode = 1;

inline std::string FirstLine(std::string text) {
  if (auto nl = text.find('\n'); nl != std::string::npos) text.resize(nl);
  return text;
}

// One line naming what is wrong, in place of CLI11's own multi-line report.
inline std::string DescribeParseError(const CLI::ParseError& e) {
  std::string message = FirstLine(e.what());
  if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
    const auto colon = message.find(": ");
    std::string first = colon == std::string::npos ? message : message.substr(colon + 2);
    if (auto space = first.find(' '); space != std::string::npos) first.resize(space);
    if (!first.empty() && first[0] == '-') return "unknown option '" + first + "'";
    return "unexpected argument '" + first + "'";
  }
  return message;
}

// Parses the command line (running any subcommand callbacks). Returns the exit code when the program
// is done: help or version printed (0), or a usage error written as one line "program: reason" (2).
// Failures of the callbacks themselves propagate.
inline std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, std::string_view program) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e, std::cout, std::cerr);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, std::cout, std::cerr);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e, std::cout, std::cerr);
  } catch (const CLI::ParseError& e) {
    std::cerr << program << ": " << DescribeParseError(e) << "\n";
    return UsageErrorExitCode;
  }
  return std::nullopt;
}

// CLI11 would wrap a negative number into an unsigned one: accept only plain digits within [min, max].
template <typename T>
std::string CheckWholeNumber(const std::string& text, T min, T max) {
  T value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max)
    return "'" + text + "' is not a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  return {};
}

}  // namespace lido::app
