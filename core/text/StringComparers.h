#pragma once
// The shared case-insensitive string equality comparer, the key
// comparer of the concurrent dictionaries.
//
// TConcurrentIStringComparer has no instance data; NormalizeValue gives the
// form of a string that is compared and hashed (here: unchanged). A derived
// class overrides it - TConcurrentPathComparer appends a
// trailing delimiter - and gets a shared instance of its own:
//
//   class TConcurrentPathComparer : public TConcurrentIStringComparer {
//    public:
//     static std::shared_ptr<IStringEqualityComparer> Instance() {
//       return SharedInstance<TConcurrentPathComparer>();
//     }
//     static std::shared_ptr<IStringEqualityComparer> CreateInstance() {
//       return New<TConcurrentPathComparer>();
//     }
//     std::string NormalizeValue(std::string_view value) const override;
//   };

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "core/Core.h"
#include "core/Object.h"

namespace qel {

// Equality and hash code of strings ({E203407E-337E-4B41-AE5F-7FB9247A2693});
// comparers of strings are asked for and registered under this interface.
class IStringEqualityComparer : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{E203407E-337E-4B41-AE5F-7FB9247A2693}";

  [[nodiscard]] virtual bool Equals(std::string_view a, std::string_view b) const = 0;
  // Equal strings give equal hash codes.
  [[nodiscard]] virtual std::size_t GetHashCode(std::string_view value) const = 0;
};

// Equality: the folded comparison (TextCompare.h: SameTextFolded) of
// NormalizeValue(a) and NormalizeValue(b); hash: HashTextFolded of
// NormalizeValue(value), so values equal under the folded comparison hash
// alike. Stateless; any number of threads may use one object at once.
class TConcurrentIStringComparer : public TInterfacedObject, public virtual IStringEqualityComparer {
 public:
  // The shared comparer of this class, created on first use; every caller
  // gets the same object.
  [[nodiscard]] static std::shared_ptr<IStringEqualityComparer> Instance() {
    return SharedInstance<TConcurrentIStringComparer>();
  }
  // A new comparer of this class.
  [[nodiscard]] static std::shared_ptr<IStringEqualityComparer> CreateInstance() {
    return New<TConcurrentIStringComparer>();
  }

  // The form of a value that is compared and hashed; here the value itself.
  [[nodiscard]] virtual std::string NormalizeValue(std::string_view value) const;

  [[nodiscard]] bool Equals(std::string_view a, std::string_view b) const override;
  [[nodiscard]] std::size_t GetHashCode(std::string_view value) const override;

 protected:
  // The shared comparer of class T (T::CreateInstance() makes it), one per
  // class: the base class and each derived class keep their own. It is
  // released at program exit.
  template <class T>
  [[nodiscard]] static std::shared_ptr<IStringEqualityComparer> SharedInstance();
};

// Hash and equality functors over a comparer, for std::unordered_map and the
// like: std::unordered_map<std::string, V, TComparerHash, TComparerEqual>
// map(0, TComparerHash{comparer}, TComparerEqual{comparer}).
struct TComparerHash {
  std::shared_ptr<IStringEqualityComparer> Comparer = TConcurrentIStringComparer::Instance();
  using is_transparent = void;
  std::size_t operator()(std::string_view value) const { return Comparer->GetHashCode(value); }
};
struct TComparerEqual {
  std::shared_ptr<IStringEqualityComparer> Comparer = TConcurrentIStringComparer::Instance();
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return Comparer->Equals(a, b); }
};

template <class T>
std::shared_ptr<IStringEqualityComparer> TConcurrentIStringComparer::SharedInstance() {
  // A function-local static is made exactly once, however many threads ask first.
  static const std::shared_ptr<IStringEqualityComparer> instance = T::CreateInstance();
  return instance;
}

}  // namespace qel
