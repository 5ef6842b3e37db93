#include "ntfs/search/MftFileSystemData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "columns/ViewTypes.h"
#include "model/search/SearchResultList.h"
#include "ntfs/roots/MftRoot.h"
#include "ntfs/roots/MftRootTesting.h"

namespace qel {
namespace {

using testing::MftTestEntry;

std::shared_ptr<THierarchicalMftRoot> HitTestRoot() {
  auto root = New<THierarchicalMftRoot>("/data");
  root->AddItem(MftTestEntry(20, 5, "Reports", file_attribute::kDirectory));
  root->SetState(RootStateBit(rsScanned) | RootStateBit(rsAccessible));
  return root;
}

// Hits made in a result list's arena, with and without a name set later, and
// made on other threads than the one that reads them: every one reads whole
// once its list, the list's arena and the cursors are gone.
TEST(MftFileSystemData, HitsMadeInAListsArenaOutliveTheList) {
  const auto root = HitTestRoot();
  const std::vector<std::string> names = {"a.txt", "", "Ünïcödé 報告書.pdf", std::string(700, 'n') + ".bin"};
  std::vector<PHierarchicalObject> kept;
  {
    const auto list = TSearchResultList::CreateList();
    const auto arena = TSearchResultList::ArenaOf(list);
    ASSERT_NE(arena, nullptr);
    std::vector<std::shared_ptr<TMftFileSystemData>> made;
    std::thread maker([&] {
      TResultArena::TCursor cursor(arena);
      for (int round = 0; round < 500; ++round)
        for (const auto& name : names)
          made.push_back(TMftFileSystemData::Create(root, MftTestEntry(1000 + round, 20, name, 0, round), &cursor));
    });
    maker.join();
    made.back()->SetName("renamed.bin");
    for (const auto& hit : made) list->Add(hit);
    kept.assign(made.begin(), made.end());
    std::dynamic_pointer_cast<TSearchResultList>(list)->Dispose();
  }
  for (int round = 0; round < 500; ++round) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      const auto& hit = kept[static_cast<std::size_t>(round) * names.size() + i];
      const std::string name = round == 499 && i + 1 == names.size() ? "renamed.bin" : names[i];
      ASSERT_EQ(hit->GetObjectName(), name);
      ASSERT_EQ(hit->GetFullPath(), "/data/Reports/" + name);
      ASSERT_EQ(hit->GetSize(), round);
    }
  }
  // Released on another thread than the one that made them.
  std::thread([&] { kept.clear(); }).join();
}

// A name longer than the stored length holds is kept whole all the same,
// made in an arena or not.
TEST(MftFileSystemData, ANameLongerThanTheStoredLengthHoldsIsKeptWhole) {
  const auto root = HitTestRoot();
  const std::string name = std::string(70000, 'x') + ".bin";
  const auto list = TSearchResultList::CreateList();
  TResultArena::TCursor cursor(TSearchResultList::ArenaOf(list));
  for (auto* const place : {&cursor, static_cast<TResultArena::TCursor*>(nullptr)}) {
    const auto hit = TMftFileSystemData::Create(root, MftTestEntry(1000, 20, name), place);
    EXPECT_EQ(hit->GetObjectName(), name);
    EXPECT_EQ(hit->GetFullPath(), "/data/Reports/" + name);
  }
}

}  // namespace
}  // namespace qel
