#include "core/brindle/json_util.h"

namespace brindle {

bool JsonUtil::IsValidJson(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
  const bool braced = (text.front() == '{' && text.back() == '}') || (text.front() == '[' && text.back() == ']');
  if (!braced || text.size() < 2) return false;
  try {
    ParseBounded<nlohmann::json>(text);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

namespace detail {

void CheckJsonLimits(std::string_view text, const JsonLimits& limits) {
  if (text.size() > limits.MaxBytes)
    throw JsonLimitError("a text of " + std::to_string(text.size()) + " bytes is beyond the limit of " +
                         std::to_string(limits.MaxBytes) + " bytes");
  // Brackets inside strings do not nest; a malformed text is left for the parser to report.
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limits.MaxDepth)
        throw JsonLimitError("nesting deeper than " + std::to_string(limits.MaxDepth) + " levels at byte " +
                             std::to_string(i + 1));
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
}

std::string DuplicateMemberCheck::Path(std::size_t frames) const {
  std::string path;
  for (std::size_t i = 0; i < frames && i < frames_.size(); ++i) {
    if (!frames_[i].object && brackets_) {
      path += "[" + std::to_string(frames_[i].index) + "]";
      continue;
    }
    if (!path.empty()) path += '.';
    path += frames_[i].object ? frames_[i].key : std::to_string(frames_[i].index);
  }
  return path;
}

void DuplicateMemberCheck::On(Event event, const std::string* key) {
  // A value or a nested start inside an array is that array's next element.
  if ((event == Event::Value || event == Event::ObjectStart || event == Event::ArrayStart) && !frames_.empty() &&
      !frames_.back().object)
    ++frames_.back().index;
  switch (event) {
    case Event::ObjectStart: frames_.push_back({true, {}, {}, -1}); break;
    case Event::ArrayStart: frames_.push_back({false, {}, {}, -1}); break;
    case Event::ObjectEnd:
    case Event::ArrayEnd:
      if (!frames_.empty()) frames_.pop_back();
      break;
    case Event::Key: {
      if (frames_.empty() || key == nullptr) break;
      Frame& frame = frames_.back();
      if (!frame.keys.insert(*key).second) {
        const std::string where = Path(frames_.size() - 1);
        throw JsonLimitError((where.empty() ? "" : where + ": ") + "duplicate member '" + *key + "'");
      }
      frame.key = *key;
      break;
    }
    case Event::Value: break;
  }
}

}  // namespace detail

std::string JsonUtil::SerializeErrorLine(std::string_view object, std::string_view message) {
  std::string line(object);
  line += "\n\n";
  line += message;
  line += "\n";
  return line;
}

namespace {

// The start of an outside text, cut on a character boundary, with its length when cut.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kQuoted = 240;
  if (text.size() <= kQuoted) return std::string(text);
  std::size_t cut = kQuoted;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "\u2026 (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

// The text comes from outside and may be huge, and the parser's message quotes what it last read:
// the line quotes the start of each; whoever needs the whole text keeps it elsewhere.
std::string JsonUtil::DeserializeErrorLine(std::string_view text, std::string_view failure) {
  std::string line = Quoted(text);
  line += "\n\n";
  line += Quoted(failure);
  return line;
}

}  // namespace brindle
