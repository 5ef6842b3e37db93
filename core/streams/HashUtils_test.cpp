/*
 * Checks the digests of files, streams and mapped files against the system's own md5sum and
 * sha256sum, so the expected values do not come from the code under test. Further tests cover
 * cancellation, wrong arguments, input that is no regular file, and the last-access time. The rest
 * pins down the digest value types (text, order, combination), the FNV-1a hashes and the algorithm
 * identifiers. Tests that need files write them into the fixture's temporary folder.
 */
#include "core/streams/HashUtils.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/Exceptions.h"
#include "core/streams/HandleStream.h"
#include "core/streams/HashValues.h"
#include "core/streams/StreamsTesting.h"
#include "core/streams/TypedHashes.h"
#include "core/threading/CancellationToken.h"
#include "platform/MemoryMap.h"
#include "platform/OsError.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using testing::DigestByTool;
using testing::PatternBytes;

// Repeated here rather than shared with the implementation, so that a changed constant there makes
// a test fail.
constexpr std::string_view kEmptyMD5 = "d41d8cd98f00b204e9800998ecf8427e";
constexpr std::string_view kEmptySHA256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

class HashUtilsTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so files of one test are not seen by another.
  testing::TTemporaryFolder fFolder;
};

TEST_F(HashUtilsTest, FileDigestsEqualThoseOfTheSystemTools) {
  // Size 0 takes the path without a mapping; kFileWindowSize + 5 needs a second window that holds
  // just 5 bytes.
  const std::size_t sizes[] = {0, 1, 4096, 100003, THashUtils::kFileWindowSize + 5};
  for (const std::size_t size : sizes) {
    SCOPED_TRACE(size);
    const std::string path = fFolder.WriteFile("file" + std::to_string(size), PatternBytes(size));
    EXPECT_EQ(TMD5::Calculate(path, false), DigestByTool("md5sum", path));
    EXPECT_EQ(TSHA256::Calculate(path, true), DigestByTool("sha256sum", path));
  }
}

TEST_F(HashUtilsTest, StreamDigestsInAnyBlockSize) {
  const std::string bytes = PatternBytes(10000);
  const std::string path = fFolder.WriteFile("stream", bytes);
  const std::string expected = DigestByTool("md5sum", path);
  // The sizes reach different ends of the read loop: 7 leaves a last block of 4 bytes (1428 * 7 =
  // 9996), 10000 fits exactly and needs a further read that returns 0, and 4194304 is larger than
  // the whole stream.
  for (const std::int64_t blockSize : {1, 7, 4096, 10000, 4194304}) {
    TBytesStream stream(bytes);
    std::array<std::uint8_t, 16> hash{};
    THashUtils::Calculate(stream, THashType::ht_md5, 0, hash, blockSize);
    EXPECT_EQ(THashUtils::ToString(hash), expected) << blockSize;
  }
  TBytesStream fileStream(bytes);
  EXPECT_EQ(TSHA256::Calculate(fileStream, 0).ToString(), DigestByTool("sha256sum", path));
}

// A pipe hands its bytes over in the pieces they were written in: a short
// read is not the end of the stream, and the digest covers everything.
TEST_F(HashUtilsTest, AStreamThatArrivesInPiecesIsHashedWhole) {
  const std::string bytes = PatternBytes(10000);
  const std::string path = fFolder.WriteFile("piped", bytes);
  int ends[2] = {-1, -1};
  ASSERT_EQ(::pipe(ends), 0);
  // The first 100 bytes wait in the pipe before hashing starts, so a reader that stopped at the
  // first piece would return the digest of those alone.
  ASSERT_EQ(::write(ends[1], bytes.data(), 100), 100);
  std::thread writer([&bytes, &ends] {
    // The pause makes it likely that the reader has used up the first piece and is waiting when
    // the rest arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The write end is closed after this write; without that the reader would wait for more bytes
    // and the test would hang.
    EXPECT_EQ(::write(ends[1], bytes.data() + 100, bytes.size() - 100), static_cast<ssize_t>(bytes.size() - 100));
    ::close(ends[1]);
  });
  THandleStream stream(ends[0], true);
  std::array<std::uint8_t, 16> hash{};
  // The block exceeds the 10000 bytes, so one Read call has to collect both pieces.
  THashUtils::Calculate(stream, THashType::ht_md5, 0, hash, 65536);
  writer.join();
  EXPECT_EQ(THashUtils::ToString(hash), DigestByTool("md5sum", path));
}

