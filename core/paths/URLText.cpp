// The static helpers of TURL that work on URL text.
#include "core/paths/Path.h"
#include "core/paths/PathForms.h"
#include "core/paths/URL.h"
#include "core/text/StringUtils.h"

namespace qel {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendEscaped(std::string& out, unsigned char byte) {
  out += '%';
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

bool IsOutsidePrintableAscii(unsigned char byte) { return byte < '!' || byte > '~'; }

// Escapes every byte outside "!".."~", every "%" and every byte of `unsafe`.
std::string Escape(std::string_view text, std::string_view unsafe) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsOutsidePrintableAscii(byte) || c == '%' || unsafe.find(c) != std::string_view::npos)
      AppendEscaped(out, byte);
    else
      out += c;
  }
  return out;
}

// Escapes the bytes of `unsafe` only; escapes already present stay.
std::string EscapeOnly(std::string_view text, std::string_view unsafe) {
  std::string out;
  for (char c : text) {
    if (unsafe.find(c) != std::string_view::npos)
      AppendEscaped(out, static_cast<unsigned char>(c));
    else
      out += c;
  }
  return out;
}

}  // namespace

std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    const int high = i + 2 < text.size() ? HexDigitValue(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
    if (high < 0 || low < 0) throw EEncodingError("Invalid percent-encoding at position " + std::to_string(i + 1));
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

bool TURL::IsURL(std::string_view url) { return paths_detail::LooksLikeURL(url, false); }

std::string TURL::StripProtocol(std::string_view url) {
  if (url.starts_with("file://") || url.starts_with("file:\\\\")) {
    std::string text(url);
    const auto isDelimiter = [](char c) { return c == '/' || c == '\\'; };
    if (text.size() >= 9 && isDelimiter(text[7]) && isDelimiter(text[8])) text.erase(5, 2);
    if (text.size() > 8 && text[8] == ':') return text.substr(7);
    // file:///path names a local path: keep its one leading "/".
    if (text.size() > 7 && text[7] == '/') return text.substr(7);
    return text.substr(5);
  }
  std::ptrdiff_t length = 0;
  const auto position = RegExPos("^([a-zA-Z][a-zA-Z]+):(\\/\\/)?", url, length);
  if (position == 1 && length > 0) return std::string(url.substr(static_cast<std::size_t>(length)));
  return std::string(url);
}

std::string TURL::StripCredentials(std::string_view urlOrPath) {
  try {
    TURL url;
    if (TryParse(urlOrPath, url)) return url.AsUrl({TURLCompareOption::IgnoreCredentials});
  } catch (const Exception&) {
    // A broken escape: fall back to the text.
  }
  return paths_detail::RemoveUserInfo(urlOrPath);
}

bool TURL::IsDefaultPort(std::string_view protocol, std::uint32_t port) {
  if (AsciiLowerCase(protocol) + ":" + std::to_string(port) == "ssh:22") return true;
  const TURL probe = Create(std::string(protocol) + "://.");
  return probe.Port != 0 && probe.Port == port;
}

std::string TURL::EncodePath(std::string_view path, std::string_view additionalUnsafe) {
  if (path.empty()) return "/";
  const std::string firstPass = Escape(path, {});
  const std::string unsafe = std::string("\"#/<>?\\^`{|}") + "!()[]'#$=," + std::string(additionalUnsafe);
  std::string joined;
  std::size_t start = 0;
  while (true) {
    const auto end = firstPass.find('/', start);
    if (start != 0) joined += '/';
    joined +=
        EscapeOnly(std::string_view(firstPass).substr(start, end == std::string::npos ? end : end - start), unsafe);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // A trailing "/" survives the split as an empty last piece.
  if (!joined.starts_with('/')) joined.insert(0, "/");
  return joined;
}

std::string TURL::EncodeAuth(std::string_view user, std::string_view additionalUnsafe) {
  return Escape(user, std::string("\"#'/:;<=>?@[\\]^`{|}") + std::string(additionalUnsafe));
}

bool TURL::LooksLikeWebDavOrHTTP(std::string_view url) {
  std::string text(url);
  if (text.starts_with('/')) {
    // A local path counts only through the WebDAV share mounted there.
    text = TPath::MappedDriveToUNC(text, false);
    if (text.empty()) return false;
  }
  TURL parsed;
  if (TryParse(text, parsed) && (parsed.Protocol == "http" || parsed.Protocol == "https")) return true;
  if (text.starts_with("\\\\") &&
      (IsRegExMatch("^\\\\\\\\([^\\\\@]+)((@SSL)|(@[0-9]{1,5})).*", text) ||
       FindTextUpper(text, "\\DavWWWRoot\\") != std::string::npos || EndsTextLocale(text, "\\DavWWWRoot")))
    return true;
  return false;
}

}  // namespace qel
