/*
 * Finds in HKEY_CLASSES_ROOT which shell extension serves a file extension for a given interface,
 * and whether a handler class is registered. ReadExtensionKey gathers the names linked to the
 * extension, and GetRegisteredShellExtension turns them into candidate keys and takes the first
 * that has a default value. Missing keys and unreadable values come back as empty text, so a
 * lookup without a result ends in a null GUID.
 */
#include "ui/preview/PreviewRegistry.h"

#include <array>
#include <optional>

#include "core/registry/Registry.h"

namespace qel {
namespace {

// The default value of a key, read only; empty when the key or value is
// missing or no string.
std::string DefaultValueOf(const std::string& key) {
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_CLASSES_ROOT);
  if (!registry.OpenKeyReadOnly(key)) return {};
  try {
    return registry.ValueExists("") ? registry.ReadString("") : std::string();
  } catch (const std::exception&) {
    return {};
  }
}

std::string ShellexKey(std::string_view prefix, std::string_view name, std::string_view interfaceId) {
  return std::string(prefix) + std::string(name) + "\\shellex\\" + std::string(interfaceId);
}

struct TExtensionKey {
  std::string ProgId;
  std::string BackupProgId;
  std::string PerceivedType;
};

TExtensionKey ReadExtensionKey(std::string_view extension) {
  TExtensionKey result;
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_CLASSES_ROOT);
  if (!registry.OpenKeyReadOnly(extension)) return result;
  // Each value is read under its own try, so one of the wrong type leaves the others usable.
  const auto read = [&registry](std::string_view name) {
    try {
      return registry.ValueExists(name) ? registry.ReadString(name) : std::string();
    } catch (const std::exception&) {
      return std::string();
    }
  };
  result.ProgId = read("");
  if (result.ProgId.starts_with("VLC")) result.BackupProgId = read("VLC.backup");
  result.PerceivedType = read("PerceivedType");
  return result;
}

}  // namespace

TGUID GetRegisteredShellExtension(std::string_view extension, std::string_view interfaceId) {
  if (extension.empty()) return {};
  const TExtensionKey key = ReadExtensionKey(extension);
  std::vector<std::string> candidates;
  if (!key.ProgId.empty()) candidates.push_back(ShellexKey("", key.ProgId, interfaceId));
  candidates.push_back(ShellexKey("", extension, interfaceId));
  candidates.push_back(ShellexKey("SystemFileAssociations\\", extension, interfaceId));
  if (!key.PerceivedType.empty())
    candidates.push_back(ShellexKey("SystemFileAssociations\\", key.PerceivedType, interfaceId));
  if (!key.BackupProgId.empty()) candidates.push_back(ShellexKey("", key.BackupProgId, interfaceId));
  // The order of the candidates is their rank, from the ProgId down to the backup ProgId. The
  // first non-empty text ends the search even if it is no GUID, and the result is then null.
  for (const std::string& candidate : candidates)
    if (const std::string text = DefaultValueOf(candidate); !text.empty())
      return TryStringToGUID(text).value_or(TGUID());
  return {};
}

// Tests only that the class key opens, not that the handler can be loaded.
bool PreviewHandlerOnSystem(const TGUID& previewHandlerGuid) {
  TRegistry registry(KEY_READ);
  registry.SetRootKey(HKEY_CLASSES_ROOT);
  return registry.OpenKeyReadOnly("CLSID\\" + GUIDToString(previewHandlerGuid));
}

}  // namespace qel
