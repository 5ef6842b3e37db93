/*
 * Serves listed items from memory through the enumerator interface, one folder level at a time.
 * Next moves a cursor that starts before the first item, and the getters read the item under it,
 * so they need a preceding Next that returned true. Opening a child hands a copy of the current
 * item's children to a new enumerator with its own cursor. The scope class swaps the factory's
 * registrations for an empty list and puts the old one back in its destructor.
 */
#pragma once
// Enumerators over items that a test lists: one folder level with files and
// folders, whose folders open as enumerators of the same kind.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "enumerators/EnumeratorFactory.h"
#include "enumerators/HierarchicalEnumeratorBase.h"

namespace qel::testing {

inline constexpr std::uint32_t kFakeDirectoryAttribute = 0x10;
inline constexpr std::uint32_t kFakeCompressedAttribute = 0x800;

struct TFakeEnumeratorItem {
  std::string Name;
  std::uint32_t Attributes = 0;
  std::int64_t Size = 0;
  std::int64_t Allocated = 0;
  std::uint64_t LastAccess = 0;
  std::uint64_t LastChange = 0;
  std::vector<TFakeEnumeratorItem> Children;

  // Allocated is set equal to the size, so a size of 100 gives 100 in both; a test that needs them
  // to differ sets the field afterwards.
  [[nodiscard]] static TFakeEnumeratorItem File(std::string name, std::int64_t size = 0) {
    return {std::move(name), 0, size, size, 0, 0, {}};
  }
  // The sizes stay 0 and are not summed from the children.
  [[nodiscard]] static TFakeEnumeratorItem Folder(std::string name, std::vector<TFakeEnumeratorItem> children = {}) {
    return {std::move(name), kFakeDirectoryAttribute, 0, 0, 0, 0, std::move(children)};
  }
};

// An interface that only the fake enumerator has, to see it through wrappers.
class IFakeEnumeratorProbe : public virtual IInterface {
 public:
  [[nodiscard]] virtual int NextCalls() const = 0;
};

class TFakeHierarchicalEnumerator : public TBaseHierarchicalEnumerator, public virtual IFakeEnumeratorProbe {
 public:
  TFakeHierarchicalEnumerator(std::string path, std::vector<TFakeEnumeratorItem> items,
                              THierarchicalEnumeratorOptions options = THierarchicalEnumeratorOptions::Empty())
      : TBaseHierarchicalEnumerator(std::move(options)), fPath(std::move(path)), fItems(std::move(items)) {}

  [[nodiscard]] static std::string ProtocolPrefix() { return "file:"; }
  [[nodiscard]] std::string GetProtocolPrefix() const override { return ProtocolPrefix(); }

  [[nodiscard]] std::string GetEnumeratedPath() const override { return fPath; }
  // With two items fIndex goes -1, 0, 1 and then rests at 2, where further calls keep returning
  // false. An empty list goes from -1 straight to 0 and returns false at once.
  bool Next() override {
    ++fNextCalls;
    if (fIndex + 1 >= static_cast<std::ptrdiff_t>(fItems.size())) {
      fIndex = static_cast<std::ptrdiff_t>(fItems.size());
      return false;
    }
    ++fIndex;
    return true;
  }
  // Rewinds the cursor but not fNextCalls, which counts over the enumerator's whole life.
  void Reset(THierarchicalEnumeratorFlags flags) override {
    TBaseHierarchicalEnumerator::Reset(flags);
    fIndex = -1;
  }
  // The directory bit is not checked: an item without children opens as an empty level. Under
  // "/data" the item "sub" opens as "/data/sub".
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override {
    return New<TFakeHierarchicalEnumerator>(IncludeTrailingPathDelimiter(fPath) + Current().Name, Current().Children,
                                            GetChildOptions());
  }
  [[nodiscard]] std::string GetObjectName() const override { return Current().Name; }
  [[nodiscard]] TAttributes GetAttributes() const override { return TAttributes::FromBits(Current().Attributes); }
  [[nodiscard]] std::int64_t GetSize() const override { return Current().Size; }
  [[nodiscard]] std::int64_t GetAllocated() const override { return Current().Allocated; }
  [[nodiscard]] TQelFileTime GetLastAccessDate() const override { return TQelFileTime(Current().LastAccess); }
  [[nodiscard]] TQelFileTime GetLastChangeDate() const override { return TQelFileTime(Current().LastChange); }
  [[nodiscard]] int NextCalls() const override { return fNextCalls; }

 private:
  // at() turns a wrong call order into std::out_of_range: after the end the index equals the size,
  // and before the first Next the -1 becomes the largest size_t.
  [[nodiscard]] const TFakeEnumeratorItem& Current() const { return fItems.at(static_cast<std::size_t>(fIndex)); }

  const std::string fPath;
  const std::vector<TFakeEnumeratorItem> fItems;
  std::ptrdiff_t fIndex = -1;
  int fNextCalls = 0;
};

// The factory's list for one scope; the previous list comes back at its end.
class TScopedEnumeratorRegistrations {
 public:
  TScopedEnumeratorRegistrations()
      : fPrevious(THierarchicalEnumeratorFactory::ExchangeRegisteredEnumerators({})) {}
  // Nested scopes must end in reverse order, since the destructor puts back the list it found,
  // whatever is registered by then.
  ~TScopedEnumeratorRegistrations() {
    (void)THierarchicalEnumeratorFactory::ExchangeRegisteredEnumerators(std::move(fPrevious));
  }
  TScopedEnumeratorRegistrations(const TScopedEnumeratorRegistrations&) = delete;
  TScopedEnumeratorRegistrations& operator=(const TScopedEnumeratorRegistrations&) = delete;

 private:
  std::vector<THierarchicalEnumeratorClass> fPrevious;
};

}  // namespace qel::testing
