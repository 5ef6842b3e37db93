/*
 * Finds the user's registry file, parses it into a key tree and answers lookups in that tree. Load
 * takes the path from FilePath and passes the file's text to FromText, which fills fRoot once;
 * afterwards the hive is shared as const and lookups only read it.
 */
#include "contextmenu/UserHive.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "contextmenu/DebugMessages.h"
#include "regfile/RegistryFileFormat.h"

namespace qel::contextmenu {
namespace {

constexpr std::string_view kRootName = "HKEY_CURRENT_USER";

// Makes an unset variable and an empty one look the same to the callers.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

std::string HomeFolder() {
  if (std::string home = Variable("HOME"); !home.empty()) return home;
  const passwd* entry = ::getpwuid(::geteuid());
  return entry != nullptr && entry->pw_dir != nullptr ? std::string(entry->pw_dir) : std::string();
}

std::string ConfigFolder() {
  // A relative value is passed over in favour of ".config" in the home folder.
  if (std::string config = Variable("XDG_CONFIG_HOME"); config.starts_with('/')) return config;
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.config";
}

// Empty names are dropped, so delimiters at either end or doubled do no harm: "\A\\B\" gives A and
// B.
std::vector<std::string> SplitKeyPath(std::string_view path) {
  std::vector<std::string> names;
  while (!path.empty()) {
    const auto end = path.find('\\');
    if (end != 0) names.emplace_back(path.substr(0, end));
    if (end == std::string_view::npos) break;
    path.remove_prefix(end + 1);
  }
  return names;
}

}  // namespace

std::string TUserHive::FilePath() {
  // Takes precedence over the configuration folder and is used as it stands, even when relative.
  if (std::string root = Variable("TOLVANE_REGISTRY_ROOT"); !root.empty())
    return root + "/user/HKEY_CURRENT_USER.reg";
  const std::string config = ConfigFolder();
  return config.empty() ? std::string() : config + "/Tolvane/registry/HKEY_CURRENT_USER.reg";
}

std::shared_ptr<const TUserHive> TUserHive::Load() {
  const std::string path = FilePath();
  std::ifstream file(path, std::ios::binary);
  // Also the way out when no home folder is known: FilePath is then empty and cannot be opened.
  if (!file) return std::make_shared<const TUserHive>();
  std::ostringstream text;
  text << file.rdbuf();
  return FromText(text.str());
}

std::shared_ptr<const TUserHive> TUserHive::FromText(std::string_view text) {
  auto hive = std::make_shared<TUserHive>();
  // Fills the tree in place, so after an error the hive still goes out with the keys read so far.
  if (auto error = platform::ParseRegFile(text, kRootName, hive->fRoot))
    DebugMessage("The user's registry file could not be read completely: " + *error);
  return hive;
}

const platform::TRegKeyNode* TUserHive::FindKey(std::string_view path) const {
  const auto names = SplitKeyPath(path);
  return fRoot.Find(names);
}

std::string TUserHive::ReadString(std::string_view path, std::string_view name) const {
  const auto* key = FindKey(path);
  const auto* value = key == nullptr ? nullptr : key->FindValue(name);
  // A missing key, a missing value, one that is not text and an empty text all give the same
  // answer; use FindKey to tell them apart.
  return value != nullptr && value->IsText() ? value->AsString() : std::string();
}

std::vector<std::string> TUserHive::SubKeyNames(std::string_view path) const {
  const auto* key = FindKey(path);
  return key == nullptr ? std::vector<std::string>() : key->SubKeyNames();
}

}  // namespace qel::contextmenu
