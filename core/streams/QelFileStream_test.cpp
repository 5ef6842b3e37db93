/*
 * Checks the file streams against real files in a temporary folder, mostly by writing through a
 * stream, closing it and comparing the bytes on disk. The first tests cover opening modes, marks,
 * encodings and line reads of TQelFileStream, and the ownership of descriptors. The later ones
 * drive TBufferedFileStream with small buffers, where reads, writes and seeks often cross a buffer
 * edge, and compare it with TBytesStream or with known content. One test uses a second thread to
 * hold a pipe open.
 */
#include "core/streams/QelFileStream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "core/Exceptions.h"
#include "core/streams/SharedEncodings.h"
#include "core/streams/StreamsTesting.h"
#include "platform/OsError.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using testing::ReadFileBytes;

// GoogleTest builds a new fixture for each test, so file names such as "wide.txt" can be used by
// several tests without meeting.
class QelFileStreamTest : public ::testing::Test {
 protected:
  testing::TTemporaryFolder fFolder;
};

TEST_F(QelFileStreamTest, AppendCreatesMissingFileAndFolderAndAppendsToExistingOnes) {
  const std::string path = fFolder / "new/deeper/log.txt";
  {
    // The inner scopes close each stream, so the next open and the final comparison see everything
    // that was written.
    TQelFileStream stream(path, true);
    stream.WriteAnsiStringLine("first");
  }
  {
    TQelFileStream stream(path, true);
    // Appending starts at the old end: five letters and CR LF make 7.
    EXPECT_EQ(stream.GetPosition(), 7);
    stream.WriteAnsiStringLine("second");
  }
  EXPECT_EQ(ReadFileBytes(path), "first\r\nsecond\r\n");

  { TQelFileStream(path, false).WriteAnsiString("new"); }
  // Without append the two earlier lines are gone, not merely overwritten at the front.
  EXPECT_EQ(ReadFileBytes(path), "new");
}

TEST_F(QelFileStreamTest, ModesOfOpening) {
  const std::string missing = fFolder / "sub/missing.txt";
  // Reading creates nothing; read-and-write does not create a missing file.
  EXPECT_THROW(TQelFileStream(missing, fmOpenRead), EFOpenError);
  // The failed read must not leave even the folder behind. The check has to come before the next
  // open, whose writing mode creates the folder although the file itself stays missing.
  EXPECT_FALSE(std::filesystem::exists(fFolder / "sub"));
  EXPECT_THROW(TQelFileStream(missing, fmOpenReadWrite), EFOpenError);
  // Write-only creates it, folder included.
  { TQelFileStream(missing, fmOpenWrite | fmShareDenyNone).WriteAnsiString("abc"); }
  EXPECT_EQ(ReadFileBytes(missing), "abc");
  // Opening an existing file for writing neither empties nor appends.
  { TQelFileStream(missing, fmOpenWrite).WriteAnsiString("X"); }
  // Writing starts at position 0 and replaces one byte of "abc"; the other two stay.
  EXPECT_EQ(ReadFileBytes(missing), "Xbc");
}

TEST_F(QelFileStreamTest, ThePreambleGoesOnlyToPositionZero) {
  const std::string path = fFolder / "preamble.txt";
  {
    TQelFileStream stream(path, false);
    // The line break asks for the mark, so an empty first line still gets it.
    EXPECT_EQ(stream.WriteWideStringLine("", false), 2u);
    // The position is past 0 by now, so no second mark is written although one is asked for; "x"
    // and CR LF make 3.
    EXPECT_EQ(stream.WriteWideStringLine("x", true), 3u);
  }
  // The three bytes of the mark are on disk but in neither count.
  EXPECT_EQ(ReadFileBytes(path), "\xEF\xBB\xBF\r\nx\r\n");

  TQelFileStream stream(fFolder / "none.txt", false);
  stream.SetEncoding(std::nullopt);
  EXPECT_EQ(stream.WriteWideString("text", true), 0u);
  // Without an encoding there is no mark to write either, so the file stays empty.
  EXPECT_EQ(stream.GetSize(), 0);
}

