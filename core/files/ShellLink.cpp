#include "core/files/ShellLink.h"

#include <array>
#include <vector>

#include "core/Exceptions.h"
#include "core/files/TextEncoding.h"
#include "core/text/StringUtils.h"
#include "core/text/Utf8.h"

namespace qel {
namespace {

constexpr std::size_t kHeaderSize = 0x4C;
// 00021401-0000-0000-C000-000000000046 as stored.
constexpr std::array<unsigned char, 16> kLinkClsid = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                      0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

constexpr std::uint32_t kHasLinkTargetIDList = 0x1;
constexpr std::uint32_t kHasLinkInfo = 0x2;
constexpr std::uint32_t kHasName = 0x4;
constexpr std::uint32_t kHasRelativePath = 0x8;
constexpr std::uint32_t kHasWorkingDir = 0x10;
constexpr std::uint32_t kHasArguments = 0x20;
constexpr std::uint32_t kHasIconLocation = 0x40;
constexpr std::uint32_t kIsUnicode = 0x80;
constexpr std::uint32_t kForceNoLinkInfo = 0x100;

constexpr std::uint32_t kEnvironmentBlockSignature = 0xA0000001;

// A bounds-checked little-endian reader.
class TReader {
 public:
  explicit TReader(std::string_view bytes) : fBytes(bytes) {}
  [[nodiscard]] bool Has(std::size_t offset, std::size_t count) const noexcept {
    return offset <= fBytes.size() && count <= fBytes.size() - offset;
  }
  [[nodiscard]] std::optional<std::uint16_t> U16(std::size_t offset) const noexcept {
    if (!Has(offset, 2)) return std::nullopt;
    return static_cast<std::uint16_t>(Byte(offset) | (Byte(offset + 1) << 8));
  }
  [[nodiscard]] std::optional<std::uint32_t> U32(std::size_t offset) const noexcept {
    if (!Has(offset, 4)) return std::nullopt;
    return static_cast<std::uint32_t>(Byte(offset)) | (static_cast<std::uint32_t>(Byte(offset + 1)) << 8) |
           (static_cast<std::uint32_t>(Byte(offset + 2)) << 16) | (static_cast<std::uint32_t>(Byte(offset + 3)) << 24);
  }
  // A NUL-terminated 8-bit string starting at offset, within limit bytes.
  [[nodiscard]] std::optional<std::string> AnsiZ(std::size_t offset, std::size_t limit) const {
    if (offset >= fBytes.size()) return std::nullopt;
    const std::size_t end = std::min(fBytes.size(), offset + std::min(limit, fBytes.size() - offset));
    const auto zero = fBytes.find('\0', offset);
    if (zero == std::string_view::npos || zero >= end) return std::nullopt;
    return Ansi(fBytes.substr(offset, zero - offset));
  }
  // A NUL-terminated UTF-16 string starting at offset, within limit bytes.
  [[nodiscard]] std::optional<std::string> UnicodeZ(std::size_t offset, std::size_t limit) const {
    std::u16string text;
    const std::size_t end = offset + std::min(limit, fBytes.size() > offset ? fBytes.size() - offset : 0);
    for (std::size_t at = offset; at + 2 <= end; at += 2) {
      const auto unit = *U16(at);
      if (unit == 0) return Utf16ToUtf8(text);
      text += static_cast<char16_t>(unit);
    }
    return std::nullopt;
  }
  [[nodiscard]] std::optional<std::string> Unicode(std::size_t offset, std::size_t characters) const {
    if (characters > (fBytes.size() / 2) || !Has(offset, characters * 2)) return std::nullopt;
    std::u16string text;
    text.reserve(characters);
    for (std::size_t i = 0; i < characters; ++i) text += static_cast<char16_t>(*U16(offset + 2 * i));
    return Utf16ToUtf8(text);
  }
  [[nodiscard]] std::optional<std::string> AnsiCounted(std::size_t offset, std::size_t count) const {
    if (!Has(offset, count)) return std::nullopt;
    return Ansi(fBytes.substr(offset, count));
  }
  [[nodiscard]] std::size_t Size() const noexcept { return fBytes.size(); }

