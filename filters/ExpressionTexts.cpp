#include "filters/ExpressionTexts.h"

#include <fmt/format.h>

namespace qel {

std::string JsonEscaped(std::string_view value) {
  std::string escaped;
  escaped.reserve(value.size());
  for (const char c : value) {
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
