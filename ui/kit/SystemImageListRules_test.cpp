/*
 * Checks the rules for icon keys, folder paths and list sizes with tables of inputs and expected
 * results, without installing an icon list. Each test loops over its own table and streams the
 * input into the failure message, so a broken row names itself.
 */
#include "ui/kit/SystemImageListRules.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(SystemImageListRules, ExtensionKeysJoinTheDotButKeepTheCase) {
  struct Case {
    const char* Extension;
    const char* Key;
  };
  // An empty extension stays empty instead of becoming a lone dot, and a dot already there isn't
  // doubled.
  constexpr Case kCases[] = {{"txt", ".txt"}, {".txt", ".txt"}, {"TXT", ".TXT"}, {"", ""}, {"tar.gz", ".tar.gz"}};
  for (const Case& c : kCases) EXPECT_EQ(SystemIconExtensionKey(c.Extension), c.Key) << c.Extension;
}

TEST(SystemImageListRules, PathExtensionIsThatOfTheLastName) {
  struct Case {
    const char* Path;
    const char* Extension;
  };
  // A dot in a folder's name doesn't count, nor does one that starts the file name: .profile has
  // no extension, while .cfg.bak gives .bak.
  constexpr Case kCases[] = {
      {"/home/a/report.pdf", ".pdf"}, {"report.PDF", ".PDF"},   {"/home/a.b/readme", ""},
      {"/home/a/.profile", ""},       {"/home/a/.cfg.bak", ".bak"}, {"C:\\a\\b.txt", ".txt"},
      {"archive.tar.gz", ".gz"},      {"", ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(SystemIconPathExtension(c.Path), c.Extension) << c.Path;
}

TEST(SystemImageListRules, FoldersByFormAreServersSharesAndTrailingSeparators) {
  struct Case {
    const char* Path;
    bool Folder;
  };
  // Only the text decides. A server with at most a share is a folder, a further name below the
  // share is not.
  constexpr Case kCases[] = {
      {"//server/share", true},      {"\\\\server\\share", true},      {"//server", true},
      {"/home/a/", true},            {"C:\\a\\", true},                {"/", true},
      {"//server/share/a.pdf", false}, {"/home/a/report.pdf", false}, {"/report.pdf", false},
      {"report.pdf", false},         {"", false},
  };
  for (const Case& c : kCases) EXPECT_EQ(SystemIconPathIsFolderByForm(c.Path), c.Folder) << c.Path;
}

TEST(SystemImageListRules, PixelsChooseTheSmallestStandardListThatIsHighEnough) {
  using enum TQelImageListSize;
  struct Case {
    int Pixels;
    TQelImageListSize Size;
  };
  // Sizes round up to the next list: 17 no longer fits 16 and takes si_Large. Above 256 the
  // largest list has to do.
  constexpr Case kCases[] = {{8, si_SysSmall},       {16, si_SysSmall},      {17, si_Large},  {20, si_Large},
                             {32, si_Large},         {48, si_ExtraLarge},    {100, si_ExtraLarge},
                             {255, si_ExtraLarge},   {256, si_Jumbo},        {1000, si_Jumbo}};
  for (const Case& c : kCases) EXPECT_EQ(SystemImageListSizeForPixels(c.Pixels), c.Size) << c.Pixels;
  EXPECT_EQ(SystemImageListDefaultPixels(si_FreeScaled), -1);
  EXPECT_EQ(SystemImageListDefaultPixels(si_Jumbo), 256);
}

TEST(SystemImageListRules, HeightsJustAboveTheScaledSmallSizeShareItsList) {
  struct Case {
    int Pixels;
    int ScaledSmall;
    int Height;
  };
  // With a scaled small size of 20, heights 21 to 23 share its list and 24 gets its own. The
  // tolerance only goes upwards, so 19 stays 19; results stay within 16 to 256.
  constexpr Case kCases[] = {{20, 20, 20}, {21, 20, 20}, {23, 20, 20}, {24, 20, 24}, {19, 20, 19},
                             {8, 20, 16},  {1000, 20, 256}, {16, 16, 16}, {19, 16, 16}, {20, 16, 20}};
  for (const Case& c : kCases)
    EXPECT_EQ(SystemImageListSharedHeight(c.Pixels, c.ScaledSmall), c.Height) << c.Pixels << " at " << c.ScaledSmall;
}

}  // namespace
}  // namespace qel