TEST_F(HashUtilsTest, ALimitedReadHashesExactlyThatManyBytes) {
  const std::string bytes = PatternBytes(10000);
  const std::string head = fFolder.WriteFile("head", bytes.substr(0, 1000));
  TBytesStream stream(bytes);
  std::array<std::uint8_t, 16> hash{};
  // Blocks of 300 do not divide 1000, so the last read must be cut to 100 bytes.
  THashUtils::Calculate(stream, THashType::ht_md5, 1000, hash, 300);
  EXPECT_EQ(THashUtils::ToString(hash), DigestByTool("md5sum", head));

  // The same through windows that do not end at 1000.
  const std::string path = fFolder.WriteFile("whole", bytes);
  // The first window holds 4096 bytes, of which the digest may take just 1000.
  auto mapped = New<TReadOnlyMemoryMappedFile>(New<TFileStream>(path, fmOpenRead), 4096, 0);
  EXPECT_EQ(TMD5::Calculate(mapped, 1000).ToString(), DigestByTool("md5sum", head));
}

TEST_F(HashUtilsTest, MappedDigestsOverWindowsOfAnySize) {
  // Window sizes that are no multiple of the page size start later windows
  // off the page boundary.
  const std::string path = fFolder.WriteFile("odd", PatternBytes(7 * platform::TMemoryMap::PageSize() + 77));
  // Windows of one page give seven full ones and a last one of 77 bytes; 100 and 5000 make window
  // starts and page starts drift apart.
  for (const std::uint32_t windowSize : {100u, 5000u, platform::TMemoryMap::PageSize()}) {
    auto mapped = New<TReadOnlyMemoryMappedFile>(New<TFileStream>(path, fmOpenRead), windowSize, 0);
    EXPECT_EQ(TSHA256::Calculate(mapped, 0).ToString(), DigestByTool("sha256sum", path)) << windowSize;
  }
}

TEST_F(HashUtilsTest, ACancelledWalkRaisesCancelled) {
  // The file needs some content: at the end of a file the hashing loop is not entered, and the
  // token would not be asked.
  const std::string path = fFolder.WriteFile("cancel", "data");
  const auto token = TCustomCancellationToken::Construct();
  // Cancelled before hashing starts, so the first window already raises.
  token->Cancel();
  auto mapped = New<TReadOnlyMemoryMappedFile>(New<TFileStream>(path, fmOpenRead), 4096, 0, token);
  try {
    (void)TMD5::Calculate(mapped, 0);
    // Reached only when nothing was raised; without it the test would pass silently.
    ADD_FAILURE();
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), platform::winerror::ERROR_CANCELLED);
  }
}

