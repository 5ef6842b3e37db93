#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "model/results/RootCollection.h"
#include "ntfs/roots/VirtualSharepointMftRoot.h"

namespace qel {
namespace {

// A collection that hands its roots an event to tell it of news.
class TRefreshedRoots : public TDSMCustomRoots, public virtual IRefreshEvent {
 public:
  void SetRefreshEvent(TNotifyEvent) override {}
  [[nodiscard]] TNotifyEvent GetRefreshEvent() const override {
    return [this](TObject* sender) {
      ++Refreshes;
      LastSender = sender;
    };
  }
  mutable int Refreshes = 0;
  mutable TObject* LastSender = nullptr;
};

TEST(VirtualSharepointMftRootTest, IsReadyAtOnceAndNeverScanned) {
  const std::string path = "https://example.com/sites/team/";
  const auto root = New<TVirtualSharepointMftRoot>(nullptr, nullptr, path);
  root->Scan();
  EXPECT_TRUE(HasState(root->GetState(), rsScanned));
  EXPECT_FALSE(HasState(root->GetState(), rsScanPending));
  EXPECT_FALSE(HasState(root->GetState(), rsScanning));
  EXPECT_EQ(root->GetProgress(), 100);
  EXPECT_EQ(root->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_PathDelimiter)), "/");
  EXPECT_EQ(root->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_ProtocolPrefix)), "sharepoint:");
  EXPECT_EQ(root->GetRootElement()->GetFullPath(), path);
  root->Refresh(true);  // no owner to tell
}

TEST(VirtualSharepointMftRootTest, ARefreshTellsTheOwner) {
  const auto owner = New<TRefreshedRoots>();
  const auto root = New<TVirtualSharepointMftRoot>(owner, nullptr, "https://example.com/sites/team/");
  root->Refresh(false);
  EXPECT_EQ(owner->Refreshes, 1);
  EXPECT_EQ(owner->LastSender, static_cast<TObject*>(root.get()));
}

}  // namespace
}  // namespace qel
