#include "filters/ExpressionTexts.h"

#include <fmt/format.h>

#include "core/text/Utf8.h"

namespace qel {

std::string JsonEscaped(std::string_view value) {
  std::string escaped;
  escaped.reserve(value.size());
  for (std::size_t pos = 0; pos < value.size();) {
    const char c = value[pos];
    if (static_cast<unsigned char>(c) >= 0x80) {
      // JSON text is UTF-8, but Linux names may hold any byte. A byte outside
      // a well-formed sequence is written as the Latin-1 character of its
      // value: unlike U+FFFD, that keeps names that differ in such bytes
      // apart, and a name from a Latin-1 system reads as it was meant.
      const std::size_t start = pos;
      const char32_t decoded = Utf8Next(value, pos);
      if (IsUtf8Escape(decoded))
        escaped += fmt::format("\\u{:04x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
      else
        escaped.append(value.substr(start, pos - start));
      continue;
    }
    ++pos;
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '"': escaped += "\\\""; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      case '\t': escaped += "\\t"; break;
      case '\b': escaped += "\\b"; break;
      case '\f': escaped += "\\f"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20)
          escaped += fmt::format("\\u{:04x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
        else
          escaped += c;
    }
  }
  return escaped;
}

std::string JsonCondition(std::string_view property, std::string_view operatorName, std::string_view value) {
  return "{ \"property\": \"" + JsonEscaped(property) + "\", \"operator\": \"" + JsonEscaped(operatorName) +
         "\", \"value\": \"" + JsonEscaped(value) + "\" }";
}

std::string SearchQueryPhrase(std::string_view value) {
  std::string phrase = "\"";
  for (const char c : value) {
    if (c != '"') phrase += c;
  }
  return phrase + "\"";
}

}  // namespace qel
