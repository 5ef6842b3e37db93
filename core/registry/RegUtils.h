#pragma once
// Single registry values and keys given as one path: the key names and, as
// the last part, the name of a value (or of a subkey), separated by "\"; one
// leading "\" is dropped. The overloads with pIdent take the whole path as
// the key and pIdent as the value name.
//
// Writes go to the 64-bit view only. Reads and deletes also use the 32-bit
// view when the root is HKEY_CLASSES_ROOT, or HKEY_LOCAL_MACHINE with a path
// that begins with "SOFTWARE" (ignoring case): reads when the 64-bit view
// gave nothing (or the default), deletes always.
//
// Read failures give the default, delete failures are silent, write failures
// raise ERegistryException ending in (Path: "<path>", Value: <value>).
// Every call works on registry objects of its own; any thread may call.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/EnumTexts.h"
#include "core/registry/Registry.h"

namespace qel {

QEL_ENUM(TRegKeyOperation, rkKeyExists, rkGetValue, rkGetString, rkSetValue, rkSetString, rkDeleteKey,
         rkDeleteHive, rkDeleteHiveIfEmpty);

// What one operation works on.
struct TRegKeyRequest {
  HKEY RootKey = HKEY_CURRENT_USER;
  std::string KeyPath;
  std::string Name;  // the value (or subkey) in KeyPath
  std::string RemoteHost;
  std::int32_t Number = 0;  // rkGetValue: the default; rkSetValue: the value
  std::string Text;         // rkGetString: the default; rkSetString: the value
};

// rkKeyExists answers a Boolean, rkGetValue a number, rkGetString a text; the others nothing.
using TRegKeyResult = std::variant<std::monostate, bool, std::int32_t, std::string>;

class TRegUtils {
 public:
  // The key opens with the rights asked for (in the 64-bit view where the
  // view rule holds). Never raises.
  [[nodiscard]] static bool HasAccess(std::string_view path, REGSAM pRegAccess,
                                      HKEY rootKey = HKEY_CURRENT_USER, std::string_view pRemoteHost = {});

  // The key exists and holds a value or a subkey named by the last part.
  [[nodiscard]] static bool GetKeyExists(std::string_view pPath, HKEY pRootKey = HKEY_CURRENT_USER);
  // A REG_DWORD, a decimal text or binary data of 1 to 4 bytes (little-endian);
  // the default for anything else.
  [[nodiscard]] static std::int32_t GetKeyValue(std::string_view pPath, std::int32_t pDefaultValue = 0,
                                                HKEY pRootKey = HKEY_CURRENT_USER);
  // GetKeyValue with default 0 equals 1.
  [[nodiscard]] static bool GetKeyBool(std::string_view pPath, HKEY pRootKey = HKEY_CURRENT_USER);
  // The text of the value; the default when it is missing or no text.
  [[nodiscard]] static std::string GetKeyString(std::string_view pPath, std::string_view pIdent,
                                                std::string_view pDefaultValue,
                                                HKEY pRootKey = HKEY_CURRENT_USER,
                                                std::string_view pRemoteHost = {});
  [[nodiscard]] static std::string GetKeyString(std::string_view pPath, HKEY pRootKey = HKEY_CURRENT_USER,
                                                std::string_view pRemoteHost = {});

  // Write REG_DWORD (a Boolean as 1 or 0) and REG_SZ, creating missing keys.
  static void SetKeyValue(std::string_view pPath, std::int32_t pValue, HKEY pRootKey = HKEY_CURRENT_USER);
  static void SetKeyBool(std::string_view pPath, bool pValue, HKEY pRootKey = HKEY_CURRENT_USER);
  static void SetKeyString(std::string_view pPath, std::string_view pIdent, std::string_view pValue,
                           HKEY pRootKey = HKEY_CURRENT_USER);
  static void SetKeyString(std::string_view pPath, std::string_view pValue,
                           HKEY pRootKey = HKEY_CURRENT_USER);

  // Deletes the value of that name or, when there is none, the subkey of
  // that name with everything below it. An empty name names the default
  // value only.
  static void DeleteKey(std::string_view pPath, HKEY pRootKey = HKEY_CURRENT_USER);
  // Deletes the subkey named by the last part with everything below it.
  static void DeleteHive(std::string_view pPath, HKEY pRootKey = HKEY_CURRENT_USER);
  // Deletes the subkey named by the last part when it holds neither subkeys nor values.
  static void DeleteHiveIfEmpty(std::string_view pPath, HKEY pRootKey = HKEY_CURRENT_USER);

  // Whether the 32-bit view is used too (see the file comment).
  [[nodiscard]] static bool UsesBothViews(HKEY rootKey, std::string_view path);
  // One operation in one view: the step that the functions above run once
  // or twice. An operation outside TRegKeyOperation raises EUnknownEnumException.
  static TRegKeyResult RegKeyOperation(TRegKeyOperation operation, const TRegKeyRequest& request,
                                       bool wow32View);
};

}  // namespace qel