TEST_F(HashUtilsTest, EmptyDigestsAndWrongArguments) {
  EXPECT_EQ(THashUtils::GetEmptyHashString(THashType::ht_md5), kEmptyMD5);
  EXPECT_EQ(THashUtils::GetEmptyHashString(THashType::ht_sha256), kEmptySHA256);
  TSHA256Hash empty;
  THashUtils::GetEmptyHash(THashType::ht_sha256, empty.HashByteArray);
  EXPECT_EQ(empty.ToString(), kEmptySHA256);
  TBytesStream nothing;
  EXPECT_EQ(TMD5::Calculate(nothing, 0).ToString(), kEmptyMD5);

  EXPECT_THROW((void)THashUtils::GetEmptyHashString(THashType::ht_unknown), EUnknownEnumException);
  const std::string path = fFolder.WriteFile("x", "x");
  EXPECT_THROW((void)THashUtils::Calculate(path, THashType::ht_unknown, false), EInvalidArgumentValue);
  // 16 bytes fit MD5 but not the 32 of SHA-256. The stream check below uses the same buffer with
  // MD5, where its size is right, so that only the block size is at fault there.
  std::array<std::uint8_t, 16> tooShortForSha{};
  EXPECT_THROW(THashUtils::Calculate(path, THashType::ht_sha256, false, tooShortForSha), EInvalidArgumentValue);
  TBytesStream stream("x");
  // 0x100000000 is one more than the largest accepted block, 0xFFFFFFFF.
  EXPECT_THROW(THashUtils::Calculate(stream, THashType::ht_md5, 0, tooShortForSha, 0x100000000),
               EArgumentOutOfRangeException);
  try {
    (void)TMD5::Calculate(fFolder / "missing", false);
    ADD_FAILURE();
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), platform::winerror::ERROR_FILE_NOT_FOUND);
  }
}

// What cannot be mapped has no bytes to hash: a pipe and a folder digest as
// empty input, like an empty file.
TEST_F(HashUtilsTest, WhatIsNoRegularFileHashesAsEmpty) {
  const std::string pipe = fFolder / "pipe";
  // No one opens this pipe for writing, so an open or read that waits for a writer would hang the
  // test instead of failing it.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {pipe, fFolder.Path()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(TMD5::Calculate(path, false), kEmptyMD5);
  }
}