 private:
  [[nodiscard]] unsigned Byte(std::size_t offset) const noexcept { return static_cast<unsigned char>(fBytes[offset]); }
  static std::string Ansi(std::string_view bytes) {
    static const TTextEncoding kWindows1252 = TTextEncoding::FromCodePage(1252);
    return kWindows1252.GetString(bytes);
  }
  std::string_view fBytes;
};

// Reads the LinkInfo structure at offset; false when it does not fit.
bool ReadLinkInfo(const TReader& reader, std::size_t start, TShellLinkInfo& info, std::size_t& size) {
  const auto linkInfoSize = reader.U32(start);
  const auto headerSize = reader.U32(start + 4);
  const auto flags = reader.U32(start + 8);
  if (!linkInfoSize || !headerSize || !flags || *linkInfoSize < 0x1C || !reader.Has(start, *linkInfoSize) ||
      *headerSize < 0x1C || *headerSize > *linkInfoSize)
    return false;
  size = *linkInfoSize;
  const std::size_t limit = *linkInfoSize;
  const auto localBasePathOffset = *reader.U32(start + 16);
  const auto networkOffset = *reader.U32(start + 20);
  const auto suffixOffset = *reader.U32(start + 24);
  std::uint32_t localBasePathOffsetUnicode = 0;
  std::uint32_t suffixOffsetUnicode = 0;
  if (*headerSize >= 0x24) {
    localBasePathOffsetUnicode = *reader.U32(start + 28);
    suffixOffsetUnicode = *reader.U32(start + 32);
  }
  const auto inside = [&](std::uint32_t offset) { return offset != 0 && offset < limit; };
  const auto ansiAt = [&](std::uint32_t offset) -> std::optional<std::string> {
    if (!inside(offset)) return std::nullopt;
    return reader.AnsiZ(start + offset, limit - offset);
  };
  const auto unicodeAt = [&](std::uint32_t offset) -> std::optional<std::string> {
    if (!inside(offset)) return std::nullopt;
    return reader.UnicodeZ(start + offset, limit - offset);
  };
  if (*flags & 0x1) {
    if (auto text = unicodeAt(localBasePathOffsetUnicode))
      info.LocalBasePath = *text;
    else if (auto ansi = ansiAt(localBasePathOffset))
      info.LocalBasePath = *ansi;
  }
  if (auto text = unicodeAt(suffixOffsetUnicode))
    info.CommonPathSuffix = *text;
  else if (auto ansi = ansiAt(suffixOffset))
    info.CommonPathSuffix = *ansi;
  if ((*flags & 0x2) && inside(networkOffset)) {
    // CommonNetworkRelativeLink.
    const std::size_t network = start + networkOffset;
    const std::size_t available = limit - networkOffset;
    const auto networkSize = reader.U32(network);
    const auto netNameOffset = reader.U32(network + 8);
    const auto deviceNameOffset = reader.U32(network + 12);
    if (networkSize && netNameOffset && deviceNameOffset && *networkSize >= 0x14 && *networkSize <= available) {
      const std::size_t networkLimit = *networkSize;
      const auto networkAnsi = [&](std::uint32_t offset) -> std::optional<std::string> {
        if (offset == 0 || offset >= networkLimit) return std::nullopt;
        return reader.AnsiZ(network + offset, networkLimit - offset);
      };
      const auto networkUnicode = [&](std::uint32_t offset) -> std::optional<std::string> {
        if (offset == 0 || offset >= networkLimit) return std::nullopt;
        return reader.UnicodeZ(network + offset, networkLimit - offset);
      };
      std::uint32_t netNameUnicode = 0;
      std::uint32_t deviceNameUnicode = 0;
      if (*netNameOffset > 0x14 && networkLimit >= 0x1C) {
        netNameUnicode = *reader.U32(network + 20);
        deviceNameUnicode = *reader.U32(network + 24);
      }
      if (auto text = networkUnicode(netNameUnicode))
        info.NetName = *text;
      else if (auto ansi = networkAnsi(*netNameOffset))
        info.NetName = *ansi;
      if (auto text = networkUnicode(deviceNameUnicode))
        info.DeviceName = *text;
      else if (auto ansi = networkAnsi(*deviceNameOffset))
        info.DeviceName = *ansi;
    }
  }
  return true;
}

std::string TrimAtNul(std::string text) {
  if (const auto zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  return text;
}

}  // namespace

std::string TShellLinkInfo::Target() const {
  if (!LocalBasePath.empty()) {
    if (CommonPathSuffix.empty()) return LocalBasePath;
    if (LocalBasePath.ends_with('\\')) return LocalBasePath + CommonPathSuffix;
    return LocalBasePath + "\\" + CommonPathSuffix;
  }
  if (!NetName.empty()) {
    if (CommonPathSuffix.empty()) return NetName;
    return NetName + "\\" + CommonPathSuffix;
  }
  return EnvironmentTarget;
}

bool IsShellLinkData(std::string_view bytes) noexcept {
  if (bytes.size() < kHeaderSize) return false;
  const TReader reader(bytes);
  if (reader.U32(0) != kHeaderSize) return false;
  for (std::size_t i = 0; i < kLinkClsid.size(); ++i)
    if (static_cast<unsigned char>(bytes[4 + i]) != kLinkClsid[i]) return false;
  return true;
}

std::optional<TShellLinkInfo> ParseShellLink(std::string_view bytes) {
  if (!IsShellLinkData(bytes)) return std::nullopt;
  const TReader reader(bytes);
  TShellLinkInfo info;
  info.LinkFlags = *reader.U32(0x14);
  info.FileAttributes = *reader.U32(0x18);
  info.ShowCommand = *reader.U32(0x3C);
  std::size_t position = kHeaderSize;

  if (info.LinkFlags & kHasLinkTargetIDList) {
    const auto idListSize = reader.U16(position);
    if (!idListSize || !reader.Has(position + 2, *idListSize)) return std::nullopt;
    position += 2 + *idListSize;
  }
  if ((info.LinkFlags & kHasLinkInfo) && !(info.LinkFlags & kForceNoLinkInfo)) {
    std::size_t size = 0;
    if (!ReadLinkInfo(reader, position, info, size)) return std::nullopt;
    position += size;
  } else if (info.LinkFlags & kHasLinkInfo) {
    // Present but to be ignored: skip it by its size.
    const auto size = reader.U32(position);
    if (!size || !reader.Has(position, *size)) return std::nullopt;
    position += *size;
  }

  const bool unicode = (info.LinkFlags & kIsUnicode) != 0;
  for (const auto& [flag, field] : {std::pair{kHasName, &info.Name}, std::pair{kHasRelativePath, &info.RelativePath},
                                    std::pair{kHasWorkingDir, &info.WorkingDir},
                                    std::pair{kHasArguments, &info.Arguments},
                                    std::pair{kHasIconLocation, &info.IconLocation}}) {
    if (!(info.LinkFlags & flag)) continue;
    const auto count = reader.U16(position);
    if (!count) return std::nullopt;
    position += 2;
    const std::size_t length = unicode ? std::size_t{*count} * 2 : *count;
    auto text = unicode ? reader.Unicode(position, *count) : reader.AnsiCounted(position, *count);
    if (!text) return std::nullopt;
    *field = std::move(*text);
    position += length;
  }

  // Extra data blocks, until the terminal block (size below 4).
  for (int blocks = 0; blocks < 256; ++blocks) {
    const auto blockSize = reader.U32(position);
    if (!blockSize || *blockSize < 8 || !reader.Has(position, *blockSize)) break;
    const auto signature = *reader.U32(position + 4);
    if (signature == kEnvironmentBlockSignature && *blockSize >= 0x314) {
      auto unicodeTarget = reader.UnicodeZ(position + 8 + 260, 520);
      auto ansiTarget = reader.AnsiZ(position + 8, 260);
      if (unicodeTarget && !unicodeTarget->empty())
        info.EnvironmentTarget = TrimAtNul(*unicodeTarget);
      else if (ansiTarget)
        info.EnvironmentTarget = TrimAtNul(*ansiTarget);
    }
    position += *blockSize;
  }
  return info;
}

// --- Desktop entries ---------------------------------------------------------------

namespace {

// The escapes of a desktop entry's string values.
std::string EscapeValue(std::string_view text) {
  std::string result;
  for (const char c : text) {
    switch (c) {
      case '\\': result += "\\\\"; break;
      case '\n': result += "\\n"; break;
      case '\t': result += "\\t"; break;
      case '\r': result += "\\r"; break;
      default: result += c;
    }
  }
  return result;
}

std::string UnescapeValue(std::string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      result += text[i];
      continue;
    }
    switch (text[++i]) {
      case 's': result += ' '; break;
      case 'n': result += '\n'; break;
      case 't': result += '\t'; break;
      case 'r': result += '\r'; break;
      case '\\': result += '\\'; break;
      default:
        result += '\\';
        result += text[i];
    }
  }
  return result;
}

// One Exec argument: quoted when it holds reserved characters, with the
// characters that stay special inside quotes escaped; "%" doubled.
std::string QuoteExecArgument(std::string_view argument) {
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string escaped;
  bool quote = argument.empty();
  for (const char c : argument) {
    if (kReserved.find(c) != std::string_view::npos) quote = true;
    if (c == '"' || c == '`' || c == '$' || c == '\\') escaped += '\\';
    if (c == '%') escaped += '%';
    escaped += c;
  }
  if (!quote) return escaped;
  return "\"" + escaped + "\"";
}

std::string EscapePercent(std::string_view text) {
  std::string result;
  for (const char c : text) {
    if (c == '%') result += '%';
    result += c;
  }
  return result;
}

// The first argument of an Exec value (after the value escapes were undone).
std::string FirstExecArgument(std::string_view exec) {
  std::size_t i = 0;
  while (i < exec.size() && (exec[i] == ' ' || exec[i] == '\t')) ++i;
  std::string argument;
  if (i < exec.size() && exec[i] == '"') {
    for (++i; i < exec.size() && exec[i] != '"'; ++i) {
      if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
      argument += exec[i];
    }
    return argument;
  }
  for (; i < exec.size() && exec[i] != ' ' && exec[i] != '\t'; ++i) argument += exec[i];
  return argument;
}

struct TDesktopGroup {
  std::string Type;
  std::string Url;
  std::string Exec;
};

// The [Desktop Entry] group's keys (no locale variants).
template <class F>
void ForEachMainEntry(std::string_view text, F&& action) {
  bool inMain = false;
  std::size_t start = 0;
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with('[')) {
      inMain = line == "[Desktop Entry]";
    } else if (inMain && !line.starts_with('#')) {
      if (const auto equals = line.find('='); equals != std::string_view::npos) {
        std::string_view key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
        std::string_view value = line.substr(equals + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        action(key, value, start, end);
      }
    }
    if (end == text.size()) break;
    start = end + 1;
  }
}


}  // namespace