// The reader is never told the encoding. It has to detect it from the bytes at position 0, and
// both the lines and the detected encoding must match what the writer used.
TEST_F(QelFileStreamTest, TextRoundTripsThroughEveryEncoding) {
  struct TCase {
    const char* Name;
    TTextEncoding Encoding;
    bool WithPreamble;
    std::vector<std::string> Lines;
  };
  // Representable in Windows-1252, including the euro sign at 0x80 and a
  // byte (0x81) that the code page leaves undefined.
  const std::vector<std::string> latin = {"Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln", "", "\xE2\x82\xAC 5, \xC2\x81"};
  // The last character lies outside the basic plane and needs two UTF-16 units, so it would expose
  // a conversion that handles units one by one. The empty line in the middle checks that a count
  // of 0 does not end the reading loop.
  const std::vector<std::string> anyText = {"\xE4\xB8\xAD\xE6\x96\x87", "", "clef \xF0\x9D\x84\x9E"};
  const std::vector<TCase> cases = {
      {"Utf8WithMark", TTextEncoding::UTF8(), true, anyText},
      {"Utf8WithoutMark", GetUTF8EncodingNoBOM(), true, anyText},
      {"Utf16LE", TTextEncoding::Unicode(), true, anyText},
      {"Utf16BE", TTextEncoding::BigEndianUnicode(), true, anyText},
      {"Windows1252", GetAnsiCodePageEncoding(), false, latin},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    const std::string path = fFolder / (std::string(test.Name) + ".txt");
    {
      TQelFileStream writer(path, false);
      writer.SetEncoding(test.Encoding);
      for (const std::string& line : test.Lines) writer.WriteWideStringLine(line, test.WithPreamble);
    }
    // An encoding without a mark has an empty preamble, for which this holds with any content.
    EXPECT_TRUE(ReadFileBytes(path).starts_with(test.Encoding.Preamble()));
    TQelFileStream reader(path, fmOpenRead);
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line) >= 0) lines.push_back(line);
    EXPECT_EQ(lines, test.Lines);
    EXPECT_EQ(*reader.Encoding(), test.Encoding) << reader.Encoding()->Name();
  }
}

TEST_F(QelFileStreamTest, ReadLineRefusesEncodingsItCannotRead) {
  const std::string path = fFolder.WriteFile("dos.txt", "x\r\nabc\r\n");
  TQelFileStream stream(path, fmOpenRead);
  // Position 3 is just behind "x" and CR LF. At position 0 ReadLine would detect an encoding and
  // replace the one set below.
  stream.SetPosition(3);
  stream.SetEncoding(TTextEncoding::FromCodePage(437));
  std::string line;
  try {
    (void)stream.ReadLine(line);
    // Reached only if ReadLine did not throw.
    ADD_FAILURE();
  } catch (const EStreamError& error) {
    EXPECT_TRUE(error.Message().starts_with("Unknown Encoding ")) << error.Message();
  }
}

TEST_F(QelFileStreamTest, WholeReadsFromHereOrFromTheStart) {
  // The explicit length keeps the zero bytes; without it the string would end after "h".
  const std::string path = fFolder.WriteFile("wide.txt", std::string("h\0i\0!\0", 6));
  TQelFileStream stream(path, fmOpenRead);
  // Two bytes are one UTF-16 unit, so the next read starts at "i" and finds 4 bytes.
  stream.SetPosition(2);
  std::string text;
  EXPECT_EQ(stream.ReadWideString(text), 4u);
  EXPECT_EQ(text, "i!");
  EXPECT_EQ(stream.ReadWideString(text, false), 6u);
  EXPECT_EQ(text, "hi!");
  EXPECT_EQ(stream.ReadAnsiString(text, false), 6u);
  EXPECT_EQ(text, std::string("h\0i\0!\0", 6));
  // The read before it ended at the end of the file, so nothing remains from the current position.
  EXPECT_EQ(stream.ReadAnsiString(text), 0u);
}

