#include "platform/SecuritySid.h"

#include <charconv>

namespace qel::platform {
namespace {

constexpr std::size_t kSidHeaderBytes = 8;
constexpr std::uint64_t kLargestDecimalAuthority = 0xFFFFFFFFull;
constexpr std::uint64_t kLargestAuthority = 0xFFFFFFFFFFFFull;

template <class T>
bool ParseNumber(std::string_view text, T& value, int base) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc() && end == text.data() + text.size();
}

std::optional<std::uint64_t> ParseAuthority(std::string_view text) {
  std::uint64_t value = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    if (!ParseNumber(text.substr(2), value, 16) || value > kLargestAuthority) return std::nullopt;
    return value;
  }
  if (!ParseNumber(text, value, 10) || value > kLargestDecimalAuthority) return std::nullopt;
  return value;
}

}  // namespace

TSid TSid::FromParts(std::uint64_t authority, std::span<const std::uint32_t> subAuthorities) {
  TSid sid;
  sid.fBytes.reserve(kSidHeaderBytes + 4 * subAuthorities.size());
  sid.fBytes.push_back(1);
  sid.fBytes.push_back(static_cast<std::uint8_t>(subAuthorities.size()));
  for (int shift = 40; shift >= 0; shift -= 8) sid.fBytes.push_back(static_cast<std::uint8_t>(authority >> shift));
  for (const std::uint32_t sub : subAuthorities)
    for (int shift = 0; shift < 32; shift += 8) sid.fBytes.push_back(static_cast<std::uint8_t>(sub >> shift));
  return sid;
}

TSid TSid::FromBytes(std::span<const std::uint8_t> bytes) {
  TSid sid;
  if (bytes.size() < kSidHeaderBytes) return sid;
  const std::size_t length = kSidHeaderBytes + 4 * std::size_t{bytes[1]};
  if (bytes.size() < length) return sid;
  sid.fBytes.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
  return sid;
}

std::optional<TSid> TSid::Parse(std::string_view text) {
  if (text.size() < 4 || (text[0] != 'S' && text[0] != 's') || text[1] != '-') return std::nullopt;
  std::vector<std::string_view> parts;
  std::size_t start = 2;
  while (true) {
    const std::size_t dash = text.find('-', start);
    parts.push_back(text.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start));
    if (dash == std::string_view::npos) break;
    start = dash + 1;
  }
  if (parts.size() < 2 || parts[0] != "1") return std::nullopt;
  const auto authority = ParseAuthority(parts[1]);
  if (!authority) return std::nullopt;
  std::vector<std::uint32_t> subs;
  for (std::size_t i = 2; i < parts.size(); ++i) {
    std::uint32_t sub = 0;
    if (!ParseNumber(parts[i], sub, 10)) return std::nullopt;
    subs.push_back(sub);
  }
  if (subs.size() > kMaxSubAuthorities) return std::nullopt;
  return FromParts(*authority, subs);
}

bool TSid::IsValid() const noexcept {
  return fBytes.size() >= kSidHeaderBytes && fBytes[0] == 1 && fBytes[1] <= kMaxSubAuthorities &&
         fBytes.size() == kSidHeaderBytes + 4 * std::size_t{fBytes[1]};
}

std::uint64_t TSid::Authority() const noexcept {
  if (fBytes.size() < kSidHeaderBytes) return 0;
  std::uint64_t value = 0;
  for (std::size_t i = 2; i < kSidHeaderBytes; ++i) value = (value << 8) | fBytes[i];
  return value;
}

std::size_t TSid::SubAuthorityCount() const noexcept { return fBytes.size() < kSidHeaderBytes ? 0 : fBytes[1]; }

std::uint32_t TSid::SubAuthority(std::size_t index) const noexcept {
  const std::size_t offset = kSidHeaderBytes + 4 * index;
  if (index >= SubAuthorityCount() || offset + 4 > fBytes.size()) return 0;
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | fBytes[offset + static_cast<std::size_t>(i)];
  return value;
}

std::string TSid::ToString() const {
  if (!IsValid()) return {};
  std::string text = "S-1-";
  const std::uint64_t authority = Authority();
  if (authority > kLargestDecimalAuthority) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    text += "0x";
    for (int shift = 44; shift >= 0; shift -= 4) text += kDigits[(authority >> shift) & 0xF];
  } else {
    text += std::to_string(authority);
  }
  for (std::size_t i = 0; i < SubAuthorityCount(); ++i) {
    text += '-';
    text += std::to_string(SubAuthority(i));
  }
  return text;
}

std::optional<std::uint32_t> TSid::UnixUserId() const noexcept {
  if (!IsValid() || Authority() != kUnixAuthority || SubAuthorityCount() != 2 ||
      SubAuthority(0) != kUnixUsersSubAuthority)
    return std::nullopt;
  return SubAuthority(1);
}

std::optional<std::uint32_t> TSid::UnixGroupId() const noexcept {
  if (!IsValid() || Authority() != kUnixAuthority || SubAuthorityCount() != 2 ||
      SubAuthority(0) != kUnixGroupsSubAuthority)
    return std::nullopt;
  return SubAuthority(1);
}

std::size_t TSidHash::operator()(const TSid& sid) const noexcept {
  // FNV-1a over the bytes.
  std::uint64_t hash = 1469598103934665603ull;
  for (const std::uint8_t byte : sid.Bytes()) hash = (hash ^ byte) * 1099511628211ull;
  return static_cast<std::size_t>(hash);
}

}  // namespace qel::platform
