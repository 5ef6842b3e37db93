#include "core/CompactNew.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Core.h"

namespace qel {
namespace {

// Counts its disposals and whether it was set up after its constructor; may
// fail in Dispose.
class TCompactProbe : public TInterfacedObjectWithConstructorFlag, public virtual IDisposable {
 public:
  TCompactProbe(int& disposals, bool failInDispose) : fDisposals(disposals), fFailInDispose(failInDispose) {}
  void BeforeDestruction() override {
    TInterfacedObjectWithConstructorFlag::BeforeDestruction();
    Dispose();
  }
  void Dispose() override {
    ++fDisposals;
    if (fFailInDispose) throw std::runtime_error("dispose");
  }

 private:
  int& fDisposals;
  const bool fFailInDispose;
};

// Objects made in one allocation keep the set-up and tear-down of New: set up
// once constructed, disposed exactly once when the last reference goes even
// while a weak reference remains, and a failing Dispose does not escape.
TEST(CompactNew, MakesObjectsWithTheLifeCycleOfNew) {
  struct TMaker {
    std::string Name;
    std::function<std::shared_ptr<TCompactProbe>(int&, bool)> Make;
  };
  const std::vector<TMaker> makers = {
      {"New", [](int& disposals, bool fail) { return New<TCompactProbe>(disposals, fail); }},
      {"NewCompact", [](int& disposals, bool fail) { return NewCompact<TCompactProbe>(disposals, fail); }},
  };
  for (const auto& maker : makers) {
    for (const bool failInDispose : {false, true}) {
      SCOPED_TRACE(maker.Name + (failInDispose ? ", failing Dispose" : ""));
      int disposals = 0;
      auto probe = maker.Make(disposals, failInDispose);
      EXPECT_FALSE(probe->IsConstructing());
      const std::weak_ptr<TCompactProbe> watched = probe;
      auto second = probe;
      probe.reset();
      EXPECT_EQ(disposals, 0);
      EXPECT_NO_THROW(second.reset());
      EXPECT_EQ(disposals, 1);
      EXPECT_TRUE(watched.expired());
    }
  }
}

}  // namespace
}  // namespace qel
