#pragma once
// The registry: the Windows registry functions over our hive files (see
// RegistryHive.h for the files, RegistryViews.h for roots and views).
//
// Key paths separate key names with "\"; names compare ignoring case and
// keep the case they were created with; the value name "" is the key's
// default value. Every function answers ERROR_SUCCESS or the error number
// Windows gives in the same case: ERROR_FILE_NOT_FOUND for a missing key or
// value, ERROR_ACCESS_DENIED when the hive may not be written or the key was
// opened without the right the call needs, ERROR_KEY_DELETED for a key
// deleted since it was opened, ERROR_INVALID_HANDLE for an unknown root or a
// closed key, ERROR_INVALID_PARAMETER for names that cannot be stored (line
// breaks, NULs) and for asking for both views at once.
//
// The access mask selects the view: KEY_WOW64_32KEY the 32-bit one,
// KEY_WOW64_64KEY or neither the 64-bit one (a key opened below another
// without either flag stays in the view of the other). Asking for a right
// that changes the hive needs write access to its file: a user may write
// HKEY_CURRENT_USER, an administrator HKEY_LOCAL_MACHINE.
//
// All functions may be called from any thread; several processes may use the
// same hives.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OsError.h"
#include "regfile/RegistryTypes.h"
#include "regfile/RegistryValue.h"

namespace qel::platform {

// What an open key refers to; defined by the implementation.
struct TRegKeyState;

// An open key: the counterpart of a Windows key handle. Copies refer to the
// same key; the key closes when the last copy goes.
class TRegKey {
 public:
  TRegKey() = default;
  explicit TRegKey(std::shared_ptr<const TRegKeyState> state) noexcept : fState(std::move(state)) {}

  [[nodiscard]] bool IsValid() const noexcept { return fState != nullptr; }
  void Close() noexcept { fState.reset(); }
  [[nodiscard]] const TRegKeyState* State() const noexcept { return fState.get(); }

 private:
  std::shared_ptr<const TRegKeyState> fState;
};

// Opens an existing key below a root or below an open key ("" opens the
// same key again, with the access asked for).
std::uint32_t RegOpenKeyEx(HKEY root, std::string_view subKey, REGSAM access, TRegKey& key);
std::uint32_t RegOpenKeyEx(const TRegKey& parent, std::string_view subKey, REGSAM access, TRegKey& key);

// Opens the key, creating it and the missing keys above it; created tells
// whether it was new. A new key of HKEY_CLASSES_ROOT goes to the machine's
// classes, as on Windows.
std::uint32_t RegCreateKeyEx(HKEY root, std::string_view subKey, REGSAM access, TRegKey& key,
                             bool* created = nullptr);
std::uint32_t RegCreateKeyEx(const TRegKey& parent, std::string_view subKey, REGSAM access, TRegKey& key,
                             bool* created = nullptr);

std::uint32_t RegQueryValueEx(const TRegKey& key, std::string_view name, TRegValue& value);
std::uint32_t RegSetValueEx(const TRegKey& key, std::string_view name, const TRegValue& value);
std::uint32_t RegDeleteValue(const TRegKey& key, std::string_view name);

// Deletes the subkey (which must be named) with everything below it.
std::uint32_t RegDeleteTree(const TRegKey& key, std::string_view subKey);

// The names of the subkeys, sorted ignoring case; of the values, in creation order.
std::uint32_t RegEnumKeys(const TRegKey& key, std::vector<std::string>& names);
std::uint32_t RegEnumValues(const TRegKey& key, std::vector<std::string>& names);

// Whether the registry of the computer can be reached. Only this computer's
// registry exists here: "", ".", "localhost" and this computer's name (with
// or without leading "\\") answer ERROR_SUCCESS, others ERROR_BAD_NETPATH.
std::uint32_t RegConnectRegistry(std::string_view computerName);

}  // namespace qel::platform