TEST_F(QelFileStreamTest, LineReadsOfBothWidths) {
  // Covers both kinds of break, an empty line and a last line without a break. The answers 0 and
  // -1 tell the empty line from the end.
  const std::string path = fFolder.WriteFile("lines.txt", "ab\r\n\ncd");
  TQelFileStream stream(path, fmOpenRead);
  EXPECT_EQ(stream.ReadAnsiStringLine(), "ab");
  std::string line;
  EXPECT_EQ(stream.ReadAnsiStringLine(line), 0);
  EXPECT_EQ(stream.ReadAnsiStringLine(line), 2);
  EXPECT_EQ(stream.ReadAnsiStringLine(line), -1);

  // GetBytes adds no mark, and ReadWideStringLine looks for none.
  const std::string wide = fFolder.WriteFile("wide.txt", TTextEncoding::Unicode().GetBytes("\xC3\xA4\r\nb"));
  TQelFileStream wideStream(wide, fmOpenRead);
  // One UTF-16 unit, although the same character takes two bytes in the UTF-8 result.
  EXPECT_EQ(wideStream.ReadWideStringLine(line), 1);
  EXPECT_EQ(line, "\xC3\xA4");
  EXPECT_EQ(wideStream.ReadWideStringLine(), "b");
}

TEST_F(QelFileStreamTest, ADescriptorIsTakenOverAndAnInvalidOneRefused) {
  const std::string path = fFolder.WriteFile("fd.txt", "one\ntwo");
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  {
    TQelFileStream stream(descriptor);
    std::string line;
    // The stream is at position 0, so detection runs on the taken-over descriptor as well and must
    // put the position back to 0 when it finds no mark.
    EXPECT_EQ(stream.ReadLine(line), 3);
    EXPECT_EQ(line, "one");
  }
  // fcntl answers -1 for a closed descriptor. Nothing may be opened between the end of the scope
  // and this call, since the system could hand out the same number again.
  EXPECT_EQ(::fcntl(descriptor, F_GETFD), -1) << "the stream closes what it owns";

  try {
    TQelFileStream stream(-1);
    ADD_FAILURE();
  } catch (const EFOpenError& error) {
    EXPECT_TRUE(error.Message().starts_with("Cannot open file \"\". ")) << error.Message();
  }
}

TEST_F(QelFileStreamTest, CreateFileForWritingRaisesTheOperatingSystemError) {
  auto stream = CreateFileForWriting(fFolder / "made.bin");
  stream->WriteBuffer("xy", 2);
  // Dropping the only reference destroys the stream, so the file is closed before it is read back.
  stream.reset();
  EXPECT_EQ(ReadFileBytes(fFolder / "made.bin"), "xy");

  try {
    (void)CreateFileForWriting(fFolder / "no/such/folder/file.bin");
    ADD_FAILURE();
  } catch (const EOSError& error) {
    // Either code is accepted for a missing folder; the message must still come from the stream
    // error that was wrapped.
    EXPECT_TRUE(error.ErrorCode() == platform::winerror::ERROR_PATH_NOT_FOUND ||
                error.ErrorCode() == platform::winerror::ERROR_FILE_NOT_FOUND)
        << error.ErrorCode();
    EXPECT_TRUE(error.Message().starts_with("Cannot create file")) << error.Message();
    EXPECT_TRUE(error.InnerException());
  }
}

TEST(SharedEncodings, OneObjectForEveryThread) {
  // Each thread writes its own element, and the joins come before the comparison, so no lock is
  // needed.
  const TTextEncoding* seen[2] = {};
  std::thread first([&] { seen[0] = &GetUTF8EncodingNoBOM(); });
  std::thread second([&] { seen[1] = &GetUTF8EncodingNoBOM(); });
  first.join();
  second.join();
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_TRUE(GetUTF8EncodingNoBOM().Preamble().empty());
}

