#include "core/net/ResponseText.h"

#include <optional>

#include "core/Exceptions.h"
#include "core/files/TextEncoding.h"
#include "core/logging/Debug.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "regfile/Utf8.h"

namespace qel {

namespace {

TTextEncoding EncodingOfCharset(const std::string& charset) {
  if (charset.empty()) return TTextEncoding::UTF8NoBOM();
  try {
    return TTextEncoding::FromName(charset);
  } catch (const EArgumentException&) {
    TDebug::DebugLog("Unknown charset of a web answer, read as UTF-8: " + charset);
    return TTextEncoding::UTF8NoBOM();
  }
}

// The first maxLength code points; bytes that are no UTF-8 count as one each.
std::string FirstCharacters(std::string text, const std::size_t maxLength) {
  std::size_t position = 0;
  for (std::size_t count = 0; count < maxLength && position < text.size(); ++count)
    static_cast<void>(Utf8Next(text, position));
  text.resize(position);
  return text;
}

}  // namespace

std::string CharsetOfContentType(const std::string_view contentType) {
  for (std::size_t start = contentType.find(';'); start != std::string_view::npos;) {
    const std::size_t end = contentType.find(';', start + 1);
    const std::string parameter = Trim(contentType.substr(start + 1, end == std::string_view::npos ? end : end - start - 1));
    start = end;
    const std::size_t equals = parameter.find('=');
    if (equals == std::string::npos || AsciiLowerCase(Trim(parameter.substr(0, equals))) != "charset") continue;
    std::string value = Trim(parameter.substr(equals + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

std::string DecodeResponseText(std::string_view bytes, const std::string_view contentType,
                               const std::size_t maxLength) {
  std::size_t markLength = 0;
  const std::optional<TTextEncoding> marked = TTextEncoding::FromPreamble(bytes, markLength);
  const TTextEncoding encoding = marked ? *marked : EncodingOfCharset(CharsetOfContentType(contentType));
  bytes.remove_prefix(markLength);
  return FirstCharacters(encoding.GetString(bytes), maxLength);
}

}  // namespace qel
