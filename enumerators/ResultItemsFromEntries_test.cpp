// Result items made from the entries of the file-system enumerators carry
// what the system reports of each file, and entries answer their icons.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "columns/SystemImageList.h"
#include "columns/ViewTypes.h"
#include "enumerators/FileSystemEnumeratorTesting.h"
#include "enumerators/NestedEnumerator.h"
#include "model/results/HierarchicalObject.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

TShellColumnId EntryItemColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// "seconds.nanoseconds" since 1970 as file-time ticks; 0 for a time the
// system does not know ("0" or "-").
std::int64_t EntryItemTicks(const std::string& text) {
  const auto dot = text.find('.');
  if (dot == std::string::npos) return 0;
  const std::int64_t seconds = std::stoll(text.substr(0, dot));
  const std::int64_t nanos = std::stoll(text.substr(dot + 1));
  if (seconds == 0 && nanos == 0) return 0;
  return (seconds + 11644473600LL) * 10'000'000LL + nanos / 100;
}

struct TEntryItemStat {
  std::int64_t Size = 0, Write = 0, Access = 0, Birth = 0;
  bool Folder = false;
};

std::map<std::string, TEntryItemStat> EntryItemStats(const std::string& folder) {
  const std::string output = testing::RunFindForListing("cd '" + folder +
                                                        "' && stat -c '%n|%s|%.9Y|%.9X|%.9W|%F' * .[!.]*");
  std::map<std::string, TEntryItemStat> stats;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string name, size, write, access, birth, type;
    std::getline(fields, name, '|');
    std::getline(fields, size, '|');
    std::getline(fields, write, '|');
    std::getline(fields, access, '|');
    std::getline(fields, birth, '|');
    std::getline(fields, type, '|');
    stats[name] = {std::stoll(size), EntryItemTicks(write), EntryItemTicks(access), EntryItemTicks(birth),
                   type == "directory"};
  }
  return stats;
}

TEST(ResultItemsFromEntriesTest, ItemsCarrySizesAttributesAndDatesAsTheSystemReportsThem) {
  const testing::TTemporaryFolder temp;
  const testing::TScopedFileSystemEnumerators classes;
  temp.WriteFile("report.pdf", std::string(5000, 'x'));
  temp.WriteFile(".hidden", "h");
  ASSERT_EQ(::mkdir((temp / "sub").c_str(), 0755), 0);
  const auto stats = EntryItemStats(temp.Path());
  ASSERT_EQ(stats.size(), 3u);

  const auto enumerator = THierarchicalEnumeratorFactory::CreateForPath(
      temp.Path(), THierarchicalEnumeratorOptions::Create({}, nullptr), true);
  ASSERT_NE(enumerator, nullptr);
  int seen = 0;
  while (enumerator->Next()) {
    const auto item = THierarchicalObject::Create(enumerator, nullptr);
    const std::string name = item->GetObjectName();
    SCOPED_TRACE(name);
    ASSERT_TRUE(stats.contains(name));
    const TEntryItemStat& stat = stats.at(name);
    ++seen;
    const std::int64_t attributes = item->GetPlainValue(EntryItemColumn(TViewType::vt_Attributes));
    EXPECT_EQ((attributes & 0x10) != 0, stat.Folder);
    EXPECT_EQ((attributes & 0x2) != 0, name.starts_with('.')) << "dot names are hidden";
    if (!stat.Folder) {
      EXPECT_EQ(item->GetPlainValue(EntryItemColumn(TViewType::vt_Size)), stat.Size);
    }
    EXPECT_EQ(item->GetPlainValue(EntryItemColumn(TViewType::vt_LastChange)), stat.Write);
    // An access before the last write is reported as the write.
    EXPECT_EQ(item->GetPlainValue(EntryItemColumn(TViewType::vt_LastAccess)), std::max(stat.Access, stat.Write));
    if (stat.Birth != 0) {
      EXPECT_EQ(item->GetPlainValue(EntryItemColumn(TViewType::vt_CreationDate)), stat.Birth);
    }
    EXPECT_EQ(item->GetPath(), temp.Path() + "/");
  }
  EXPECT_EQ(seen, 3);
}

TEST(ResultItemsFromEntriesTest, EntriesAndTheirWrappersAnswerTheSystemImageListsIcon) {
  const testing::TTemporaryFolder temp;
  const testing::TScopedFileSystemEnumerators classes;
  temp.WriteFile("report.pdf", "%PDF");
  TSystemImageListServices services;
  services.IndexFromPathByExt = [](std::string_view path, TQelImageListSize) {
    return path.ends_with(".pdf") ? 9 : 1;
  };
  SetSystemImageListServices(services);
  const auto enumerator = THierarchicalEnumeratorFactory::CreateForPath(
      temp.Path(), THierarchicalEnumeratorOptions::Create({}, nullptr), true);
  ASSERT_TRUE(enumerator->Next());
  const auto provider = Supports<IImageProvider>(enumerator);
  ASSERT_NE(provider, nullptr);
  EXPECT_EQ(provider->GetImage(TImageKind::ikNormal, 16), (TProvidedImage{9, TQelImageListSize::si_Small}));
  EXPECT_EQ(provider->GetImage(TImageKind::ikState, 16).Index, -1);
  const auto wrapper = New<TBaseNestedHierarchicalEnumerator>(enumerator);
  EXPECT_EQ(wrapper->GetImage(TImageKind::ikSelected, 40), (TProvidedImage{9, TQelImageListSize::si_ExtraLarge}));
  SetSystemImageListServices({});
  EXPECT_EQ(wrapper->GetImage(TImageKind::ikNormal, 16).Index, -1);
}

}  // namespace
}  // namespace qel
