#include "core/files/ReparseData.h"

#include "core/files/File.h"
#include "core/text/Utf8.h"
#include "core/text/TextCompare.h"

namespace qel {
namespace {

std::uint16_t Read16(std::string_view bytes, std::size_t offset) noexcept {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                    (static_cast<unsigned char>(bytes[offset + 1]) << 8));
}

std::uint32_t Read32(std::string_view bytes, std::size_t offset) noexcept {
  return static_cast<std::uint32_t>(Read16(bytes, offset)) | (static_cast<std::uint32_t>(Read16(bytes, offset + 2)) << 16);
}

// UTF-16LE text of length bytes at offset inside buffer; nullopt when it
// does not fit or has an odd length.
std::optional<std::string> ReadName(std::string_view buffer, std::size_t offset, std::size_t length) {
  if (length % 2 != 0 || offset > buffer.size() || length > buffer.size() - offset) return std::nullopt;
  std::u16string text;
  text.reserve(length / 2);
  for (std::size_t i = 0; i < length; i += 2) text += static_cast<char16_t>(Read16(buffer, offset + i));
  return Utf16ToUtf8(text);
}

}  // namespace

std::optional<TReparseData> ParseReparseData(std::string_view bytes) {
  constexpr std::size_t kHeader = 8;
  if (bytes.size() < kHeader) return std::nullopt;
  TReparseData data;
  data.Tag = Read32(bytes, 0);
  data.DataLength = Read16(bytes, 4);
  if (data.DataLength > bytes.size() - kHeader) return std::nullopt;
  const std::string_view body = bytes.substr(kHeader, data.DataLength);

  const bool symbolicLink = data.Tag == IO_REPARSE_TAG_SYMLINK;
  const bool microsoft = TFile::IsMicrosoftReparseTag(data.Tag);
  if (!symbolicLink && !microsoft) return data;

  const std::size_t fixed = symbolicLink ? 12 : 8;
  if (body.size() < fixed) {
    if (symbolicLink) return std::nullopt;
    return data;  // another Microsoft layout, without names
  }
  const std::size_t substituteOffset = Read16(body, 0);
  const std::size_t substituteLength = Read16(body, 2);
  const std::size_t printOffset = Read16(body, 4);
  const std::size_t printLength = Read16(body, 6);
  if (symbolicLink) data.Flags = Read32(body, 8);
  const std::string_view pathBuffer = body.substr(fixed);
  auto substitute = ReadName(pathBuffer, substituteOffset, substituteLength);
  auto print = ReadName(pathBuffer, printOffset, printLength);
  if (!substitute || !print) {
    if (symbolicLink || data.Tag == IO_REPARSE_TAG_MOUNT_POINT) return std::nullopt;
    return data;
  }
  data.HasNames = true;
  data.SubstituteName = std::move(*substitute);
  data.PrintName = std::move(*print);
  return data;
}

std::string ReparseTargetOf(const TReparseData& data) {
  if (!data.HasNames) return {};
  const bool link = data.Tag == IO_REPARSE_TAG_SYMLINK ||
                    (TFile::IsMicrosoftReparseTag(data.Tag) && data.Tag != IO_REPARSE_TAG_DEDUP);
  if (!link) return {};
  return data.SubstituteName;
}

std::string CleanReparseTarget(std::string_view rawTarget) {
  constexpr std::string_view kGlobal = "\\??\\Global\\";
  constexpr std::string_view kPrefix = "\\??\\";
  std::string_view rest = rawTarget;
  if (rest.size() >= kGlobal.size() && SameTextAscii(rest.substr(0, kGlobal.size()), kGlobal))
    rest.remove_prefix(kGlobal.size());
  std::string result;
  result.reserve(rest.size());
  for (std::size_t i = 0; i < rest.size();) {
    if (rest.size() - i >= kPrefix.size() && rest.compare(i, kPrefix.size(), kPrefix) == 0) {
      i += kPrefix.size();
      continue;
    }
    result += rest[i++];
  }
  return result;
}

std::string ToAdministrativeShare(std::string_view target, std::string_view server) {
  if (target.starts_with("\\\\") || server.empty()) return std::string(target);
  const bool drive = target.size() >= 2 && target[1] == ':' &&
                     ((target[0] >= 'A' && target[0] <= 'Z') || (target[0] >= 'a' && target[0] <= 'z'));
  if (!drive) return std::string(target);
  std::string result = "\\\\";
  result += server;
  result += '\\';
  result += target[0];
  result += '$';
  std::string_view rest = target.substr(2);
  if (!rest.empty() && !rest.starts_with('\\')) result += '\\';
  result += rest;
  return result;
}

}  // namespace qel
