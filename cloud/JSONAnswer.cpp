/*
 * Parses service answers in two steps: a flat scan bounds the nesting, then the parser checks the
 * syntax.
 */
#include "cloud/JSONAnswer.h"

namespace qel {

bool JSONDepthWithinBound(const std::string_view text, const int maxDepth) noexcept {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With the bound of 64, the 65th open bracket ends the scan.
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

std::optional<nlohmann::json> ParseJSONAnswer(const std::string_view text) {
  if (!JSONDepthWithinBound(text)) return std::nullopt;
  // False turns exceptions off; broken text gives a discarded value instead.
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

}  // namespace qel