TEST_F(HashUtilsTest, HashingLeavesTheLastAccessTimeAlone) {
  const std::string path = fFolder.WriteFile("atime", PatternBytes(5000));
  // An access time older than the change time: a plain read moves it even
  // under relatime.
  const auto setOldAccessTime = [&] {
    // UTIME_OMIT leaves the modification time alone, so just the access time goes back to
    // 1000000000.
    const timespec times[2] = {{1000000000, 0}, {UTIME_OMIT, UTIME_OMIT}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };
  const auto accessTime = [&] {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_atim.tv_sec;
  };
  setOldAccessTime();
  (void)testing::ReadFileBytes(path);
  // If a plain read does not move the access time, the final check would pass whatever the hashing
  // does, so the test is skipped instead.
  if (accessTime() == 1000000000) GTEST_SKIP() << "this file system does not record access times";
  // The plain read above has moved the access time, so it is set back before hashing.
  setOldAccessTime();
  (void)TMD5::Calculate(path, true);
  (void)TSHA256::Calculate(path, false);
  EXPECT_EQ(accessTime(), 1000000000);
}

TEST(HashValues, TextAndComparison) {
  TMD5Hash hash;
  // A new hash value starts as the invalid digest, whose text is empty.
  EXPECT_TRUE(hash.IsInvalid());
  EXPECT_EQ(hash.ToString(), "");
  // Upper-case digits are accepted, while the text given back is lower case.
  hash.Assign("D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(hash.ToString(), kEmptyMD5);
  EXPECT_THROW(hash.Assign("zz1d8cd98f00b204e9800998ecf8427e"), EConvertError);

  // Bytes 0 to 7 form the first number, little-endian: byte 7 weighs most.
  struct TCase {
    std::size_t LeftByte;
    std::size_t RightByte;
    int Expected;
  };
  // Each case sets one byte to 1 on either side. {0, 8} shows that the first number outweighs the
  // second, {7, 0} that byte 7 outweighs byte 0 within a number, and {15, 8} the same for the
  // second number; {3, 3} is the equal pair.
  const TCase cases[] = {{0, 8, 1}, {8, 0, -1}, {7, 0, 1}, {0, 7, -1}, {15, 8, 1}, {3, 3, 0}};
  for (const TCase& test : cases) {
    TMD5Hash left;
    TMD5Hash right;
    left.HashByteArray.fill(0);
    right.HashByteArray.fill(0);
    left.HashByteArray[test.LeftByte] = 1;
    right.HashByteArray[test.RightByte] = 1;
    EXPECT_EQ(left.Compare(right), test.Expected) << test.LeftByte << " vs " << test.RightByte;
    EXPECT_EQ(left.Equals(right), test.Expected == 0);
  }
  TMD5Hash high;
  high.HashByteArray.fill(0);
  // Byte 7 is the top byte of the first number, so 0x80 sets its highest bit: the unsigned value
  // is 2^63 and the same bits read as a signed number are negative.
  high.HashByteArray[7] = 0x80;
  EXPECT_EQ(high.HashValueHigh(), 0x8000000000000000ull);
  EXPECT_LT(high.HashValueHighInt64(), 0);
}

TEST(HashValues, CombineIgnoresOrderButNotContent) {
  TMD5Hash a;
  TMD5Hash b;
  a.Assign(kEmptyMD5);
  b.Assign("00000000000000000000000000000001");
  const std::vector<TMD5Hash> ab = {a, b};
  const std::vector<TMD5Hash> ba = {b, a};
  const std::vector<TMD5Hash> aa = {a, a};
  EXPECT_EQ(TMD5Hash::Combine(ab), TMD5Hash::Combine(ba));
  // Guards against a combination that ignores an element: both lists have two entries and differ
  // in one of them.
  EXPECT_FALSE(TMD5Hash::Combine(ab) == TMD5Hash::Combine(aa));
  EXPECT_EQ(TMD5Comparer::GetInstance(), TMD5Comparer::GetInstance());
}

TEST(HashUtils, FNV1aOfTextsAndBuffers) {
  // Empty text takes no step, so the start value comes back unchanged.
  EXPECT_EQ(THashUtils::FNV1a(""), 14695981039346656037ull);
  EXPECT_EQ(THashUtils::FNV1a32(""), 2166136261u);
  // Published test vectors; ASCII code units are the bytes.
  EXPECT_EQ(THashUtils::FNV1a("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(THashUtils::FNV1a("foobar"), 0x85944171f73967e8ull);
  EXPECT_EQ(THashUtils::FNV1a32("foobar"), 0xbf9cf968u);
  // The length argument selects the byte overload, which must agree with the text overload on
  // ASCII.
  EXPECT_EQ(THashUtils::FNV1a("foobar", 6), 0x85944171f73967e8ull);
  // One step per UTF-16 unit: the euro sign is the one unit 0x20AC.
  EXPECT_EQ(THashUtils::FNV1a("\xE2\x82\xAC"), (14695981039346656037ull ^ 0x20AC) * 1099511628211ull);
  // The same three bytes hashed singly take three steps instead of one, so the two overloads must
  // not be swapped for text beyond ASCII.
  EXPECT_NE(THashUtils::FNV1a("\xE2\x82\xAC"), THashUtils::FNV1a("\xE2\x82\xAC", 3));
}

TEST(HashUtils, AlgorithmIdentifiers) {
  EXPECT_EQ(THashUtils::HashTypeToAlgorithmID(THashType::ht_md5), 32771u);
  EXPECT_EQ(THashUtils::HashTypeToAlgorithmID(THashType::ht_sha256), 32780u);
  // An unknown type gives 0 or an empty name here rather than an exception, unlike
  // GetEmptyHashString.
  EXPECT_EQ(THashUtils::HashTypeToAlgorithmID(THashType::ht_unknown), 0u);
  EXPECT_EQ(THashUtils::HashTypeToBCryptAlgorithmID(THashType::ht_sha256), "SHA256");
  EXPECT_EQ(THashUtils::HashTypeToBCryptAlgorithmID(THashType::ht_unknown), "");
}

}  // namespace
}  // namespace qel
