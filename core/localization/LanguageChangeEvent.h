#pragma once
// The event raised when the user-interface language changed: handlers get the
// new language code and re-translate their windows and texts.

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace qel {

class TLanguageChangeEvent {
 public:
  using THandler = std::function<void(const std::string& language)>;

  // Returns the handler's key for Remove.
  std::size_t Add(THandler handler);
  void Remove(std::size_t key);
  // Calls the handlers registered now, in order; a handler may add or remove
  // handlers, which takes effect from the next change.
  void Raise(const std::string& language) const;

 private:
  mutable std::mutex fLock;
  std::vector<std::pair<std::size_t, THandler>> fHandlers;
  std::size_t fNextKey = 1;
};

}  // namespace qel
