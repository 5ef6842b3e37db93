/*
 * Runs check-box work items through the real worker pool against a selection list with one ticked
 * folder. A recording viewer copies what each work item reports, together with the thread it was
 * called on. The last part terminates an item before it is queued and expects silence.
 */
#include "shell/WorkItemCheckBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/MainThreadQueue.h"
#include "core/threading/ThreadingTestSupport.h"
#include "core/threading/WorkerThreadPool.h"
#include "shell/QelItemIdList.h"
#include "shell/SelectionList.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

struct TSeenCheckBox {
  TQelSelectionState State = TQelSelectionState::ssUnused;
  bool SubItem = false;
  std::int64_t Tag = 0;
  bool OnMainThread = false;
};

class TRecordingCheckBoxViewer final : public ICheckBoxViewer {
 public:
  void SetCheckBoxState(const TCheckBoxWorkItem& workItem) override {
    // The values are copied during the call, so the checks do not depend on the work item
    // afterwards.
    Seen.push_back({workItem.CheckState(), workItem.IsSubItemOf(), workItem.GetTag(), IsMainThread()});
  }
  std::vector<TSeenCheckBox> Seen;
};

// The state of an item on the list reaches the viewer on the main thread; a
// terminated item hands nothing over.
TEST(CheckBoxWorkItem, TheListsStateOfAnItemReachesTheViewer) {
  const testing::TTemporaryFolder folder;
  std::filesystem::create_directories(folder / "ticked/inner");
  std::filesystem::create_directories(folder / "other");
  TQelSelectionList list;
  // Only the parent folder is put on the list, so "ticked/inner" is checked through it and reports
  // SubItem true, while "other" has no selected folder above it.
  list.AddPathToSelection(folder / "ticked/*");

  struct TCase {
    const char* Path;
    TQelSelectionState State;
    bool SubItem;
  };
  const TCase cases[] = {{"ticked/inner", TQelSelectionState::ssChecked, true},
                         {"other", TQelSelectionState::ssUnChecked, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    const auto viewer = std::make_shared<TRecordingCheckBoxViewer>();
    // The work item holds the viewer weakly; this local pointer is what keeps it alive until the
    // result arrives.
    const auto item = New<TCheckBoxWorkItem>(TQelItemIdList::CreateFromPath(folder / c.Path), list, viewer, 7, nullptr);
    TWorkerThreadPool::Instance()->AddWorkItem(item->AsWorkItem(), TPriority::Normal);
    ASSERT_TRUE(testing::WaitUntil([&] { return !viewer->Seen.empty(); }));
    EXPECT_EQ(viewer->Seen[0].State, c.State);
    EXPECT_EQ(viewer->Seen[0].SubItem, c.SubItem);
    EXPECT_EQ(viewer->Seen[0].Tag, 7);
    EXPECT_TRUE(viewer->Seen[0].OnMainThread);
  }

  const auto viewer = std::make_shared<TRecordingCheckBoxViewer>();
  const auto item = New<TCheckBoxWorkItem>(TQelItemIdList::CreateFromPath(folder / "other"), list, viewer, 1, nullptr);
  // Terminating before queueing makes the outcome certain: the viewer link is gone before a worker
  // can reach the item.
  item->Terminate();
  TWorkerThreadPool::Instance()->AddWorkItem(item->AsWorkItem(), TPriority::Normal);
  item->WaitFor();
  // Gives a wrongly posted handover time to arrive; without pumping, an empty list would prove
  // nothing.
  PumpMainThreadQueue(std::chrono::milliseconds(50));
  EXPECT_TRUE(viewer->Seen.empty());
}

}  // namespace
}  // namespace qel
