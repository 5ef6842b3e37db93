#include "core/logging/SecretMask.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <shared_mutex>


namespace qel {
namespace {

std::shared_mutex gSecretsLock;
std::vector<std::string> gSecrets;
std::vector<std::string> gSecretSwitches;  // lower case

constexpr std::array<std::string_view, 7> kSecretWords{"password", "passwd", "pwd", "secret",
                                                       "token", "apikey", "passphrase"};

std::string Lower(std::string_view text) {
  std::string result(text);
  for (auto& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

bool IsSwitchStart(std::string_view text, std::size_t at) {
  return text[at] == '/' || text[at] == '-';
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool MentionsSecretSwitch(const std::string& lowerText) {
  const auto found = [&](std::string_view word) { return lowerText.find(word) != std::string::npos; };
  if (std::ranges::any_of(kSecretWords, found)) return true;
  std::shared_lock lock(gSecretsLock);
  return std::ranges::any_of(gSecretSwitches, found);
}

// Masks "<switch><separator><value>" where the switch name is a secret one.
std::string MaskSecretSwitches(std::string text) {
  if (!MentionsSecretSwitch(Lower(text))) return text;
  std::string result;
  std::size_t i = 0;
  while (i < text.size()) {
    const bool atWordStart = i == 0 || std::isspace(static_cast<unsigned char>(text[i - 1]));
    if (!atWordStart || !IsSwitchStart(text, i)) {
      result += text[i++];
      continue;
    }
    std::size_t nameStart = i;
    while (nameStart < text.size() && IsSwitchStart(text, nameStart) && nameStart - i < 2) ++nameStart;
    std::size_t nameEnd = nameStart;
    while (nameEnd < text.size() && IsNameChar(text[nameEnd])) ++nameEnd;
    const auto name = std::string_view(text).substr(nameStart, nameEnd - nameStart);
    if (name.empty() || !IsSecretSwitchName(name)) {
      result.append(text, i, nameEnd - i);
      i = std::max(nameEnd, i + 1);
      continue;
    }
    std::size_t valueStart = nameEnd;
    while (valueStart < text.size() &&
           (text[valueStart] == '=' || text[valueStart] == ':' || text[valueStart] == ' '))
      ++valueStart;
    std::size_t valueEnd = valueStart;
    if (valueEnd < text.size() && text[valueEnd] == '"') {
      valueEnd = text.find('"', valueEnd + 1);
      valueEnd = valueEnd == std::string::npos ? text.size() : valueEnd + 1;
    } else {
      while (valueEnd < text.size() && !std::isspace(static_cast<unsigned char>(text[valueEnd]))) ++valueEnd;
    }
    result.append(text, i, valueStart - i);
    if (valueEnd > valueStart) result += kSecretMask;
    i = valueEnd;
  }
  return result;
}

// Takes "user:password@" out of every URL in the text ("smb://u:p@host/x"
// becomes "smb://host/x"), whether or not the password was registered: the
// last guard for a location that reached a message without passing the
// place that takes its sign-in. A user name alone says nothing secret and stays.
std::string StripUrlPasswords(std::string text) {
  constexpr std::string_view kSchemeEnd = "://";
  for (auto at = text.find(kSchemeEnd); at != std::string::npos; at = text.find(kSchemeEnd, at + 1)) {
    const std::size_t start = at + kSchemeEnd.size();
    std::size_t end = start;
    while (end < text.size() && text[end] != '/' && text[end] != '"' && text[end] != '\\' &&
           !std::isspace(static_cast<unsigned char>(text[end])))
      ++end;
    const auto authority = std::string_view(text).substr(start, end - start);
    const auto atSign = authority.rfind('@');
    if (atSign == std::string_view::npos || authority.substr(0, atSign).find(':') == std::string_view::npos) continue;
    text.erase(start, atSign + 1);
  }
  return text;
}

}  // namespace

void RegisterSecret(std::string_view secret) {
  if (secret.size() < 3) return;
  std::unique_lock lock(gSecretsLock);
  if (std::ranges::find(gSecrets, secret) == gSecrets.end()) gSecrets.emplace_back(secret);
  // Longer secrets first, so that one containing another is masked whole.
  std::ranges::sort(gSecrets, [](const auto& a, const auto& b) { return a.size() > b.size(); });
}

void UnregisterSecret(std::string_view secret) {
  std::unique_lock lock(gSecretsLock);
  std::erase(gSecrets, std::string(secret));
}

void RegisterSecretSwitch(std::string_view name) {
  if (name.empty()) return;
  std::unique_lock lock(gSecretsLock);
  if (std::ranges::find(gSecretSwitches, Lower(name)) == gSecretSwitches.end()) gSecretSwitches.push_back(Lower(name));
}

void UnregisterSecretSwitch(std::string_view name) {
  std::unique_lock lock(gSecretsLock);
  std::erase(gSecretSwitches, Lower(name));
}

bool IsSecretSwitchName(std::string_view name) {
  const std::string lower = Lower(name);
  if (std::ranges::any_of(kSecretWords, [&](auto word) { return lower.find(word) != std::string::npos; }))
    return true;
  std::shared_lock lock(gSecretsLock);
  return std::ranges::find(gSecretSwitches, lower) != gSecretSwitches.end();
}

std::string MaskSecrets(std::string_view text) {
  std::string result(text);
  {
    std::shared_lock lock(gSecretsLock);
    for (const auto& secret : gSecrets)
      for (auto at = result.find(secret); at != std::string::npos; at = result.find(secret, at + kSecretMask.size()))
        result.replace(at, secret.size(), kSecretMask);
  }
  return MaskSecretSwitches(StripUrlPasswords(std::move(result)));
}

std::vector<std::string> MaskSecretArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> masked = arguments;
  for (std::size_t i = 0; i < masked.size(); ++i) {
    const auto& argument = masked[i];
    if (argument.empty() || !IsSwitchStart(argument, 0)) continue;
    const auto nameStart = argument.find_first_not_of("/-");
    if (nameStart == std::string::npos) continue;
    const auto valueAt = argument.find_first_of("=:", nameStart);
    if (!IsSecretSwitchName(std::string_view(argument).substr(nameStart, valueAt - nameStart))) continue;
    if (valueAt != std::string::npos)
      masked[i] = argument.substr(0, valueAt + 1) + std::string(kSecretMask);
    else if (i + 1 < masked.size())
      masked[++i] = kSecretMask;
  }
  return masked;
}

}  // namespace qel
