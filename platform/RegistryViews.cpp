/*
 * Translates a root, a key path and a view into places within hive files. MapRegKey first picks
 * the hives by root, then rewrites each path for the 32-bit view, so the redirection sees full
 * hive paths whichever root they came from. Nothing here reads a hive, so a returned place need
 * not exist.
 */
#include "platform/RegistryViews.h"

#include "regfile/RegistryText.h"

namespace qel::platform {
namespace {

constexpr std::string_view kWow64Node = "Wow6432Node";
constexpr std::string_view kDefaultUser = ".DEFAULT";
constexpr std::string_view kClassesSuffix = "_Classes";

std::vector<std::string> Concat(std::initializer_list<std::string_view> prefix,
                                std::span<const std::string> rest) {
  std::vector<std::string> path(prefix.begin(), prefix.end());
  path.insert(path.end(), rest.begin(), rest.end());
  return path;
}

// Inserts at index at, which must not exceed the path's length. With at 1, SOFTWARE\X becomes
// SOFTWARE\Wow6432Node\X; a path with the node already there stays as it is.
void InsertWow64Node(std::vector<std::string>& path, std::size_t at) {
  if (path.size() > at && SameRegistryName(path[at], kWow64Node)) return;
  path.insert(path.begin() + static_cast<std::ptrdiff_t>(at), std::string(kWow64Node));
}

void RedirectTo32BitView(TRegPlace& place) {
  auto& path = place.Path;
  if (path.empty() || !SameRegistryName(path[0], "SOFTWARE")) return;
  // Classes is tested first because its node goes one level deeper, at index 2, in whichever hive
  // the path lies. Other SOFTWARE keys are redirected for the machine only.
  if (path.size() >= 2 && SameRegistryName(path[1], "Classes"))
    InsertWow64Node(path, 2);
  else if (place.Hive == TRegHiveId::LocalMachine)
    InsertWow64Node(path, 1);
}

std::vector<TRegPlace> MapUsersKey(std::span<const std::string> path) {
  if (path.empty()) return {};
  const auto& user = path.front();
  const auto rest = path.subspan(1);
  const auto sid = RegistryCurrentUserSid();
  if (SameRegistryName(user, kDefaultUser)) return {{TRegHiveId::DefaultUser, {rest.begin(), rest.end()}}};
  if (SameRegistryName(user, sid)) return {{TRegHiveId::CurrentUser, {rest.begin(), rest.end()}}};
  // The SID with _Classes is a second name for Software\Classes: below it, Directory\shell maps to
  // Software\Classes\Directory\shell of the user's hive.
  if (SameRegistryName(user, sid + std::string(kClassesSuffix)))
    return {{TRegHiveId::CurrentUser, Concat({"Software", "Classes"}, rest)}};
  return {};
}

}  // namespace

std::vector<std::string> SplitRegPath(std::string_view path) {
  std::vector<std::string> names;
  while (!path.empty()) {
    const auto end = path.find('\\');
    if (end != 0) names.emplace_back(path.substr(0, end));
    // The last name ends the loop here: npos + 1 would wrap to 0, remove nothing and repeat
    // forever.
    if (end == std::string_view::npos) break;
    path.remove_prefix(end + 1);
  }
  return names;
}

bool IsRegRootKey(HKEY root) noexcept {
  return root == HKEY_CLASSES_ROOT || root == HKEY_CURRENT_USER || root == HKEY_LOCAL_MACHINE ||
         root == HKEY_USERS;
}

std::vector<TRegPlace> MapRegKey(HKEY root, std::span<const std::string> path, bool wow32View) {
  std::vector<TRegPlace> places;
  if (root == HKEY_CURRENT_USER)
    places = {{TRegHiveId::CurrentUser, {path.begin(), path.end()}}};
  else if (root == HKEY_LOCAL_MACHINE)
    places = {{TRegHiveId::LocalMachine, {path.begin(), path.end()}}};
  else if (root == HKEY_USERS)
    places = MapUsersKey(path);
  else if (root == HKEY_CLASSES_ROOT)
    places = {{TRegHiveId::CurrentUser, Concat({"Software", "Classes"}, path)},
              {TRegHiveId::LocalMachine, Concat({"SOFTWARE", "Classes"}, path)}};
  if (wow32View)
    for (auto& place : places) RedirectTo32BitView(place);
  return places;
}

std::vector<std::string> RegUsersKeyNames() {
  const auto sid = RegistryCurrentUserSid();
  return {std::string(kDefaultUser), sid, sid + std::string(kClassesSuffix)};
}

}  // namespace qel::platform
