#pragma once
// The object model of the program: interfaces are abstract classes held by
// std::shared_ptr; "does x support I" is Supports<I>(x), which also looks
// through decorators, so a wrapper answers for the object it wraps.

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace qel {

// Root of every interface. Interfaces derive from it virtually so that one
// object may implement many of them.
class IInterface {
 public:
  virtual ~IInterface() = default;
};

// Root of the program's classes: gives the class name that logs and
// exception texts show.
class TObject {
 public:
  virtual ~TObject() = default;
  // The class's own name, without namespaces ("EOSError", "TMessageManager").
  [[nodiscard]] std::string ClassName() const;
};

// The unqualified name of a C++ type as the program shows it.
std::string ShortTypeName(const std::type_info& type);

// An object that answers interface queries with another object: a wrapper
// that forwards whatever it does not implement itself.
class IInterfaceDecorator : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::shared_ptr<IInterface> GetDecoratedInterface() const = 0;
};

// The object's own implementation of I when it has one; otherwise, for a
// decorator, what the decorated object answers; otherwise empty.
template <class I, class T>
std::shared_ptr<I> Supports(const std::shared_ptr<T>& object) {
  if (!object) return nullptr;
  if constexpr (std::is_base_of_v<I, T>) {
    return object;
  } else {
    if (auto own = std::dynamic_pointer_cast<I>(object)) return own;
    if (auto decorator = std::dynamic_pointer_cast<IInterfaceDecorator>(object))
      return Supports<I>(decorator->GetDecoratedInterface());
    return nullptr;
  }
}

template <class I, class T>
bool Supports(const std::shared_ptr<T>& object, std::shared_ptr<I>& result) {
  result = Supports<I>(object);
  return result != nullptr;
}

}  // namespace qel
