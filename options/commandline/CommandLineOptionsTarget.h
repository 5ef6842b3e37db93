#pragma once
// What the command line needs of the options object: the names it may set and
// a way to set them from text. The options object implements it; the parser
// holds it weakly, so it never keeps the options alive.

#include <string>
#include <string_view>
#include <vector>

#include "core/Object.h"

namespace qel {

class ICommandLineOptionsTarget : public virtual IInterface {
 public:
  // Names of the persisted, writable properties of the run-time class that the
  // command line may set.
  [[nodiscard]] virtual std::vector<std::string> GetCommandLineSettableProperties() const = 0;
  // Raises EUnknownValueException for an unknown name or a value that does not
  // convert.
  virtual void SetPropertyValue(std::string_view path, std::string_view valueText) = 0;
  virtual bool TrySetPropertyValue(std::string_view path, std::string_view valueText, bool showErrorDialogs) = 0;
};

}  // namespace qel
