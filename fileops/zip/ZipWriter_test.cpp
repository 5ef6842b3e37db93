/*
 * Checks the writer from outside: an archive with more entries than 16 bits can count is tested by
 * two independent tools and then by the project's own reader, and creating an archive over an
 * existing file must fail without touching it. The first test needs unzip and 7z on the machine.
 */
#include "fileops/zip/ZipWriter.h"

#include <gtest/gtest.h>

#include "fileops/zip/ZipTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using testing::RunZipTool;
using testing::ZipTestQuote;

// More entries than the end record counts need the Zip64 end records.
TEST(ZipWriter, ManyEntriesGetZip64EndRecords) {
  const testing::TTemporaryFolder folder;
  const std::string path = folder / "many.zip";
  // 65,541 folders, beyond the 65,535 that the plain end record can express.
  constexpr std::size_t kEntries = 0x10000 + 5;
  {
    // The inner scope closes the file before the tools open it.
    TZipWriter writer(path);
    for (std::size_t i = 0; i < kEntries; ++i) writer.AddFolder("f" + std::to_string(i) + "/", TQelFileTime::Now());
    TBytesStream content("last");
    writer.AddFile("last.txt", content, TQelFileTime::Now());
    writer.Finish();
  }
  const auto unzip = RunZipTool("unzip -tq " + ZipTestQuote(path));
  EXPECT_EQ(unzip.ExitCode, 0) << unzip.Output;
  const auto seven = RunZipTool("7z t " + ZipTestQuote(path));
  EXPECT_EQ(seven.ExitCode, 0) << seven.Output.substr(0, 2000);
  TZipFileSource source(path);
  const TZipDirectory directory = ReadZipDirectory(source);
  // Finding the file added last, at the end of the full count, shows that the list was not cut off
  // at 16 bits.
  ASSERT_EQ(directory.Entries.size(), kEntries + 1);
  EXPECT_EQ(directory.Entries.back().Name, "last.txt");
}

TEST(ZipWriter, TheFileMustNotExistYet) {
  const testing::TTemporaryFolder folder;
  const std::string path = folder.WriteFile("taken.zip", "someone's file");
  EXPECT_THROW(TZipWriter{path}, EFCreateError);
  // The exception alone would not show that the existing content survived.
  EXPECT_EQ(testing::ReadZipTestFile(path), "someone's file");
}

}  // namespace
}  // namespace qel
