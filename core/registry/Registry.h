#pragma once
// The registry object that the registry utilities and readers work with: a
// root, one open key at a time, and typed reads and writes that raise
// ERegistryException. A copy is an independent object on the same key.
//
// Key paths beginning with "\" start at the root; others start at the open
// key (at the root when none is open). Value name "" is the key's default
// value. Reads are strict about types: ReadString takes REG_SZ and
// REG_EXPAND_SZ (unexpanded), ReadInteger REG_DWORD, ReadBinaryData every
// type without a reader of its own (REG_BINARY, REG_NONE, REG_MULTI_SZ, ...).
// Reading a missing value raises.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.h"
#include "platform/Registry.h"

namespace qel {

using platform::HKEY;
using platform::HKEY_CLASSES_ROOT;
using platform::HKEY_CURRENT_USER;
using platform::HKEY_LOCAL_MACHINE;
using platform::HKEY_USERS;
using platform::KEY_ALL_ACCESS;
using platform::KEY_READ;
using platform::KEY_WOW64_32KEY;
using platform::KEY_WOW64_64KEY;
using platform::KEY_WRITE;
using platform::REGSAM;

class TRegistry : public TObject {
 public:
  // On HKEY_CURRENT_USER, no key open.
  explicit TRegistry(REGSAM access = KEY_ALL_ACCESS);

  [[nodiscard]] HKEY RootKey() const noexcept { return fRootKey; }
  // Closes the open key.
  void SetRootKey(HKEY rootKey);
  // The access that keys are opened with from now on; its view flags also
  // choose the view of KeyExists and DeleteKey.
  [[nodiscard]] REGSAM Access() const noexcept { return fAccess; }
  void SetAccess(REGSAM access) noexcept { fAccess = access; }

  // Whether the registry of that computer can be reached (only this
  // computer's exists here); the root stays as it is.
  bool RegistryConnect(std::string_view computerName);

  [[nodiscard]] bool HasCurrentKey() const noexcept { return fCurrentKey.IsValid(); }
  // The open key's path below the root, without leading "\".
  [[nodiscard]] const std::string& CurrentPath() const noexcept { return fCurrentPath; }
  // The error number of the last open that failed.
  [[nodiscard]] std::uint32_t LastError() const noexcept { return fLastError; }

  // Opens the key with Access, creating it when canCreate; false when it
  // does not open (the open key stays open then).
  bool OpenKey(std::string_view key, bool canCreate);
  // Opens the key for reading, in the view that Access chooses.
  bool OpenKeyReadOnly(std::string_view key);
  // Opens the key, creating it when missing; raises ERegistryException
  // "Failed to create key <key>: <reason>" when that fails.
  void OpenOrCreateKey(std::string_view key);
  void CloseKey() noexcept;

  // "" asks for the open key itself.
  [[nodiscard]] bool KeyExists(std::string_view key) const;
  // Deletes the key with everything below it; false when it is missing or
  // cannot be deleted. "" names no key: the open key is never deleted by it.
  bool DeleteKey(std::string_view key);
  [[nodiscard]] std::vector<std::string> GetKeyNames() const;
  [[nodiscard]] bool HasSubKeys() const;

  [[nodiscard]] bool ValueExists(std::string_view name) const;
  bool DeleteValue(std::string_view name);
  // In creation order.
  [[nodiscard]] std::vector<std::string> GetValueNames() const;
  // The value as stored; nullopt when it is missing or cannot be read.
  [[nodiscard]] std::optional<platform::TRegValue> ReadValue(std::string_view name) const;

  [[nodiscard]] std::string ReadString(std::string_view name) const;
  [[nodiscard]] std::int32_t ReadInteger(std::string_view name) const;
  [[nodiscard]] std::vector<std::uint8_t> ReadBinaryData(std::string_view name) const;

  void WriteString(std::string_view name, std::string_view value);
  void WriteExpandString(std::string_view name, std::string_view value);
  void WriteInteger(std::string_view name, std::int32_t value);
  void WriteBinaryData(std::string_view name, std::span<const std::uint8_t> data);
  // Any value as it is to be stored.
  void WriteValue(std::string_view name, const platform::TRegValue& value);

 private:
  // Opens (or creates) a key of a path as the class comment describes.
  std::uint32_t Open(std::string_view key, REGSAM access, bool create, platform::TRegKey& result) const;
  // The open key, or the root opened with access (invalid when it does not open).
  [[nodiscard]] platform::TRegKey WorkingKey(REGSAM access) const;
  [[nodiscard]] std::string JoinedPath(std::string_view key) const;
  [[nodiscard]] platform::TRegValue ReadChecked(std::string_view name) const;

  HKEY fRootKey = HKEY_CURRENT_USER;
  REGSAM fAccess;
  platform::TRegKey fCurrentKey;
  std::string fCurrentPath;
  std::uint32_t fLastError = 0;
};

// The text of an error number of the registry.
[[nodiscard]] std::string RegistryErrorMessage(std::uint32_t error);
// Raises ERegistryException "Invalid data type for '<name>'".
[[noreturn]] void RaiseInvalidRegistryType(std::string_view name);

}  // namespace qel