// The buffered stream against a stream in memory: the same mixed reads,
// writes, seeks and size changes must leave the same bytes and answers.
TEST_F(QelFileStreamTest, BufferedStreamBehavesLikeAPlainOne) {
  // Size 0 works without a buffer, 7 makes even short transfers cross its edge, and the default is
  // the size used in practice.
  for (const std::size_t bufferSize : {std::size_t{0}, std::size_t{7}, TBufferedFileStream::kDefaultBufferSize}) {
    SCOPED_TRACE(bufferSize);
    const std::string path = fFolder / ("buffered" + std::to_string(bufferSize));
    TBufferedFileStream file(path, fmCreate, bufferSize);
    TBytesStream model;
    // The fixed seed gives the same steps in every run, so a failing step number can be
    // reproduced.
    std::mt19937 random(20240611);
    const std::string pattern = testing::PatternBytes(70000);
    for (int step = 0; step < 3000; ++step) {
      // A third of the lengths reach up to 39999 bytes; the others stay below 20, so that many
      // operations fall inside one buffer.
      const std::size_t length = random() % 3 == 0 ? random() % 40000 : random() % 20;
      switch (random() % 5) {
        case 0:
        case 1: {
          // The pattern has 70000 bytes and the length is below 40000, so the divisor is never 0
          // and the slice stays inside the pattern.
          const std::size_t from = random() % (pattern.size() - length);
          ASSERT_EQ(file.Write(pattern.data() + from, length), model.Write(pattern.data() + from, length));
          break;
        }
        case 2: {
          std::string fromFile(length, '\0');
          std::string fromModel(length, '\0');
          ASSERT_EQ(file.Read(fromFile.data(), length), model.Read(fromModel.data(), length));
          // Both strings start as zeros, so after a short read this also shows whether bytes
          // beyond the count were touched.
          ASSERT_EQ(fromFile, fromModel);
          break;
        }
        case 3: {
          std::int64_t offset = 0;
          TSeekOrigin origin = TSeekOrigin::soBeginning;
          switch (random() % 3) {
            case 0:
              // May land up to 49 bytes beyond the end; a write there must fill the gap alike in
              // both streams.
              offset = static_cast<std::int64_t>(random() % (model.GetSize() + 50));
              break;
            case 1:
              origin = TSeekOrigin::soEnd;
              // Goes back at most 99 bytes, but not past the start, as a negative target would
              // raise.
              offset = -std::min<std::int64_t>(random() % 100, model.GetSize());
              break;
            default:
              // Short hops around the position land at the edges of the read-ahead.
              origin = TSeekOrigin::soCurrent;
              // Hops run from -8 to 8; the lower bound stops them at position 0.
              offset = std::max<std::int64_t>(static_cast<std::int64_t>(random() % 17) - 8, -model.GetPosition());
          }
          ASSERT_EQ(file.Seek(offset, origin), model.Seek(offset, origin));
          break;
        }
        default:
          if (random() % 10 == 0) {
            const std::int64_t size = static_cast<std::int64_t>(random() % (model.GetSize() + 100));
            file.SetSize(size);
            model.SetSize(size);
          }
          ASSERT_EQ(file.GetSize(), model.GetSize());
      }
      ASSERT_EQ(file.GetPosition(), model.GetPosition()) << "step " << step;
    }
    // The file is still open, so pending writes must reach the disk before another reader compares
    // it.
    file.FlushBuffer();
    EXPECT_EQ(ReadFileBytes(path), model.Bytes());
  }
}

