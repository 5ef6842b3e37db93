#include "core/registry/Registry.h"

#include <mutex>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/logging/CommonMessageManager.h"
#include "core/text/Placeholders.h"
#include "platform/RegistryLog.h"
#include "platform/RegistryViews.h"

namespace qel {
namespace {

using namespace platform::winerror;
using platform::TRegKey;
using platform::TRegValue;

constexpr REGSAM kViewFlags = KEY_WOW64_32KEY | KEY_WOW64_64KEY;

// What the registry layer cannot hand to a caller (a hive file kept aside)
// belongs in the program's log.
void RouteRegistryReportsToLog() {
  static std::once_flag routed;
  std::call_once(routed, [] {
    platform::SetRegistryErrorSink(
        [](std::string_view message) { TCommonMessageManager::WriteError(message); });
  });
}

[[noreturn]] void RaiseFor(std::string_view text, std::string_view name, std::uint32_t error) {
  auto message = FormatPlaceholders(Translate(text), name);
  if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND) message += ": " + RegistryErrorMessage(error);
  throw ERegistryException(std::move(message));
}

bool IsAbsolute(std::string_view key) { return key.starts_with('\\'); }

std::string_view WithoutLeadingDelimiter(std::string_view key) {
  if (IsAbsolute(key)) key.remove_prefix(1);
  return key;
}

}  // namespace

std::string RegistryErrorMessage(std::uint32_t error) {
  switch (error) {
    case ERROR_KEY_DELETED:
      return Translate("The key was deleted");
    case ERROR_REGISTRY_CORRUPT:
      return Translate("The registry file cannot be read");
    default:
      return SysErrorMessage(error);
  }
}

void RaiseInvalidRegistryType(std::string_view name) {
  throw ERegistryException(FormatPlaceholders(Translate("Invalid data type for '{0}'"), name));
}

TRegistry::TRegistry(REGSAM access) : fAccess(access) { RouteRegistryReportsToLog(); }

void TRegistry::SetRootKey(HKEY rootKey) {
  CloseKey();
  fRootKey = rootKey;
}

bool TRegistry::RegistryConnect(std::string_view computerName) {
  fLastError = platform::RegConnectRegistry(computerName);
  return fLastError == ERROR_SUCCESS;
}

std::uint32_t TRegistry::Open(std::string_view key, REGSAM access, bool create, TRegKey& result) const {
  const auto path = WithoutLeadingDelimiter(key);
  if (IsAbsolute(key) || !fCurrentKey.IsValid())
    return create ? platform::RegCreateKeyEx(fRootKey, path, access, result)
                  : platform::RegOpenKeyEx(fRootKey, path, access, result);
  return create ? platform::RegCreateKeyEx(fCurrentKey, path, access, result)
                : platform::RegOpenKeyEx(fCurrentKey, path, access, result);
}

std::string TRegistry::JoinedPath(std::string_view key) const {
  const auto path = WithoutLeadingDelimiter(key);
  if (IsAbsolute(key) || fCurrentPath.empty()) return std::string(path);
  if (path.empty()) return fCurrentPath;
  return fCurrentPath + "\\" + std::string(path);
}

bool TRegistry::OpenKey(std::string_view key, bool canCreate) {
  TRegKey opened;
  fLastError = Open(key, fAccess, canCreate, opened);
  if (fLastError != ERROR_SUCCESS) return false;
  fCurrentPath = JoinedPath(key);
  fCurrentKey = std::move(opened);
  return true;
}

bool TRegistry::OpenKeyReadOnly(std::string_view key) {
  TRegKey opened;
  fLastError = Open(key, KEY_READ | (fAccess & kViewFlags), false, opened);
  if (fLastError != ERROR_SUCCESS) return false;
  fCurrentPath = JoinedPath(key);
  fCurrentKey = std::move(opened);
  return true;
}

void TRegistry::OpenOrCreateKey(std::string_view key) {
  if (!OpenKey(key, true)) RaiseFor("Failed to create key {0}", WithoutLeadingDelimiter(key), fLastError);
}

void TRegistry::CloseKey() noexcept {
  fCurrentKey.Close();
  fCurrentPath.clear();
}

bool TRegistry::KeyExists(std::string_view key) const {
  TRegKey opened;
  return Open(key, KEY_READ | (fAccess & kViewFlags), false, opened) == ERROR_SUCCESS;
}

