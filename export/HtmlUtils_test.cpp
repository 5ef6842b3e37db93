#include "export/HtmlUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "core/Exceptions.h"
#include "export/ExportQtServices.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using ::testing::HasSubstr;

// Found beside this source file through __FILE__, so the path the compiler was given must still be
// valid when the tests run.
const std::string kPictureFixture = (std::filesystem::path(__FILE__).parent_path() / "testdata" / "icon.png").string();

// The slot as the user interface fills it, with answers of its own.
class HtmlUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TExportQtServices services;
    // Knows only "png"; other extensions get an empty type, which the test of unknown types relies
    // on.
    services.MimeTypeOfExtension = [](const std::string& pExtension) {
      return pExtension == "png" ? std::string("image/png") : std::string();
    };
    // Reports 16 by 12 for whatever file exists, without reading it, so the rules can be matched
    // against fixed numbers. A missing file gives no size, which makes GetCSSDeclaration raise.
    services.ImageSize = [](const std::string& pPath) -> std::optional<TExportImageSize> {
      if (!std::filesystem::exists(pPath)) return std::nullopt;
      return TExportImageSize{16, 12};
    };
    SetExportQtServices(std::move(services));
  }
  // The services are set globally, so they are emptied again to keep them from reaching later
  // tests.
  void TearDown() override { SetExportQtServices({}); }

  qel::testing::TTemporaryFolder fFolder;
};

TEST_F(HtmlUtilsTest, LocalPathsArePercentEncodedAndUrlsLinkAsTheyAre) {
  // Local paths are percent-encoded and URLs only escaped, so the same space becomes %20 in the
  // first case and stays in the smb one. The literal with the two hex bytes is split because "b"
  // and "e" are hex digits too and would be read as part of the escape.
  const struct {
    const char* path;
    const char* href;
  } cases[] = {
      {"/data/a b.txt", "file:///data/a%20b.txt"},
      {"/data/100%.txt", "file:///data/100%25.txt"},
      {"/data/#1?.txt", "file:///data/%231%3F.txt"},
      {"/data/\xC3\x9C" "ber.txt", "file:///data/%C3%9Cber.txt"},
      {"/data/a\"<b>&c'.txt", "file:///data/a%22%3Cb%3E%26c%27.txt"},
      {"smb://server/share/a b.txt", "smb://server/share/a b.txt"},
      {"smb://server/share/\"<x>&.txt", "smb://server/share/&quot;&lt;x&gt;&amp;.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(THTMLUtils::FormatAsHyperLink(c.path, "caption", "style=\"x\""),
              std::string("<a href=\"") + c.href + "\" style=\"x\">caption</a>");
  }
  EXPECT_EQ(THTMLUtils::Encode("a\"<b>&c"), "a&quot;&lt;b&gt;&amp;c");
}

TEST_F(HtmlUtilsTest, TheStoreRewritesOnlyLowerCaseImageTagsWithADoubleQuotedSource) {
  TEmbeddedImageStore disabled(fFolder / "page.html", false);
  EXPECT_EQ(disabled.ProcessLine(R"(<img src="icon.png">)"), R"(<img src="icon.png">)");
  EXPECT_EQ(disabled.GetCSSDeclaration(), "");

  TEmbeddedImageStore store(fFolder / "page.html", true);
  // Each of these misses the search by one detail: an empty source, upper case, no space after
  // img, single quotes, or no space before src.
  for (const char* unchanged : {R"(<img src="">)", R"(<IMG SRC="icon.png">)", R"(<imgsrc="icon.png">)",
                                R"(<img src='icon.png'>)", R"(<img alt="x"src="icon.png">)"})
    EXPECT_EQ(store.ProcessLine(unchanged), unchanged);
  // None of the sources above was recorded, so the block has no rules; being enabled is enough for
  // the block itself to appear.
  EXPECT_EQ(store.GetCSSDeclaration(), "<style type=\"text/css\"></style>");

  // The same source twice and one that differs only in case: the first two must share a class, the
  // third needs its own because sources compare exactly.
  const std::string line = store.ProcessLine(R"(a <img src="icon.png" alt=""> b <img src="icon.png"> <img src="Icon.png">)");
  const std::regex classes("class=\"(embedded[0-9]+_[0-9]+)\"");
  std::vector<std::string> names;
  for (auto match = std::sregex_iterator(line.begin(), line.end(), classes); match != std::sregex_iterator(); ++match)
    names.push_back((*match)[1]);
  ASSERT_EQ(names.size(), 3u) << line;
  EXPECT_EQ(names[0], names[1]);
  EXPECT_NE(names[0], names[2]);
  EXPECT_THAT(line, ::testing::StartsWith("a <img src=\"data:image/gif;base64,"));
  EXPECT_THAT(line, HasSubstr("\" alt=\"\"> b <img"));
  EXPECT_THAT(line, ::testing::Not(HasSubstr("icon.png")));
}

