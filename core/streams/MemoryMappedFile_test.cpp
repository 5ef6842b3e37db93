/*
 * Maps real files in a temporary folder and compares the bytes seen through the window with the
 * content written. The tests move and resize the window, run it up to and past the end of the
 * file, and check which offsets, sizes and files are refused. The last one follows a handle from
 * mapping to disposal.
 */
#include "core/streams/MemoryMappedFile.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Exceptions.h"
#include "core/streams/StreamsTesting.h"
#include "platform/MemoryMap.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

class MemoryMappedFileTest : public ::testing::Test {
 protected:
  std::shared_ptr<TReadOnlyMemoryMappedFile> Map(const std::string& content, std::uint32_t windowSize,
                                                 std::int64_t preamble = 0) {
    // The counter gives each mapped file of a test its own name.
    const std::string path = fFolder.WriteFile("file" + std::to_string(fCount++), content);
    return New<TReadOnlyMemoryMappedFile>(New<TFileStream>(path, fmOpenRead), windowSize, preamble);
  }
  // Copies the window's bytes, so the result outlives the next move of the window.
  static std::string Window(const IMemoryMappedFile& file) {
    return std::string(reinterpret_cast<const char*>(file.GetWindowPointer()), file.GetActualWindowSize());
  }

  testing::TTemporaryFolder fFolder;
  int fCount = 0;
  // Asked from the platform, so offsets built from it sit on or off a boundary whatever the page
  // size is.
  const std::uint32_t fPage = platform::TMemoryMap::PageSize();
};

TEST_F(MemoryMappedFileTest, ASmallFileIsOneWindowThenTheEnd) {
  auto file = Map("hello", 0x2000000);
  EXPECT_EQ(file->GetSize(), 5);
  EXPECT_FALSE(file->GetEOF());
  EXPECT_EQ(Window(*file), "hello");
  // A position equal to the file size still goes through MapWindow, which finds 0 bytes left and
  // marks the end.
  file->SetWindowPosition(5);
  EXPECT_TRUE(file->GetEOF());
  EXPECT_EQ(file->GetActualWindowSize(), 0u);
  EXPECT_EQ(file->GetWindowPosition(), 5);
  EXPECT_TRUE(file->GetReadOnly());
}

TEST_F(MemoryMappedFileTest, WindowsWalkTheWholeFile) {
  // Windows of two pages give 2 pages, 2 pages, then 1 page and 123 bytes; the next position is
  // the file size and ends the loop.
  const std::string content = testing::PatternBytes(5 * fPage + 123);
  auto file = Map(content, 2 * fPage);
  std::string walked;
  while (!file->GetEOF()) {
    EXPECT_EQ(file->GetWindowPosition(), static_cast<std::int64_t>(walked.size()));
    walked += Window(*file);
    file->SetWindowPosition(file->GetWindowPosition() + file->GetActualWindowSize());
  }
  EXPECT_EQ(walked, content);
}

TEST_F(MemoryMappedFileTest, WindowsOffThePageBoundaryStartWhereAskedOrAreRefused) {
  const std::string content = testing::PatternBytes(3 * fPage);
  auto file = Map(content, fPage, 3);  // behind a byte-order mark of 3 bytes
  EXPECT_EQ(file->GetWindowPosition(), 3);
  EXPECT_EQ(Window(*file), content.substr(3, fPage));
  // One page less one byte remains here, so the window is cut and the expected text runs to the
  // end.
  file->SetWindowPosition(2 * fPage + 1);
  EXPECT_EQ(Window(*file), content.substr(2 * fPage + 1));

  file->SetAutoAlignOffset(false);
  // Offset 0 is a page boundary and therefore still allowed without alignment.
  file->SetWindowPosition(0);
  EXPECT_EQ(Window(*file), content.substr(0, fPage));
  try {
    file->SetWindowPosition(1);
    ADD_FAILURE();
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_NE(error.Message().find("The offset must be a multiple of the allocation granularity."),
              std::string::npos)
        << error.Message();
  }
  // A negative multiple of the page size would pass the alignment check; it is refused for being
  // negative.
  EXPECT_THROW(file->SetWindowPosition(-static_cast<std::int64_t>(fPage)), EInvalidArgumentValue);
}

TEST_F(MemoryMappedFileTest, PositionsBeyondTheEndMarkTheEnd) {
  auto file = Map("0123456789", 4);
  file->SetWindowPosition(100);
  EXPECT_TRUE(file->GetEOF());
  EXPECT_EQ(file->GetWindowPosition(), 10);
  // Reaching the end is not final: a successful mapping clears the mark again.
  file->SetWindowPosition(0);
  EXPECT_FALSE(file->GetEOF());
  EXPECT_EQ(Window(*file), "0123");
}

TEST_F(MemoryMappedFileTest, WindowSizeMayNotExceedTheFile) {
  auto file = Map("0123456789", 4);
  file->SetWindowSize(10);
  EXPECT_EQ(Window(*file), "0123456789");
  try {
    file->SetWindowSize(11);
    ADD_FAILURE();
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_NE(error.Message().find("Window size larger than file."), std::string::npos) << error.Message();
  }
  // Still the size set before the refused one.
  EXPECT_EQ(file->GetWindowSize(), 10u);
}

// A window of zero bytes alone would only mark the end; the error comes from the constructor's
// check ahead of the first mapping.
TEST_F(MemoryMappedFileTest, AnEmptyFileCannotBeMapped) { EXPECT_THROW(Map("", 4096), EOSError); }

TEST_F(MemoryMappedFileTest, AHandleStaysOpenAsLongAsTheMappingAndIsDisposedWithIt) {
  const std::string path = fFolder.WriteFile("handle", "content");
  const std::shared_ptr<IHandle> handle = TFileHandle::Construct(path);
  ASSERT_TRUE(handle->IsValid());
  {
    auto file = New<TReadOnlyMemoryMappedFile>(handle, 4096);
    EXPECT_EQ(Window(*file), "content");
    EXPECT_EQ(file->GetFileStream()->Handle(), handle->GetHandle());
  }
  // The test still shares ownership of the handle, so it is the mapping's explicit Dispose that
  // makes it invalid, not the last reference going away.
  EXPECT_FALSE(handle->IsValid());
}

}  // namespace
}  // namespace qel
