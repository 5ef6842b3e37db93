#pragma once
// The base of named, persistable objects: the options object and the UI's
// controls. Its "Name" is declared but never stored (it names the element
// instead); "Tag" is an ordinary persisted integer.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/xml/RTTIUtils.h"

namespace qel {

class TComponent : public TPersistent {
  QEL_PERSISTENT_CLASS(TComponent, TPersistent)

 public:
  static void DeclareProperties(TPropertyTable<TComponent>& table);

  [[nodiscard]] const std::string& GetName() const noexcept { return fName; }
  void SetName(const std::string& value) { fName = value; }
  [[nodiscard]] std::int32_t GetTag() const noexcept { return fTag; }
  void SetTag(std::int32_t value) noexcept { fTag = value; }

 private:
  std::string fName;
  std::int32_t fTag = 0;
};

// An object that can check itself, with the reason when it is not valid.
class IValidate : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::string ErrorMessage() = 0;
  [[nodiscard]] virtual bool IsValid() = 0;
};

}  // namespace qel
