#include "core/brindle/json_util.h"

namespace brindle {

bool JsonUtil::IsValidJson(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
  const bool braced = (text.front() == '{' && text.back() == '}') || (text.front() == '[' && text.back() == ']');
  return braced && text.size() >= 2 && nlohmann::json::accept(text);
}

std::string JsonUtil::SerializeErrorLine(std::string_view object, std::string_view message) {
  std::string line(object);
  line += "\n\n";
  line += message;
  line += "\n";
  return line;
}

std::string JsonUtil::DeserializeErrorLine(std::string_view text, std::string_view failure) {
  std::string line(text);
  line += "\n\n";
  line += failure;
  return line;
}

}  // namespace brindle