bool TRegistry::DeleteKey(std::string_view key) {
  if (platform::SplitRegPath(key).empty()) return false;
  TRegKey start = fCurrentKey;
  if (IsAbsolute(key) || !start.IsValid()) {
    if (platform::RegOpenKeyEx(fRootKey, "", KEY_READ | (fAccess & kViewFlags), start) != ERROR_SUCCESS)
      return false;
  }
  return platform::RegDeleteTree(start, WithoutLeadingDelimiter(key)) == ERROR_SUCCESS;
}

TRegKey TRegistry::WorkingKey(REGSAM access) const {
  if (fCurrentKey.IsValid()) return fCurrentKey;
  TRegKey root;
  if (platform::RegOpenKeyEx(fRootKey, "", access, root) != ERROR_SUCCESS) return {};
  return root;
}

std::vector<std::string> TRegistry::GetKeyNames() const {
  std::vector<std::string> names;
  if (const auto key = WorkingKey(KEY_READ | (fAccess & kViewFlags)); key.IsValid())
    static_cast<void>(platform::RegEnumKeys(key, names));
  return names;
}

bool TRegistry::HasSubKeys() const { return !GetKeyNames().empty(); }

bool TRegistry::ValueExists(std::string_view name) const { return ReadValue(name).has_value(); }

bool TRegistry::DeleteValue(std::string_view name) {
  const auto key = WorkingKey(fAccess);
  return key.IsValid() && platform::RegDeleteValue(key, name) == ERROR_SUCCESS;
}

std::vector<std::string> TRegistry::GetValueNames() const {
  std::vector<std::string> names;
  if (const auto key = WorkingKey(KEY_READ | (fAccess & kViewFlags)); key.IsValid())
    static_cast<void>(platform::RegEnumValues(key, names));
  return names;
}

std::optional<TRegValue> TRegistry::ReadValue(std::string_view name) const {
  TRegValue value;
  const auto key = WorkingKey(KEY_READ | (fAccess & kViewFlags));
  if (!key.IsValid() || platform::RegQueryValueEx(key, name, value) != ERROR_SUCCESS) return std::nullopt;
  return value;
}

TRegValue TRegistry::ReadChecked(std::string_view name) const {
  TRegValue value;
  const auto key = WorkingKey(KEY_READ | (fAccess & kViewFlags));
  const auto error = key.IsValid() ? platform::RegQueryValueEx(key, name, value) : ERROR_FILE_NOT_FOUND;
  if (error != ERROR_SUCCESS) RaiseFor("Failed to get data for '{0}'", name, error);
  return value;
}

std::string TRegistry::ReadString(std::string_view name) const {
  const auto value = ReadChecked(name);
  if (!value.IsText()) RaiseInvalidRegistryType(name);
  return value.AsString();
}

std::int32_t TRegistry::ReadInteger(std::string_view name) const {
  const auto value = ReadChecked(name);
  if (value.Type != platform::REG_DWORD || value.Data.size() != 4) RaiseInvalidRegistryType(name);
  return static_cast<std::int32_t>(value.AsDWord());
}

std::vector<std::uint8_t> TRegistry::ReadBinaryData(std::string_view name) const {
  auto value = ReadChecked(name);
  if (value.IsText() || value.Type == platform::REG_DWORD || value.Type == platform::REG_QWORD)
    RaiseInvalidRegistryType(name);
  return std::move(value.Data);
}

void TRegistry::WriteValue(std::string_view name, const TRegValue& value) {
  TRegKey key = fCurrentKey;
  std::uint32_t error = ERROR_SUCCESS;
  if (!key.IsValid()) error = platform::RegOpenKeyEx(fRootKey, "", fAccess, key);
  if (error == ERROR_SUCCESS) error = platform::RegSetValueEx(key, name, value);
  if (error != ERROR_SUCCESS) RaiseFor("Failed to set data for '{0}'", name, error);
}

void TRegistry::WriteString(std::string_view name, std::string_view value) {
  WriteValue(name, TRegValue::FromString(value));
}

void TRegistry::WriteExpandString(std::string_view name, std::string_view value) {
  WriteValue(name, TRegValue::FromString(value, platform::REG_EXPAND_SZ));
}

void TRegistry::WriteInteger(std::string_view name, std::int32_t value) {
  WriteValue(name, TRegValue::FromDWord(static_cast<std::uint32_t>(value)));
}

void TRegistry::WriteBinaryData(std::string_view name, std::span<const std::uint8_t> data) {
  WriteValue(name, TRegValue::FromBinary(data));
}

}  // namespace qel
