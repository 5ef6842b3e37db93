/*
 * Builds the registry paths and verb names of the two context-menu entries and hands them to the
 * callbacks of TContextMenuEntryCalls, which do the registry work. The answer to "is it
 * registered" is kept in an array with one slot per entry, indexed by the enum's ordinal.
 * Switching an entry empties its slot after the write, so the next question reads again.
 */
#include "product/ContextMenuEntries.h"

#include <array>
#include <cstddef>
#include <optional>

#include "core/Exceptions.h"

namespace tolvane {
namespace {

// Unit-level as the entries' verbs are: one answer per entry for the process.
std::array<std::optional<bool>, 2>& ContextMenuEntryCaches() {
  // An empty optional means "not asked yet", which is different from a kept false.
  static std::array<std::optional<bool>, 2> caches;
  return caches;
}

std::optional<bool>& ContextMenuEntryCache(TVZContextMenuEntry key) {
  const auto index = static_cast<std::size_t>(key);
  // A third enum value needs a larger array: an ordinal of 2 or more throws here instead of
  // indexing past the end.
  if (index >= ContextMenuEntryCaches().size()) throw qel::EUnknownEnumException::CreateFor(key);
  return ContextMenuEntryCaches()[index];
}

TContextMenuKeyProvider ContextMenuKeysOfCurrentUser(const TContextMenuEntryCalls& calls) {
  // Copies only the SID callback; the SID is asked for when the provider runs, not when it is
  // built.
  return [sid = calls.CurrentUserSid] { return ContextMenuEntryKeys(sid()); };
}

}  // namespace

std::string_view ContextMenuEntryCommandName(TVZContextMenuEntry pKey) {
  switch (pKey) {
    case TVZContextMenuEntry::vzcm_start:
      return "Tolvane1";
    case TVZContextMenuEntry::vzcm_search:
      return "Tolvane2";
  }
  throw qel::EUnknownEnumException::CreateFor(pKey);
}

std::vector<std::string> ContextMenuEntryKeys(std::string_view pSid) {
  const std::string classes = std::string(pSid) + "_Classes\\";
  return {classes + "Directory\\shell\\", classes + "Drive\\shell\\", classes + "Directory\\Background\\shell\\"};
}

bool HasContextMenuEntry(TVZContextMenuEntry pKey, const TContextMenuEntryCalls& pCalls) {
  // An unknown value is answered here, before the cache lookup, which would throw for it.
  if (pKey != TVZContextMenuEntry::vzcm_start && pKey != TVZContextMenuEntry::vzcm_search) return false;
  auto& cache = ContextMenuEntryCache(pKey);
  if (!cache)
    cache = pCalls.MenuItemRegistered(pKey, ContextMenuEntryKeys(pCalls.CurrentUserSid()).front(), qel::HKEY_USERS);
  return *cache;
}

void SetContextMenuEntry(bool pActive, TVZContextMenuEntry pKey, const TContextMenuEntryCalls& pCalls) {
  pCalls.RegisterExplorerMenuItem(pActive, pKey, ContextMenuKeysOfCurrentUser(pCalls), qel::HKEY_USERS);
  ContextMenuEntryCache(pKey).reset();
}

void ProcessUninstall(const TContextMenuEntryCalls& pCalls) {
  for (const auto entry : {TVZContextMenuEntry::vzcm_start, TVZContextMenuEntry::vzcm_search})
    pCalls.RemoveExplorerContextMenuEntries(ContextMenuEntryKeys(pCalls.CurrentUserSid()),
                                            ContextMenuEntryCommandName(entry), qel::HKEY_USERS);
}

void ClearContextMenuEntryCaches() noexcept {
  for (auto& cache : ContextMenuEntryCaches()) cache.reset();
}

}  // namespace tolvane
