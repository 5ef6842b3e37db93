#pragma once
// A root that keeps its own record of paths (an index) and is told when an
// object at a path went away, so that it can drop the entry itself.

#include <cstdint>
#include <string>

#include "core/Object.h"

namespace qel {

// The action values that the file commands pass.
inline constexpr std::uint8_t kPathChangeFileRemoved = 4;
inline constexpr std::uint8_t kPathChangeFolderRemoved = 13;

class IPathChangeObserver : public virtual IInterface {
 public:
  // pExtra: a second path where the action has one; empty otherwise.
  virtual void PathChanged(std::uint8_t pAction, const std::string& pPath, const std::string& pExtra) = 0;
};

}  // namespace qel