TEST_F(HtmlUtilsTest, TheDeclarationEmbedsEachPictureReadBesideTheDocument) {
  // The plain name holds a space and "#", while the tag names it percent-encoded; the picture is
  // found only if the source is decoded before the file is opened.
  std::filesystem::copy_file(kPictureFixture, fFolder / "my icon#1.png");
  std::filesystem::create_directory(fFolder / "elsewhere");
  std::filesystem::copy_file(kPictureFixture, fFolder / "elsewhere/abs.png");
  TEmbeddedImageStore store(fFolder / "page.html", true);
  // Sources are written percent-encoded; an absolute one is read where it points.
  (void)store.ProcessLine(R"(<img src="my%20icon%231.png"><img src=")" + (fFolder / "elsewhere/abs.png") + "\">");
  const std::string css = store.GetCSSDeclaration();
  const std::regex rule("\\.(embedded[0-9]+_[0-9]+) \\{  background: url\\(data:image/png;base64,([A-Za-z0-9+/=]+)\\);"
                        "  width: 16px;  height: 12px; \\}");
  int rules = 0;
  for (auto match = std::sregex_iterator(css.begin(), css.end(), rule); match != std::sregex_iterator(); ++match) {
    const std::string decoded = fFolder / ("decoded" + std::to_string(rules) + ".png");
    // The stream is a temporary, closed at the end of this statement, so the command below reads a
    // complete file.
    std::ofstream(fFolder / "base64.txt") << (*match)[2];
    ASSERT_EQ(std::system(("base64 -d '" + (fFolder / "base64.txt") + "' > '" + decoded + "'").c_str()), 0);
    EXPECT_EQ(std::system(("cmp -s '" + decoded + "' '" + kPictureFixture + "'").c_str()), 0) << rules;
    ++rules;
  }
  // Without this count the loop would pass even if no rule matched the pattern.
  EXPECT_EQ(rules, 2) << css;
  EXPECT_THAT(css, ::testing::StartsWith("<style type=\"text/css\">"));
}

TEST_F(HtmlUtilsTest, MissingPicturesAndUnknownTypesAreReported) {
  std::filesystem::copy_file(kPictureFixture, fFolder / "picture.xyz");
  // An unknown extension leaves the type empty but still embeds the content.
  EXPECT_THAT(THTMLUtils::GetDataURIBase64(fFolder / "picture.xyz"), ::testing::StartsWith("data:;base64,iVBOR"));
  EXPECT_THROW((void)THTMLUtils::GetDataURIBase64(fFolder / "missing.png"), EInOutError);
  TEmbeddedImageStore store(fFolder / "page.html", true);
  (void)store.ProcessLine(R"(<img src="missing.png">)");
  // Processing the line does not touch the disk, so the missing file shows only here.
  EXPECT_THROW((void)store.GetCSSDeclaration(), EInOutError);
}

}  // namespace
}  // namespace qel
