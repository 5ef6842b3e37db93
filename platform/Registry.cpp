#include "platform/Registry.h"

#include <unistd.h>

#include <functional>
#include <map>

#include "regfile/RegistryFileFormat.h"
#include "platform/RegistryHive.h"
#include "regfile/RegistryText.h"
#include "platform/RegistryViews.h"

namespace qel::platform {

struct TRegKeyState {
  struct TLocated {
    std::shared_ptr<TRegHive> Hive;
    std::vector<std::string> Path;
  };

  HKEY Root{};
  std::vector<std::string> Path;  // below the root, as asked for
  REGSAM Access = 0;
  bool Wow32View = false;
  // Where the key was when it was opened, in lookup order; the first holds
  // its values. Empty for HKEY_USERS itself.
  std::vector<TLocated> Places;

  [[nodiscard]] bool IsUsersRoot() const { return Root == HKEY_USERS && Path.empty(); }
};

namespace {

using namespace winerror;
using TLocated = TRegKeyState::TLocated;

std::uint32_t SelectView(REGSAM access, bool inherited, bool& wow32View) {
  const bool ask32 = (access & KEY_WOW64_32KEY) != 0;
  const bool ask64 = (access & KEY_WOW64_64KEY) != 0;
  if (ask32 && ask64) return ERROR_INVALID_PARAMETER;
  wow32View = ask32 || (!ask64 && inherited);
  return ERROR_SUCCESS;
}

std::vector<std::string> Joined(const std::vector<std::string>& path, std::string_view subKey) {
  auto joined = path;
  for (auto& name : SplitRegPath(subKey)) joined.push_back(std::move(name));
  return joined;
}

// The places where the key exists.
std::uint32_t Locate(const std::vector<TRegPlace>& places, std::vector<TLocated>& found) {
  for (const auto& place : places) {
    auto hive = TRegHive::Get(place.Hive);
    bool exists = false;
    if (const auto error =
            hive->Read([&](const TRegKeyNode& root) { exists = root.Find(place.Path) != nullptr; }))
      return error;
    if (exists) found.push_back({std::move(hive), place.Path});
  }
  return ERROR_SUCCESS;
}

std::uint32_t Open(HKEY root, std::vector<std::string> path, REGSAM access, bool inheritedView,
                   TRegKey& key) {
  key.Close();
  if (!IsRegRootKey(root)) return ERROR_INVALID_HANDLE;
  auto state = std::make_shared<TRegKeyState>();
  if (const auto error = SelectView(access, inheritedView, state->Wow32View)) return error;
  state->Root = root;
  state->Path = std::move(path);
  state->Access = access;
  if (!state->IsUsersRoot()) {
    if (const auto error = Locate(MapRegKey(root, state->Path, state->Wow32View), state->Places))
      return error;
    if (state->Places.empty()) return ERROR_FILE_NOT_FOUND;
    if ((access & KEY_MODIFYING_RIGHTS) != 0 && !state->Places.front().Hive->CanWrite())
      return ERROR_ACCESS_DENIED;
  }
  key = TRegKey(std::move(state));
  return ERROR_SUCCESS;
}

std::uint32_t Create(HKEY root, std::vector<std::string> path, REGSAM access, bool inheritedView,
                     TRegKey& key, bool* created) {
  if (created != nullptr) *created = false;
  key.Close();
  for (const auto& name : path)
    if (!IsStorableRegName(name)) return ERROR_INVALID_PARAMETER;
  if (!IsRegRootKey(root)) return ERROR_INVALID_HANDLE;
  bool wow32View = false;
  if (const auto error = SelectView(access, inheritedView, wow32View)) return error;
  if (root == HKEY_USERS && path.empty()) return Open(root, std::move(path), access, inheritedView, key);
  const auto places = MapRegKey(root, path, wow32View);
  // HKEY_USERS holds no other users, and nobody may add one.
  if (places.empty()) return ERROR_ACCESS_DENIED;
  std::vector<TLocated> found;
  if (const auto error = Locate(places, found)) return error;
  if (!found.empty()) return Open(root, std::move(path), access, inheritedView, key);

  // The last place: the only one, or the machine's classes.
  const auto& target = places.back();
  auto hive = TRegHive::Get(target.Hive);
  bool isNew = false;
  const auto error = hive->Modify([&](TRegKeyNode& hiveRoot, bool& changed) {
    if (hiveRoot.Find(target.Path) == nullptr) {
      hiveRoot.Create(target.Path);
      changed = isNew = true;
    }
    return ERROR_SUCCESS;
  });
  if (error != ERROR_SUCCESS) return error;
  if (created != nullptr) *created = isNew;
  auto state = std::make_shared<TRegKeyState>();
  state->Root = root;
  state->Path = std::move(path);
  state->Access = access;
  state->Wow32View = wow32View;
  state->Places.push_back({std::move(hive), target.Path});
  key = TRegKey(std::move(state));
  return ERROR_SUCCESS;
}

// The open key's state when it is valid and was opened with the right.
std::uint32_t Check(const TRegKey& key, REGSAM right, const TRegKeyState*& state) {
  state = key.State();
  if (state == nullptr) return ERROR_INVALID_HANDLE;
  return (state->Access & right) == right ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// Runs change on the key's node in its first place.
template <class TChange>
std::uint32_t ModifyKey(const TRegKeyState& state, TChange&& change) {
  if (state.IsUsersRoot()) return ERROR_ACCESS_DENIED;
  const auto& place = state.Places.front();
  return place.Hive->Modify([&](TRegKeyNode& root, bool& changed) -> std::uint32_t {
    auto* node = root.Find(place.Path);
    return node == nullptr ? ERROR_KEY_DELETED : change(*node, changed);
  });
}

std::uint32_t ReadKey(const TLocated& place, const std::function<void(const TRegKeyNode&)>& reader) {
  std::uint32_t result = ERROR_SUCCESS;
  const auto error = place.Hive->Read([&](const TRegKeyNode& root) {
    if (const auto* node = root.Find(place.Path))
      reader(*node);
    else
      result = ERROR_KEY_DELETED;
  });
  return error != ERROR_SUCCESS ? error : result;
}

}  // namespace

std::uint32_t RegOpenKeyEx(HKEY root, std::string_view subKey, REGSAM access, TRegKey& key) {
  return Open(root, SplitRegPath(subKey), access, false, key);
}

std::uint32_t RegOpenKeyEx(const TRegKey& parent, std::string_view subKey, REGSAM access, TRegKey& key) {
  const auto* state = parent.State();
  if (state == nullptr) return ERROR_INVALID_HANDLE;
  // Copied first: key may be parent itself.
  const HKEY root = state->Root;
  const bool view = state->Wow32View;
  return Open(root, Joined(state->Path, subKey), access, view, key);
}

std::uint32_t RegCreateKeyEx(HKEY root, std::string_view subKey, REGSAM access, TRegKey& key, bool* created) {
  return Create(root, SplitRegPath(subKey), access, false, key, created);
}

std::uint32_t RegCreateKeyEx(const TRegKey& parent, std::string_view subKey, REGSAM access, TRegKey& key,
                             bool* created) {
  const TRegKeyState* state = nullptr;
  if (const auto error = Check(parent, KEY_CREATE_SUB_KEY, state)) return error;
  const HKEY root = state->Root;
  const bool view = state->Wow32View;
  return Create(root, Joined(state->Path, subKey), access, view, key, created);
}

std::uint32_t RegQueryValueEx(const TRegKey& key, std::string_view name, TRegValue& value) {
  const TRegKeyState* state = nullptr;
  if (const auto error = Check(key, KEY_QUERY_VALUE, state)) return error;
  if (state->IsUsersRoot()) return ERROR_FILE_NOT_FOUND;
  std::uint32_t result = ERROR_FILE_NOT_FOUND;
  const auto error = ReadKey(state->Places.front(), [&](const TRegKeyNode& node) {
    if (const auto* found = node.FindValue(name)) {
      value = *found;
      result = ERROR_SUCCESS;
    }
  });
  return error != ERROR_SUCCESS ? error : result;
}

std::uint32_t RegSetValueEx(const TRegKey& key, std::string_view name, const TRegValue& value) {
  const TRegKeyState* state = nullptr;
  if (const auto error = Check(key, KEY_SET_VALUE, state)) return error;
  if (!IsStorableRegName(name)) return ERROR_INVALID_PARAMETER;
  return ModifyKey(*state, [&](TRegKeyNode& node, bool& changed) {
    if (const auto* old = node.FindValue(name); old == nullptr || !(*old == value)) {
      node.SetValue(name, value);
      changed = true;
    }
    return ERROR_SUCCESS;
  });
}

std::uint32_t RegDeleteValue(const TRegKey& key, std::string_view name) {
  const TRegKeyState* state = nullptr;
  if (const auto error = Check(key, KEY_SET_VALUE, state)) return error;
  return ModifyKey(*state, [&](TRegKeyNode& node, bool& changed) {
    changed = node.DeleteValue(name);
    return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

std::uint32_t RegDeleteTree(const TRegKey& key, std::string_view subKey) {
  const TRegKeyState* state = nullptr;
  if (const auto error = Check(key, 0, state)) return error;
  const auto path = Joined(state->Path, subKey);
  if (path.size() == state->Path.size()) return ERROR_INVALID_PARAMETER;
  // The users' hives themselves stay.
  if (state->Root == HKEY_USERS && path.size() == 1) return ERROR_ACCESS_DENIED;
  std::vector<TLocated> found;
  if (const auto error = Locate(MapRegKey(state->Root, path, state->Wow32View), found)) return error;
  if (found.empty()) return ERROR_FILE_NOT_FOUND;
  const auto& place = found.front();
  if (place.Path.empty()) return ERROR_ACCESS_DENIED;
  const std::vector<std::string> parentPath(place.Path.begin(), place.Path.end() - 1);
  return place.Hive->Modify([&](TRegKeyNode& root, bool& changed) {
    auto* parent = root.Find(parentPath);
    changed = parent != nullptr && parent->DeleteSubKey(place.Path.back());
    return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

std::uint32_t RegEnumKeys(const TRegKey& key, std::vector<std::string>& names) {
  names.clear();
  const TRegKeyState* state = nullptr;
  if (const auto error = Check(key, KEY_ENUMERATE_SUB_KEYS, state)) return error;
  if (state->IsUsersRoot()) {
    names = RegUsersKeyNames();
    return ERROR_SUCCESS;
  }
  // HKEY_CLASSES_ROOT shows the subkeys of both places, the user's first.
  std::map<std::string, std::string> merged;
  for (std::size_t i = 0; i < state->Places.size(); ++i) {
    const auto error = ReadKey(state->Places[i], [&](const TRegKeyNode& node) {
      for (auto& name : node.SubKeyNames()) merged.try_emplace(RegistryNameKey(name), std::move(name));
    });
    if (error != ERROR_SUCCESS && (i == 0 || error != ERROR_KEY_DELETED)) return error;
  }
  for (auto& [folded, name] : merged) names.push_back(std::move(name));
  return ERROR_SUCCESS;
}

std::uint32_t RegEnumValues(const TRegKey& key, std::vector<std::string>& names) {
  names.clear();
  const TRegKeyState* state = nullptr;
  if (const auto error = Check(key, KEY_QUERY_VALUE, state)) return error;
  if (state->IsUsersRoot()) return ERROR_SUCCESS;
  return ReadKey(state->Places.front(), [&](const TRegKeyNode& node) { names = node.ValueNames(); });
}

std::uint32_t RegConnectRegistry(std::string_view computerName) {
  while (computerName.starts_with('\\')) computerName.remove_prefix(1);
  if (computerName.empty() || computerName == "." || SameRegistryName(computerName, "localhost"))
    return ERROR_SUCCESS;
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) == 0) {
    const std::string_view full(host);
    if (SameRegistryName(computerName, full) ||
        SameRegistryName(computerName, full.substr(0, full.find('.'))))
      return ERROR_SUCCESS;
  }
  return ERROR_BAD_NETPATH;
}

}  // namespace qel::platform