// Hops from inside a read-ahead of 7 bytes to every place near it.
// Filling the read-ahead from a pipe takes what is there: a reader gets its
// line while the writer still holds the pipe open.
TEST_F(QelFileStreamTest, APipeIsReadWithoutWaitingForAFullBuffer) {
  const std::string fifo = fFolder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::mutex lock;
  std::condition_variable changed;
  bool readDone = false;
  bool closedFirst = false;
  std::thread writer([&] {
    // Opening a pipe for writing waits until a reader opens it, which is why the writer needs its
    // own thread.
    const int handle = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    EXPECT_EQ(::write(handle, "line\n", 5), 5);
    std::unique_lock guard(lock);
    // The predicate's value comes back: false after ten seconds without readDone. A reader that
    // waits for a full buffer is then released by the close, and the test fails instead of
    // hanging.
    closedFirst = !changed.wait_for(guard, std::chrono::seconds(10), [&] { return readDone; });
    ::close(handle);
  });
  std::string line;
  try {
    TBufferedFileStream stream(fifo, fmOpenRead);
    line.resize(5);
    line.resize(stream.Read(line.data(), line.size()));
  } catch (...) {
    // The exception is kept inside, because leaving with an unjoined writer thread would end the
    // program.
    ADD_FAILURE() << "reading the pipe raised";
  }
  {
    const std::lock_guard guard(lock);
    readDone = true;
  }
  changed.notify_one();
  writer.join();
  EXPECT_FALSE(closedFirst);
  EXPECT_EQ(line, "line\n");
}

TEST_F(QelFileStreamTest, HopsAroundTheReadAheadReadTheRightBytes) {
  const std::string content = testing::PatternBytes(40);
  const std::string path = fFolder.WriteFile("hops", content);
  TBufferedFileStream file(path, fmOpenRead, 7);
  for (std::int64_t start = 0; start < 20; ++start) {
    // The lowest hop lands exactly on position 0: from start 5, 5 + 3 - 8. The highest target is
    // 19 + 3 + 9 = 31, so five bytes are still there among the 40.
    for (std::int64_t hop = -start - 3; hop <= 9; ++hop) {
      SCOPED_TRACE("start " + std::to_string(start) + " hop " + std::to_string(hop));
      file.SetPosition(start);
      char bytes[5] = {};
      ASSERT_EQ(file.Read(bytes, 3), 3u);
      const std::int64_t target = start + 3 + hop;
      if (target < 0) continue;
      ASSERT_EQ(file.Seek(hop, TSeekOrigin::soCurrent), target);
      ASSERT_EQ(file.Read(bytes, 5), 5u);
      ASSERT_EQ(std::string(bytes, 5), content.substr(static_cast<std::size_t>(target), 5));
    }
  }
}

TEST_F(QelFileStreamTest, WritesBehindAReadAreReadBack) {
  // Reads that leave some of the 7-byte read-ahead, or use it up exactly.
  for (const std::size_t secondRead : {std::size_t{2}, std::size_t{4}}) {
    const std::string path = fFolder.WriteFile("rw" + std::to_string(secondRead), "0123456789abcdef");
    TBufferedFileStream file(path, fmOpenReadWrite, 7);
    char bytes[8] = {};
    ASSERT_EQ(file.Read(bytes, 3), 3u);
    ASSERT_EQ(file.Read(bytes, secondRead), secondRead);
    // The bytes must go to the reader's position, 3 + secondRead, and not to where the read-ahead
    // has taken the file.
    file.WriteBuffer("XY", 2);
    file.Seek(-2, TSeekOrigin::soCurrent);
    ASSERT_EQ(file.Read(bytes, 3), 3u);
    // With secondRead 2, "XY" replaces bytes 5 and 6 and the next is "7"; with 4 it replaces 7 and
    // 8, and the next is "9".
    EXPECT_EQ(std::string(bytes, 3), "XY" + std::string(1, "0123456789abcdef"[3 + secondRead + 2])) << secondRead;
  }
}

}  // namespace
}  // namespace qel
