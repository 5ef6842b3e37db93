/*
 * Runs volume handles and the asynchronous reader against real files and folders in a temporary
 * place. The files hold a pattern computed from the byte offset, so a buffer shows where its bytes
 * were read. The reader tests submit requests, wait for or cancel them, and only then look at
 * errors and buffers; they run once with 1 reader and once with 4.
 */
#include "platform/VolumeAsyncReader.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <list>

#include "platform/OsError.h"
#include "tests/NtfsImageBuilder.h"

namespace qel::platform {
namespace {

using namespace winerror;
namespace fs = std::filesystem;
using tolvane::testing::TTemporaryFolder;

// A file whose byte i is i modulo 251.
fs::path PatternFile(const TTemporaryFolder& folder, std::size_t size) {
  const auto path = folder.Path() / "pattern.bin";
  std::string bytes(size, '\0');
  // 251 is prime, so bytes 512, 1000 or 4096 apart differ: byte 0 is 0, byte 1000 is 247. A read
  // from the wrong block shows up.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::byte PatternAt(std::int64_t offset) { return static_cast<std::byte>(offset % 251); }

// A read that the source ends inside is short, not padded: an image cut
// short must not pass for one whose last bytes are zeros.
TEST(VolumeHandle, AReadPastTheEndIsShortAndOpenErrorsAreReported) {
  TTemporaryFolder folder;
  const auto handle = TVolumeHandle::Open(PatternFile(folder, 1000));
  ASSERT_TRUE(handle.IsValid());
  std::array<std::byte, 100> buffer;
  buffer.fill(std::byte{0xEE});
  ASSERT_EQ(handle.ReadAt(900, buffer), ERROR_SUCCESS);
  EXPECT_EQ(buffer[99], PatternAt(999));
  // The fresh 0xEE fill proves that the zeros come from the read: at 950 the file has 50 bytes
  // left, so bytes 50 to 99 must be overwritten.
  buffer.fill(std::byte{0xEE});
  ASSERT_EQ(handle.ReadAt(950, buffer), ERROR_HANDLE_EOF);
  EXPECT_EQ(buffer[0], PatternAt(950));
  EXPECT_EQ(buffer[49], PatternAt(999));
  EXPECT_EQ(buffer[50], std::byte{0});
  EXPECT_EQ(buffer[99], std::byte{0});
  EXPECT_EQ(handle.ReadAt(1000, buffer), ERROR_HANDLE_EOF);
  EXPECT_EQ(handle.ReadAt(-1, buffer), ERROR_NEGATIVE_SEEK);

  const auto missing = TVolumeHandle::Open((folder.Path() / "missing").string());
  EXPECT_FALSE(missing.IsValid());
  EXPECT_EQ(missing.Error(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing.ReadAt(0, buffer), ERROR_INVALID_HANDLE);
  EXPECT_EQ(TVolumeHandle::Open("").Error(), ERROR_INVALID_PARAMETER);
}

// One reader, and several that serve the requests at the same time.
class VolumeAsyncReaders : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Readers, VolumeAsyncReaders, ::testing::Values(1, 4));

TEST_P(VolumeAsyncReaders, FillsBuffersSegmentBySegment) {
  TTemporaryFolder folder;
  const auto handle = TVolumeHandle::Open(PatternFile(folder, 100000));
  TVolumeAsyncReader reader(handle, GetParam());
  std::list<std::vector<std::byte>> buffers;
  std::list<TVolumeReadCompletion> completions;
  for (int i = 0; i < 20; ++i) {
    // A list keeps its elements in place while more are added; a growing vector could move
    // completions whose requests are still running.
    auto& buffer = buffers.emplace_back(4096, std::byte{0xEE});
    auto& completion = completions.emplace_back();
    // Two segments from different places, the second one ending with the file.
    reader.Submit(buffer, {{i * 1000, 0, 1000}, {99000, 1000, 1000}}, completion);
  }
  int i = 0;
  auto buffer = buffers.begin();
  for (auto& completion : completions) {
    reader.Wait(completion);
    EXPECT_FALSE(completion.IsPending());
    EXPECT_EQ(completion.Error(), ERROR_SUCCESS);
    // A segment gives file offset, buffer position and length: for i = 3, file bytes 3000 to 3999
    // land at 0 and 99000 to 99999 at 1000.
    EXPECT_EQ((*buffer)[0], PatternAt(i * 1000));
    EXPECT_EQ((*buffer)[999], PatternAt(i * 1000 + 999));
    EXPECT_EQ((*buffer)[1000], PatternAt(99000));
    EXPECT_EQ((*buffer)[1999], PatternAt(99999));
    EXPECT_EQ((*buffer)[2000], std::byte{0xEE});  // not asked for
    ++i;
    ++buffer;
  }
  // A segment that runs past the end of the file fails the request.
  std::vector<std::byte> beyond(4096);
  TVolumeReadCompletion completion;
  // The second segment asks for file bytes up to 101999, and the last one is 99999.
  reader.Submit(beyond, {{0, 0, 1000}, {99000, 1000, 3000}}, completion);
  reader.Wait(completion);
  EXPECT_EQ(completion.Error(), ERROR_HANDLE_EOF);
}

TEST_P(VolumeAsyncReaders, FailedAndCancelledReadsSayWhy) {
  TTemporaryFolder folder;
  // A folder opens but cannot be read.
  const auto handle = TVolumeHandle::Open(folder.Path().string());
  ASSERT_TRUE(handle.IsValid());
  TVolumeAsyncReader reader(handle, GetParam());
  std::vector<std::byte> buffer(512);
  TVolumeReadCompletion completion;
  reader.Submit(buffer, {{0, 0, 512}}, completion);
  reader.Wait(completion);
  EXPECT_EQ(completion.Error(), ERROR_DIRECTORY);

  TVolumeReadCompletion outside;
  // 500 + 100 runs past the buffer's 512 bytes. The expected error differs from the
  // ERROR_DIRECTORY that reading this folder gives, so the segment itself must be what is refused.
  reader.Submit(buffer, {{0, 500, 100}}, outside);
  reader.Wait(outside);
  EXPECT_EQ(outside.Error(), ERROR_INVALID_PARAMETER);

  const auto file = TVolumeHandle::Open(PatternFile(folder, 1 << 20));
  TVolumeAsyncReader fileReader(file, GetParam());
  std::vector<std::vector<std::byte>> many(64, std::vector<std::byte>(1 << 16));
  std::vector<TVolumeReadCompletion> completions(many.size());
  for (std::size_t i = 0; i < many.size(); ++i) fileReader.Submit(many[i], {{0, 0, many[i].size()}}, completions[i]);
  // How many requests finish before the cancel depends on timing, so both outcomes pass. What must
  // hold is that none is pending once CancelPending returns, without a Wait.
  fileReader.CancelPending();
  for (const auto& each : completions) {
    EXPECT_FALSE(each.IsPending());
    EXPECT_TRUE(each.Error() == ERROR_SUCCESS || each.Error() == ERROR_OPERATION_ABORTED);
  }
}

}  // namespace
}  // namespace qel::platform