std::string PathToFileUrl(std::string_view path) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                       byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';
    if (plain) {
      url += c;
    } else {
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 0xF];
    }
  }
  return url;
}

std::string FileUrlToPath(std::string_view url) {
  constexpr std::string_view kScheme = "file://";
  if (url.size() < kScheme.size()) return {};
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kScheme[i]) return {};
  }
  std::string_view rest = url.substr(kScheme.size());
  const auto slash = rest.find('/');
  if (slash == std::string_view::npos) return {};
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && host != "localhost") return {};
  rest.remove_prefix(slash);
  std::string path;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size() && HexDigitValue(rest[i + 1]) >= 0 && HexDigitValue(rest[i + 2]) >= 0) {
      path += static_cast<char>(HexDigitValue(rest[i + 1]) * 16 + HexDigitValue(rest[i + 2]));
      i += 2;
    } else {
      path += rest[i];
    }
  }
  return path;
}

std::string MakeDesktopEntry(const TDesktopEntryLink& link) {
  std::string text = "[Desktop Entry]\nVersion=1.0\n";
  const bool application = !link.Arguments.empty();
  text += application ? "Type=Application\n" : "Type=Link\n";
  text += "Name=" + EscapeValue(link.Name) + "\n";
  if (application) {
    text += "Exec=" + EscapeValue(QuoteExecArgument(link.Target) + " " + EscapePercent(link.Arguments)) + "\n";
    if (!link.WorkingDir.empty()) text += "Path=" + EscapeValue(link.WorkingDir) + "\n";
  } else {
    const bool url = link.Target.find("://") != std::string::npos;
    text += "URL=" + EscapeValue(url ? link.Target : PathToFileUrl(link.Target)) + "\n";
  }
  if (!link.Description.empty()) text += "Comment=" + EscapeValue(link.Description) + "\n";
  if (!link.Icon.empty()) text += "Icon=" + EscapeValue(link.Icon) + "\n";
  return text;
}

