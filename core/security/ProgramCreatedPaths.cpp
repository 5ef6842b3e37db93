#include "core/security/ProgramCreatedPaths.h"

#include <memory>
#include <string>

#include "core/Core.h"
#include "core/containers/ConcurrentHashSet.h"

namespace qel {
namespace {

// Never destroyed: pool workers may still write files while the program's
// statics are torn down at exit.
TConcurrentHashSet<std::string>& Paths() {
  static const auto* const paths = new std::shared_ptr<TConcurrentHashSet<std::string>>(New<TConcurrentHashSet<std::string>>());
  return **paths;
}

std::string Key(std::string_view path) {
  std::string key(path);
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

}  // namespace

void TProgramCreatedPaths::Record(std::string_view path) { Paths().Add(Key(path)); }

void TProgramCreatedPaths::Forget(std::string_view path) { Paths().Remove(Key(path)); }

bool TProgramCreatedPaths::Contains(std::string_view path) { return Paths().Contains(Key(path)); }

}  // namespace qel
