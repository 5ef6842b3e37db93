/*
 * Keeps handlers with their keys under a mutex and calls them in the order they were added.
 */
#include "core/localization/LanguageChangeEvent.h"

#include <algorithm>

namespace qel {

std::size_t TLanguageChangeEvent::Add(THandler handler) {
  std::lock_guard lock(fLock);
  const std::size_t key = fNextKey++;
  fHandlers.emplace_back(key, std::move(handler));
  return key;
}

void TLanguageChangeEvent::Remove(std::size_t key) {
  std::lock_guard lock(fLock);
  std::erase_if(fHandlers, [key](const auto& entry) { return entry.first == key; });
}

void TLanguageChangeEvent::Raise(const std::string& language) const {
  std::vector<std::pair<std::size_t, THandler>> handlers;
  {
    // Only the copy is made under the lock: fLock is not recursive, so a handler calling Add or
    // Remove would deadlock if it were still held.
    std::lock_guard lock(fLock);
    handlers = fHandlers;
  }
  for (const auto& [key, handler] : handlers)
    if (handler) handler(language);
}

}  // namespace qel
