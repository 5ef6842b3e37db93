#include "shell/DataObjectReaders.h"

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QMimeData>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/DropFileNames.h"

namespace qel {
namespace {

void SetBlock(QMimeData& data, const std::string_view format, const std::vector<std::byte>& block) {
  data.setData(QString::fromStdString(DataObjectFormatMimeType(format)),
               QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
}

// A file group descriptor block with UTF-16 names: the count, then per item
// 592 bytes whose name starts at byte 72.
std::vector<std::byte> GroupDescriptorW(const std::vector<std::u16string>& names) {
  std::vector<std::byte> block(4 + 592 * names.size());
  block[0] = std::byte(names.size());
  for (std::size_t item = 0; item < names.size(); ++item)
    for (std::size_t index = 0; index < names[item].size(); ++index) {
      block[4 + 592 * item + 72 + 2 * index] = std::byte(names[item][index] & 0xFF);
      block[4 + 592 * item + 72 + 2 * index + 1] = std::byte(names[item][index] >> 8);
    }
  return block;
}

TEST(DataObjectReaders, DropFilesBlockLayout) {
  const std::vector<std::string> names = {"/a", "/\xC3\xA4"};
  const std::vector<std::byte> block = GetDropFiles(names);
  const std::vector<std::uint8_t> expected = {
      20,   0,    0,    0,                 // the offset of the names
      0,    0,    0,    0,    0, 0, 0, 0,  // the point
      0,    0,    0,    0,                 // the non-client flag
      0xFF, 0xFF, 0xFF, 0xFF,              // the wide flag
      '/',  0,    'a',  0,    0, 0,        // "/a"
      '/',  0,    0xE4, 0,    0, 0, 0, 0,  // "/\u00E4", then the list's end
  };
  ASSERT_EQ(block.size(), expected.size());
  for (std::size_t index = 0; index < block.size(); ++index)
    EXPECT_EQ(std::to_integer<std::uint8_t>(block[index]), expected[index]) << index;
  EXPECT_EQ(GetFileNamesFromHDrop(block), names);
  // An empty list is the header and the list's closing NUL.
  EXPECT_EQ(GetDropFiles({}).size(), 22U);
}

TEST(DataObjectReaders, FileNamesByTheFirstFormatOffered) {
  const std::vector<std::string> dropped = {"/tmp/a b", "/tmp/c"};
  EXPECT_EQ(GetFileNamesFromDataObject(nullptr), std::nullopt);

  QMimeData none;
  none.setText("/tmp/a b");
  EXPECT_EQ(GetFileNamesFromDataObject(&none), std::vector<std::string>());

  QMimeData all;
  SetDropFilesToDataObject(dropped, all);
  SetBlock(all, kFileGroupDescriptorWFormat, GroupDescriptorW({u"virtual.txt"}));
  EXPECT_EQ(GetFileNamesFromDataObject(&all), dropped);

  QMimeData descriptors;
  SetBlock(descriptors, kFileGroupDescriptorWFormat, GroupDescriptorW({u"v1.txt", u"v\u00E4.txt"}));
  EXPECT_EQ(GetFileNamesFromDataObject(&descriptors), (std::vector<std::string>{"v1.txt", "v\xC3\xA4.txt"}));

  // A damaged block that is offered gives no names, and no other format is tried.
  QMimeData damaged;
  std::vector<std::byte> block = GetDropFiles(dropped);
  block.resize(block.size() - 2);
  SetBlock(damaged, kDropFilesFormat, block);
  SetBlock(damaged, kFileGroupDescriptorWFormat, GroupDescriptorW({u"virtual.txt"}));
  EXPECT_EQ(GetFileNamesFromDataObject(&damaged), std::vector<std::string>());
}

TEST(DataObjectReaders, ShellIdListArrayOfTheData) {
  const auto list = [](const char* payload) {
    TItemIdListBytes bytes = {std::byte(std::char_traits<char>::length(payload) + 2), std::byte{0}};
    for (const char* c = payload; *c != 0; ++c) bytes.push_back(std::byte(*c));
    bytes.insert(bytes.end(), 2, std::byte{0});
    return bytes;
  };
  const TShellIdListArray array = {list("parent"), {list("one"), list("two"), list("three")}};
  EXPECT_TRUE(GetShellIdListArrayFromDataObject(nullptr).IsEmpty());

  TShellIdListArray read;
  {
    QMimeData data;
    EXPECT_TRUE(GetShellIdListArrayFromDataObject(&data).IsEmpty());
    SetBlock(data, kShellIdListArrayFormat, MakeShellIdListArray(array));
    read = GetShellIdListArrayFromDataObject(&data);
  }
  EXPECT_EQ(read, array);  // the lists outlive the data they came from

  QMimeData bad;
  std::vector<std::byte> block = MakeShellIdListArray(array);
  block.resize(block.size() - 3);
  SetBlock(bad, kShellIdListArrayFormat, block);
  EXPECT_TRUE(GetShellIdListArrayFromDataObject(&bad).IsEmpty());
}

}  // namespace
}  // namespace qel
