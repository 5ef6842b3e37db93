#pragma once
// The object model of the program: interfaces are abstract classes held by
// std::shared_ptr; "does x support I" is Supports<I>(x), which also looks
// through decorators, so a wrapper answers for the object it wraps.

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// dynamic_cast<I*>(object), remembered per vtable. Interfaces derive
// virtually, so a cast searches the object's whole class graph and compares
// type names on the way; walks over a million rows spend much of their time
// there. The answer depends only on the vtable the object's pointer leads to
// (the class and which of its subobjects the pointer names, construction and
// destruction stages having vtables of their own), so the offset found once
// serves every later object with that vtable. The vtables are those of the
// program's own classes, which no library unloading removes.
template <class I, class T>
I* CachedDynamicCast(T* object) {
  static_assert(std::is_polymorphic_v<T>);
  if (object == nullptr) return nullptr;
  struct TEntry {
    const void* VTable;
    std::ptrdiff_t Offset;
    bool Found;
  };
  constexpr std::size_t kEntries = 16;
  // Per thread, so that no lock is taken; zero means no vtable yet.
  static thread_local TEntry tEntries[kEntries];
  using TBare = std::remove_cv_t<T>;
  auto* bytes = reinterpret_cast<char*>(const_cast<TBare*>(object));
  // A polymorphic class's vtable pointer lies at the start of the object.
  const void* vtable = nullptr;
  std::memcpy(&vtable, bytes, sizeof vtable);
  TEntry& entry = tEntries[(reinterpret_cast<std::uintptr_t>(vtable) >> 3) % kEntries];
  if (entry.VTable != vtable) {
    I* cast = dynamic_cast<I*>(object);
    entry = {vtable, cast != nullptr ? reinterpret_cast<const char*>(cast) - bytes : 0, cast != nullptr};
    return cast;
  }
  return entry.Found ? reinterpret_cast<I*>(bytes + entry.Offset) : nullptr;
}

// std::dynamic_pointer_cast through CachedDynamicCast.
template <class I, class T>
std::shared_ptr<I> CachedDynamicPointerCast(const std::shared_ptr<T>& object) {
  if (I* cast = CachedDynamicCast<I>(object.get())) return std::shared_ptr<I>(object, cast);
  return nullptr;
}

// The object's own implementation of I when it has one; otherwise, for a
// decorator, what the decorated object answers; otherwise empty.
template <class I, class T>
std::shared_ptr<I> Supports(const std::shared_ptr<T>& object) {
  if (!object) return nullptr;
  if constexpr (std::is_base_of_v<I, T>) {
    return object;
  } else {
    if (auto own = CachedDynamicPointerCast<I>(object)) return own;
    if (auto decorator = CachedDynamicPointerCast<IInterfaceDecorator>(object))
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