std::string ParseDesktopEntryTarget(std::string_view text) {
  TDesktopGroup group;
  ForEachMainEntry(text, [&](std::string_view key, std::string_view value, std::size_t, std::size_t) {
    if (key == "Type") group.Type = UnescapeValue(value);
    if (key == "URL") group.Url = UnescapeValue(value);
    if (key == "Exec") group.Exec = UnescapeValue(value);
  });
  if (group.Type == "Link") {
    if (const std::string path = FileUrlToPath(group.Url); !path.empty()) return path;
    return group.Url;
  }
  if (group.Type == "Application") return FirstExecArgument(group.Exec);
  return {};
}

std::string DesktopEntryRunAsAdministrator(std::string_view text) {
  std::string type;
  std::optional<std::pair<std::size_t, std::size_t>> execLine;
  std::string exec;
  ForEachMainEntry(text, [&](std::string_view key, std::string_view value, std::size_t start, std::size_t end) {
    if (key == "Type") type = UnescapeValue(value);
    if (key == "Exec") {
      execLine = std::pair{start, end};
      exec = std::string(value);
    }
  });
  if (type != "Application" || !execLine || exec.starts_with("pkexec ")) return std::string(text);
  std::string result(text.substr(0, execLine->first));
  result += "Exec=pkexec " + exec;
  if (execLine->second > execLine->first && text[execLine->second - 1] == '\r') result += '\r';
  result += text.substr(execLine->second);
  return result;
}

}  // namespace qel
