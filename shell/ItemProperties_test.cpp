/*
 * Tests property reads and writes on real files in a temporary folder, with the tools stat and df
 * as independent witnesses. The helpers run a command and turn its printed seconds into file-time
 * ticks, so that both sides compare as whole numbers. Time writes are checked by reading back and
 * by stat, and refused writes must leave the file's time alone. The formatting test works on
 * values only and needs no file.
 */
#include "shell/ItemProperties.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "columns/ShellColumns.h"
#include "core/ShellErrors.h"
#include "core/dates/FileTime.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

constexpr std::int32_t kItemPropTestNotImplemented = static_cast<std::int32_t>(0x80004001);
constexpr std::int32_t kItemPropTestInvalidArgument = static_cast<std::int32_t>(0x80070057);

// Returns what the command prints to standard output, final line break included, or an empty
// string when the pipe cannot be opened. The command goes through the shell, so quotes and pipes
// work in it.
std::string ItemPropTestRun(const std::string& command) {
  std::string output;
  if (FILE* const pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    ::pclose(pipe);
  }
  return output;
}

// Seconds and nanoseconds as `stat` prints them ("1700000000.123456789")
// in file-time ticks.
std::uint64_t ItemPropTestTicks(const std::string& seconds) {
  const std::size_t dot = seconds.find('.');
  const std::uint64_t whole = std::stoull(seconds.substr(0, dot));
  // The digits after the dot are read as a count of nanoseconds, which is right only for exactly
  // nine of them; this is why the callers ask stat for "%.9Y" and "%.9X". A number without a dot
  // has no fraction.
  const std::uint64_t nanoseconds = dot == std::string::npos ? 0 : std::stoull(seconds.substr(dot + 1));
  // File times count 100 ns steps from 1601, and 11644473600 seconds lie between that and 1970. So
  // 1700000000.123456789 gives 13344473600 * 10000000 + 1234567 = 133444736001234567.
  return (whole + 11644473600ULL) * 10000000ULL + nanoseconds / 100;
}

std::uint64_t ItemPropTestTicksOf(const TShellPropertyValue& value) {
  const std::optional<TQelFileTime> time = value.AsFileTime();
  // A missing time counts as 0, so a comparison with a real time fails cleanly instead of reading
  // an empty optional.
  return time ? time->Date() : 0;
}

class ItemPropertiesTest : public ::testing::Test {
 protected:
  testing::TTemporaryFolder fFolder;
};

TEST_F(ItemPropertiesTest, SizesAndTimesEqualWhatStatPrints) {
  const std::string file = fFolder.WriteFile("data.bin", std::string(12345, 'x'));
  std::filesystem::create_directories(fFolder / "folder");
  for (const std::string& path : {file, fFolder / "folder"}) {
    SCOPED_TRACE(path);
    // Prints size, modification, access and birth time in the order in which they are read below.
    std::istringstream stat(ItemPropTestRun("stat -c '%s %.9Y %.9X %W' '" + path + "'"));
    std::string size, modified, accessed, born;
    stat >> size >> modified >> accessed >> born;
    // The birth time is the last field, so if it is there the other three were read too; a failed
    // command stops the test here.
    ASSERT_FALSE(born.empty());
    const TShellPropertyValue sizeValue = GetPathPropertyValue(path, TShellColumns::Size());
    if (path == file) {
      EXPECT_EQ(sizeValue.AsUInt64(), std::stoull(size));
    } else {
      EXPECT_TRUE(sizeValue.IsEmpty()) << "a folder has no size";
    }
    EXPECT_EQ(ItemPropTestTicksOf(GetPathPropertyValue(path, TShellColumns::WriteTime())), ItemPropTestTicks(modified));
    EXPECT_EQ(ItemPropTestTicksOf(GetPathPropertyValue(path, TShellColumns::AccessTime())),
              ItemPropTestTicks(accessed));
    const TShellPropertyValue created = GetPathPropertyValue(path, TShellColumns::CreateTime());
    if (born != "0") {
      // "%W" prints whole seconds only, so the fraction is divided away on both sides.
      EXPECT_EQ(ItemPropTestTicksOf(created) / 10000000ULL, ItemPropTestTicks(born) / 10000000ULL);
    } else {
      EXPECT_TRUE(created.IsEmpty()) << "no birth time kept";
    }
  }
  EXPECT_EQ(GetPathPropertyValue(file, TShellColumns::Name()).ToString(), "data.bin");
  EXPECT_EQ(GetPathPropertyValue(file, TShellColumns::FileExtension()).ToString(), ".bin");
  // Neither a missing object nor an empty path may raise; both read as empty.
  EXPECT_TRUE(GetPathPropertyValue(fFolder / "gone", TShellColumns::Size()).IsEmpty());
  EXPECT_TRUE(GetPathPropertyValue("", TShellColumns::Name()).IsEmpty());
}

