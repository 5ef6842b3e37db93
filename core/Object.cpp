/*
 * Makes readable class names from runtime type information; ClassName passes the object's dynamic
 * type, so a base pointer still gives the derived name.
 */
#include "core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace qel {

std::string ShortTypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  // The demangler allocates with malloc; free accepts the null of a failure.
  std::free(demangled);
  // Drop namespaces, but keep template arguments whole ("TFuture<int>").
  const auto templateStart = name.find('<');
  // Searching back from '<' skips any "::" inside the arguments.
  const auto scope = name.rfind("::", templateStart);
  if (scope != std::string::npos) name.erase(0, scope + 2);
  return name;
}

std::string TObject::ClassName() const { return ShortTypeName(typeid(*this)); }

}  // namespace qel
