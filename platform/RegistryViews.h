#pragma once
// Where a key of a root and view lies among the hive files.
//
// HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE are hives of their own.
// HKEY_USERS shows ".DEFAULT" (a machine-wide hive), the current user's SID
// (the HKEY_CURRENT_USER hive) and that SID followed by "_Classes" (the
// user's Software\Classes); no other user exists here. HKEY_CLASSES_ROOT is
// the user's Software\Classes laid over the machine's SOFTWARE\Classes.
//
// The 32-bit view keeps its own copy of SOFTWARE below SOFTWARE\Wow6432Node
// of HKEY_LOCAL_MACHINE, and of the classes below
// Software\Classes\Wow6432Node, as Windows redirects it; everything else is
// shared by both views. A path that already names Wow6432Node is not redirected again.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RegistryLocations.h"
#include "regfile/RegistryTypes.h"

namespace qel::platform {

struct TRegPlace {
  TRegHiveId Hive;
  std::vector<std::string> Path;
  friend bool operator==(const TRegPlace&, const TRegPlace&) = default;
};

// The key names of a path; empty names (from a leading, trailing or doubled
// "\") are dropped.
[[nodiscard]] std::vector<std::string> SplitRegPath(std::string_view path);

[[nodiscard]] bool IsRegRootKey(HKEY root) noexcept;

// The places the key may lie in, in lookup order: one for most keys, two for
// HKEY_CLASSES_ROOT (the user's classes before the machine's). None for
// HKEY_USERS itself, for keys of other users and for unknown roots.
[[nodiscard]] std::vector<TRegPlace> MapRegKey(HKEY root, std::span<const std::string> path, bool wow32View);

// The names of the keys directly below HKEY_USERS.
[[nodiscard]] std::vector<std::string> RegUsersKeyNames();

}  // namespace qel::platform