TEST_F(ItemPropertiesTest, TypeImageAndVolumeValues) {
  const std::string text = fFolder.WriteFile("notes.txt", "plain words\n");
  EXPECT_EQ(GetPathPropertyValue(text, ContentTypeColumn()).ToString(), "text/plain");
  EXPECT_FALSE(GetPathPropertyValue(text, ItemTypeTextColumn()).ToString().empty());
  // The file is regular and does reach the image reader, which finds no size in it.
  EXPECT_TRUE(GetPathPropertyValue(text, TShellColumns::Image_HorizontalSize()).IsEmpty());

  // The sides differ so that a swap of width and height would show.
  QImage image(37, 21, QImage::Format_RGB32);
  image.fill(Qt::red);
  const std::string png = fFolder / "picture.png";
  ASSERT_TRUE(image.save(QString::fromStdString(png), "PNG"));
  EXPECT_EQ(GetPathPropertyValue(png, TShellColumns::Image_HorizontalSize()).AsUInt64(), 37u);
  EXPECT_EQ(GetPathPropertyValue(png, TShellColumns::Image_VerticalSize()).AsUInt64(), 21u);
  EXPECT_EQ(GetPathPropertyValue(png, TShellColumns::Image_Dimensions()).ToString(), "37 x 21");
  EXPECT_EQ(GetPathPropertyValue(png, ContentTypeColumn()).ToString(), "image/png");

  // "-B1" makes df count in single bytes, and tail drops its heading line.
  std::istringstream df(ItemPropTestRun("df -B1 --output=size '" + fFolder.Path() + "' | tail -1"));
  std::uint64_t total = 0;
  df >> total;
  EXPECT_EQ(GetPathPropertyValue(text, TShellColumns::Volume_TotalSpace()).AsUInt64(), total);
  // Other programs may change the free space between two readings, so only its presence is tested.
  EXPECT_TRUE(GetPathPropertyValue(text, TShellColumns::Volume_FreeSpace()).AsUInt64().has_value());
}

TEST_F(ItemPropertiesTest, OnlyTimesCanBeWrittenAndAreReadBack) {
  const std::string file = fFolder.WriteFile("a.txt", "a");
  const TQelFileTime moment = TQelFileTime::FromInt64(133000000000000000);  // 2022-06-16, UTC
  ASSERT_EQ(SetPathPropertyValue(file, TShellColumns::WriteTime(), TShellPropertyValue::FromFileTime(moment)), 0);
  EXPECT_EQ(GetPathPropertyValue(file, TShellColumns::WriteTime()).AsFileTime(), moment);
  std::string printed = ItemPropTestRun("stat -c %.9Y '" + file + "'");
  // Stat confirms the stored time on its own, to the last tick. The text is cut at the line break
  // that ends the output.
  EXPECT_EQ(ItemPropTestTicks(printed.substr(0, printed.find('\n'))), moment.Date());

  // A date-time is the user's local time.
  const TShellPropertyValue local =
      TShellPropertyValue::FromDate(TShellPropertyValue::FromFileTime(moment).ToDateTime());
  ASSERT_EQ(SetPathPropertyValue(file, TShellColumns::AccessTime(), local), 0);
  const std::optional<TQelFileTime> access = GetPathPropertyValue(file, TShellColumns::AccessTime()).AsFileTime();
  ASSERT_TRUE(access);
  // A date is a floating-point number and cannot carry every 100 ns tick, so the way there and
  // back is allowed a small difference.
  EXPECT_NEAR(static_cast<double>(access->Date()), static_cast<double>(moment.Date()), 10000.0);  // 1 ms

  // The creation time can be read but not written.
  EXPECT_EQ(SetPathPropertyValue(file, TShellColumns::CreateTime(), TShellPropertyValue::FromFileTime(moment)),
            kItemPropTestNotImplemented);
  EXPECT_EQ(SetPathPropertyValue(file, TShellColumns::Title(), TShellPropertyValue::FromString("t")),
            kItemPropTestNotImplemented);
  // The column is right and the value is wrong here, which must give the other code.
  EXPECT_EQ(SetPathPropertyValue(file, TShellColumns::WriteTime(), TShellPropertyValue::FromString("noon")),
            kItemPropTestInvalidArgument);
  const TShellPropertyValue value = TShellPropertyValue::FromFileTime(moment);
  // Only the sign is tested: a failed system call gives some negative code.
  EXPECT_LT(SetPathPropertyValue(fFolder / "gone", TShellColumns::WriteTime(), value), 0);
  EXPECT_EQ(GetPathPropertyValue(file, TShellColumns::WriteTime()).AsFileTime(), moment) << "unchanged by failures";
}

TEST(ItemPropertiesFormatTest, TimesAndSizesReadAsTheUserSeesThem) {
  const TQelFileTime moment = TQelFileTime::FromInt64(133000000000000000);
  // The expected text is made by the same conversion and not spelled out, so the test holds in any
  // time zone.
  EXPECT_EQ(FormatPropertyForDisplay(TShellColumns::WriteTime(), TShellPropertyValue::FromFileTime(moment)),
            TShellPropertyValue::FromDate(TShellPropertyValue::FromFileTime(moment).ToDateTime()).ToString());
  // Asks only that the size is not shown as bare digits; the exact form is left open.
  EXPECT_NE(FormatPropertyForDisplay(TShellColumns::Size(), TShellPropertyValue::FromUInt64(2048)), "2048");
  EXPECT_EQ(FormatPropertyForDisplay(TShellColumns::Image_HorizontalSize(), TShellPropertyValue::FromUInt64(2048)),
            "2048");
  EXPECT_EQ(FormatPropertyForDisplay(TShellColumns::Name(), TShellPropertyValue()), "");
}

}  // namespace
}  // namespace qel
