#include "model/ResultObservables.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "model/ResultObjectsTesting.h"

namespace qel {
namespace {

// Records each change it hears.
template <class T>
class TRecordingResultObserver final : public TInterfacedObject, public virtual IObserver<T> {
 public:
  void Update(const T& value, TElementOperation operation) override { Heard.emplace_back(value, operation); }
  std::vector<std::pair<T, TElementOperation>> Heard;
};

TEST(ResultObservables, RootChangesReachEachSubscriberUntilItLeaves) {
  const std::shared_ptr<IRootObservable> observable = New<TRootObservable>();
  const auto first = New<TRecordingResultObserver<std::shared_ptr<IHierarchicalRoot>>>();
  const auto second = New<TRecordingResultObserver<std::shared_ptr<IHierarchicalRoot>>>();
  observable->Subscribe(first);
  observable->Subscribe(second);
  const std::shared_ptr<IHierarchicalRoot> root = testing::TFakeResultRoot::Create("/data");
  observable->Notify(root, TElementOperation::tvoAdd);
  observable->Unsubscribe(second);
  observable->Notify(root, TElementOperation::tvoRemove);
  ASSERT_EQ(first->Heard.size(), 2u);
  EXPECT_EQ(first->Heard[0].first, root);
  EXPECT_EQ(first->Heard[1].second, TElementOperation::tvoRemove);
  EXPECT_EQ(second->Heard.size(), 1u);

  observable->Dispose();
  observable->Notify(root, TElementOperation::tvoChanged);
  EXPECT_EQ(first->Heard.size(), 2u) << "disposal lets every observer go";
}

TEST(ResultObservables, MarkStateChangesReachSubscribers) {
  const std::shared_ptr<IMarkStateObservable> observable = New<TMarkStateObservable>();
  const auto observer = New<TRecordingResultObserver<TMarkState>>();
  observable->Subscribe(observer);
  observable->Notify(TMarkState::ms_Checked, TElementOperation::tvoChanged);
  ASSERT_EQ(observer->Heard.size(), 1u);
  EXPECT_EQ(observer->Heard[0].first, TMarkState::ms_Checked);
}

}  // namespace
}  // namespace qel
