#include "export/HtmlExports.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "export/ExportQtServices.h"
#include "export/ExportTesting.h"
#include "model/ColumnSetTesting.h"
#include "model/ResultObjectsTesting.h"
#include "platform/RegistryTesting.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using testing::TFakeListPresenter;
using testing::TFakeResultRoot;
using ::testing::HasSubstr;
using ::testing::Not;

// Found through the path of this source file, so the source tree must be present when the tests
// run.
const std::string kIconFixture = (std::filesystem::path(__FILE__).parent_path() / "testdata" / "icon.png").string();

// Reads in binary, so line ends and encoded characters are compared byte for byte. A missing file
// gives an empty string, which would satisfy a check for absent text; the tests therefore also
// look for text that must be there.
std::string ReadPage(const std::string& pPath) {
  std::ifstream file(pPath, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Returns the status of the shell command, where 0 stands for success. Error output is dropped, as
// the callers look at the status alone.
int RunQuietly(const std::string& pCommand) { return std::system((pCommand + " 2>/dev/null").c_str()); }

// Collects normal and error output together, because checkers report their remarks on the error
// stream. The exit status is ignored: a tool that is not installed shows up as the shell's
// message, so a check for empty output fails instead of passing unnoticed.
std::string CheckerOutput(const std::string& pCommand) {
  std::string output;
  if (FILE* pipe = popen((pCommand + " 2>&1").c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    pclose(pipe);
  }
  return output;
}

// A file with an icon of the system image list.
class TIconFile final : public testing::TFakeResultObjectBase {
 public:
  TIconFile(const std::string& pName, int pIcon)
      : TFakeResultObjectBase(THierarchicalObjectType::htFile, "/data/" + pName, std::weak_ptr<IHierarchicalRoot>()),
        fIcon(pIcon) {
    SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Name), pName);
    SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Title), pName);
    SetText(TViewTypeHelper::ToMetaData(TViewType::vt_LastChange), "2024-01-02 10:00");
  }
  // Offers an image of the normal kind only, so a row gets its icon through the exporter's second
  // request, after the one for a state image has found nothing.
  [[nodiscard]] TProvidedImage GetImage(TImageKind pKind, int) const override {
    return pKind == TImageKind::ikNormal ? TProvidedImage{fIcon} : TProvidedImage{};
  }

 private:
  const int fIcon;
};

// The tree's pages show the name column.
class TTreePage final : public TDynamicHTMLExport {
 public:
  using TDynamicHTMLExport::TDynamicHTMLExport;

 protected:
  IViewTypeColumnsPtr CreateColumns() override { return testing::ViewColumnSet({TViewType::vt_Name}); }
};

// Holds characters that need care in markup, in an attribute or in a file address: a quote, angle
// brackets, an ampersand, a space, a percent sign, a hash and a letter of two bytes in UTF-8.
constexpr const char* kHostileName = "a\"<b>&c 100%#\xC3\x9C.txt";

// Pages written under fixed options; the icon slot writes the fixture.
class HtmlExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fRegistry.IsReady());
    SetProcessArguments({});
    fOptions = New<TQELDiskSpaceGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
    // The title contains markup as well, so that the head and the headings are tested for
    // escaping.
    fOptions->SetExportTitle("Results <of> a search");
    TExportQtServices services;
    services.MimeTypeOfExtension = [](const std::string& pExtension) {
      return pExtension == "png" ? std::string("image/png") : std::string();
    };
    // Gives one fixed size for a file that exists and none for a missing one, so no image has to
    // be decoded.
    services.ImageSize = [](const std::string& pPath) -> std::optional<TExportImageSize> {
      if (!std::filesystem::exists(pPath)) return std::nullopt;
      return TExportImageSize{16, 12};
    };
    // Whatever the index, the same fixture is copied, so icons differ in name but not in content.
    // The recorded paths show how often an icon was really written.
    services.WriteFileTypeIcon = [this](int, const std::string& pPath) {
      fIconsWritten.push_back(pPath);
      std::filesystem::copy_file(kIconFixture, pPath, std::filesystem::copy_options::overwrite_existing);
      return true;
    };
    SetExportQtServices(std::move(services));
    // Three rows share two icons: index 3 appears twice, which lets the tests see whether the icon
    // cache works.
    fItems = {New<TIconFile>("plain.txt", 3), New<TIconFile>(kHostileName, 3), New<TIconFile>("other.doc", 5)};
  }
  void TearDown() override {
    // The icon service holds a pointer to this fixture, so it has to be withdrawn before the
    // fixture is destroyed.
    SetExportQtServices({});
    SetProcessArguments({});
  }

  // Returns the settings object that the options hold, so a change made through it applies to
  // exports that follow.
  [[nodiscard]] std::shared_ptr<TMediaSettings> Html() const { return fOptions->GetMedia()->GetItem(TMediaType::cmHTML); }

  template <class TExporter>
  void ExportList(const std::string& pPath) {
    const auto columns = testing::ViewColumnSet({TViewType::vt_Name, TViewType::vt_LastChange});
    TExportSettings settings;
    settings.Presenter = {New<TFakeListPresenter>(fItems, columns)};
    const auto exporter = New<TExporter>(pPath);
    exporter->PerformExport(settings);
    // Dispose has to come before the list of files is read: it finishes the page and, for a
    // stand-alone page, deletes the pictures and empties that list.
    exporter->Dispose();
    fAdditionalFiles = exporter->GetAdditionalFiles();
  }

  // /data: c.txt, a/ with sub/ holding y.txt, and b/.
  void ExportTree(const std::string& pPath) {
    const auto root = TFakeResultRoot::Create("/data");
    const auto a = root->Top()->AddFolder("a");
    a->AddFolder("sub")->AddFile("y.txt", 5);
    root->Top()->AddFolder("b");
    root->Top()->AddFile("c.txt", 20);
    TExportSettings settings;
    settings.RootFolder = root->Top();
    // Folders and files are both listed, down to the deepest level, so the export walks the whole
    // fake tree.
    settings.RecursionLevel = TRecursionLevel::Create(
        TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel), TRecursionLevel::kUnlimited, false,
        {THierarchicalObjectType::htFolder, THierarchicalObjectType::htFile}, nullptr);
    const auto exporter = New<TTreePage>(pPath);
    exporter->PerformExport(settings);
    exporter->Dispose();
  }

  // Both checkers accept the page without a remark.
  static void ExpectValid(const std::string& pPath) {
    // Silence from both tools is the pass mark; a mere warning fails the test too. The path stands
    // in single quotes because page names here contain spaces.
    EXPECT_EQ(CheckerOutput("xmllint --html --noout '" + pPath + "'"), "") << pPath;
    EXPECT_EQ(CheckerOutput("tidy -e -q '" + pPath + "'"), "") << pPath;
  }

  // Declared first and so destroyed last: the options and items below go before the registry root
  // does.
  platform::testing::TScopedRegistryRoot fRegistry;
  qel::testing::TTemporaryFolder fFolder;
  std::shared_ptr<TQELDiskSpaceGlobalOptions> fOptions;
  std::vector<TExportItem> fItems;
  std::vector<std::string> fIconsWritten;
  std::vector<std::string> fAdditionalFiles;
};

TEST_F(HtmlExportsTest, StaticAndDynamicPagesPassTheCheckersAndEscapeHostileNames) {
  // Runs with links off and on, since a name is escaped differently as cell text and as a link
  // target.
  for (const auto use : {THyperLinkExportType::hetNotClickable, THyperLinkExportType::hetClickableAndColorized}) {
    Html()->SetUseHyperLinks(use);
    const std::string staticPage = fFolder / "static page.html";
    const std::string dynamicPage = fFolder / "dynamic page.html";
    // The second round uses the same file names, so the pages of the first are removed to let each
    // round start from nothing.
    std::filesystem::remove(staticPage);
    std::filesystem::remove(dynamicPage);
    ExportList<TStaticHTMLExport>(staticPage);
    ExportList<TDynamicHTMLExport>(dynamicPage);
    for (const std::string& page : {staticPage, dynamicPage}) {
      SCOPED_TRACE(page);
      ExpectValid(page);
      const std::string html = ReadPage(page);
      EXPECT_THAT(html, Not(HasSubstr("<b>&c"))) << "unescaped name";
      EXPECT_THAT(html, Not(HasSubstr("<of>")));
      // The quote, brackets and ampersand become entities and the space turns into a non-breaking
      // one. Percent sign, hash and the two-byte letter need no escape in text and stay as they
      // are.
      EXPECT_THAT(html, HasSubstr("a&quot;&lt;b&gt;&amp;c&nbsp;100%#\xC3\x9C.txt"));
      EXPECT_THAT(html, HasSubstr("<TITLE>Results &lt;of&gt; a search</TITLE>"));
      // Short values never wrap.
      EXPECT_THAT(html, HasSubstr(">2024&#8209;01&#8209;02&nbsp;10:00</td>"));
      if (use == THyperLinkExportType::hetNotClickable) {
        EXPECT_THAT(html, Not(HasSubstr("<a ")));
      } else {
        // In the address the quote becomes %22, the brackets %3C and %3E, the ampersand %26, the
        // percent sign %25 and the hash %23. An unescaped hash would start a fragment and cut the
        // file name short.
        EXPECT_THAT(html, HasSubstr("<a href=\"file:///data/a%22%3Cb%3E%26c%20100%25%23%C3%9C.txt\" >"));
        EXPECT_THAT(html, HasSubstr("<BODY class=\"prominent-links\">"));
      }
    }
  }
}

TEST_F(HtmlExportsTest, AStandAlonePageEmbedsItsIconsAndNamesNoPictureFile) {
  Html()->SetUseHyperLinks(THyperLinkExportType::hetNotClickable);
  const std::string page = fFolder / "stand alone.v1.html";
  ExportList<TDynamicHTMLExport>(page);
  // One icon file per distinct icon, all gone after the export.
  ASSERT_EQ(fIconsWritten.size(), 2u);
  // Dots are dropped from the page's name and spaces become underscores before the icon number is
  // added.
  EXPECT_EQ(std::filesystem::path(fIconsWritten[0]).filename(), "stand_alonev1html_icon3.png");
  for (const auto& icon : fIconsWritten) EXPECT_FALSE(std::filesystem::exists(icon)) << icon;
  // Dispose has deleted the files and emptied the list, so the caller is told of nothing that is
  // gone.
  EXPECT_TRUE(fAdditionalFiles.empty());

  const std::string html = ReadPage(page);
  EXPECT_THAT(html, Not(HasSubstr(".png")));
  EXPECT_THAT(html, Not(HasSubstr(fFolder.Path())));
  // Whatever picture sources the page still has must be data addresses, which rules out a
  // reference to a file under another extension.
  const std::regex source("src=\"([^\"]*)\"");
  for (auto match = std::sregex_iterator(html.begin(), html.end(), source); match != std::sregex_iterator(); ++match)
    EXPECT_THAT((*match)[1].str(), ::testing::StartsWith("data:"));
  // The style block lives in the head and carries each icon's bytes.
  const std::regex uri("url\\(data:image/png;base64,([A-Za-z0-9+/=]+)\\)");
  int uris = 0;
  for (auto match = std::sregex_iterator(html.begin(), html.end(), uri); match != std::sregex_iterator(); ++match) {
    EXPECT_LT(static_cast<std::size_t>(match->position()), html.find("</HEAD>"));
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // decoder reads it.
    std::ofstream((fFolder / "uri.txt").c_str()) << (*match)[1];
    EXPECT_EQ(RunQuietly("base64 -d '" + (fFolder / "uri.txt") + "' > '" + (fFolder / "decoded.png") + "'"), 0);
    // Compares the decoded bytes with the fixture, so an image that is damaged yet still well
    // formed would be noticed.
    EXPECT_EQ(RunQuietly("cmp -s '" + (fFolder / "decoded.png") + "' '" + kIconFixture + "'"), 0);
    ++uris;
  }
  // The count keeps the loop above from passing without a match: three rows use two distinct
  // icons, and each is embedded once.
  EXPECT_EQ(uris, 2);
  ExpectValid(page);
}

TEST_F(HtmlExportsTest, AStaticPageKeepsItsIconsBesideItAndBandsItsRows) {
  const std::string page = fFolder / "static.html";
  ExportList<TStaticHTMLExport>(page);
  // Two files for three rows, as rows with the same index share one. For a static page the list
  // survives Dispose.
  ASSERT_EQ(fAdditionalFiles.size(), 2u);
  for (const auto& icon : fAdditionalFiles) EXPECT_TRUE(std::filesystem::exists(icon)) << icon;
  const std::string html = ReadPage(page);
  EXPECT_THAT(html, HasSubstr("<img src=\"statichtml_icon3.png\" alt=\"\">"));
  // Grey and white rows alternate.
  std::vector<bool> grey;
  // Header cells are th elements, so this search finds item rows alone.
  for (std::size_t at = html.find("<tr><td"); at != std::string::npos; at = html.find("<tr><td", at + 1))
    grey.push_back(html.substr(at, html.find("</tr>", at) - at).find("#f2f2f2") != std::string::npos);
  // Stops the test here if a row is missing, as the lines below index the vector directly.
  ASSERT_EQ(grey.size(), 3u);
  // Neighbours are compared with each other and not with a fixed colour, because the row counter
  // runs on from exports made earlier in the same process.
  EXPECT_NE(grey[0], grey[1]);
  EXPECT_NE(grey[1], grey[2]);
  ExpectValid(page);
}

TEST_F(HtmlExportsTest, ADynamicTreeFoldsDeeperFoldersAndAppendingContinuesThePage) {
  Html()->SetAppendtoFiles(true);
  // /data: a/ with sub/ holding y.txt and deeper/ with z.txt, and b.txt.
  const auto root = TFakeResultRoot::Create("/data");
  // Sets the title and hands the item back, so that a folder can be named and filled in one
  // expression.
  const auto named = [](const std::shared_ptr<testing::TFakeResultObject>& pItem, const std::string& pName) {
    pItem->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Title), pName);
    return pItem;
  };
  const auto sub = named(named(root->Top()->AddFolder("a"), "a")->AddFolder("sub"), "sub");
  named(sub->AddFile("y.txt", 5), "y.txt");
  named(named(sub->AddFolder("deeper"), "deeper")->AddFile("z.txt", 5), "z.txt");
  named(root->Top()->AddFile("b.txt", 20), "b.txt");
  TExportSettings settings;
  settings.RootFolder = root->Top();
  settings.RecursionLevel = TRecursionLevel::Create(
      TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel), TRecursionLevel::kUnlimited, false,
      {THierarchicalObjectType::htFolder, THierarchicalObjectType::htFile}, nullptr);
  const std::string page = fFolder / "tree.html";
  const auto exporter = New<TTreePage>(page);
  exporter->PerformExport(settings);
  exporter->Dispose();
  // Read before the second export, which continues the same file.
  const std::string first = ReadPage(page);
  // sub lies below a: a toggle, and its children in a hidden block.
  EXPECT_THAT(first, HasSubstr("<span onclick=\"toggleFolding(this)\">+</span>"));
  EXPECT_THAT(first, HasSubstr("<div class=\"leaf\">"));
  EXPECT_THAT(first, HasSubstr("\xE2\x94\x94"));  // └
  ExpectValid(page);

  // With appending switched on, this writes a different tree into the page that was just finished.
  ExportTree(page);
  const std::string both = ReadPage(page);
  // The earlier page's body stays whole, then a rule and the new export.
  const std::size_t body = first.find("<BODY");
  // The closing tags take up 14 bytes. The text from the body tag up to them must reappear
  // unchanged, followed by the rule; the head is left out of the comparison because an embedded
  // style block may still be added there.
  EXPECT_THAT(both, HasSubstr(first.substr(body, first.size() - 14 - body) + "<HR>"));
  EXPECT_THAT(both, ::testing::EndsWith("</BODY></HTML>"));
  // The first occurrence of the closing tags is also the end of the file, so the earlier pair was
  // removed and not merely followed by another.
  EXPECT_EQ(both.find("</BODY></HTML>"), both.size() - 14);
  EXPECT_EQ(CheckerOutput("xmllint --html --noout '" + page + "'"), "");
}

TEST_F(HtmlExportsTest, GroupMembersStandUnderTheirHeadingWhichLinksNowhere) {
  Html()->SetUseHyperLinks(THyperLinkExportType::hetClickableAndColorized);
  // The group brings a heading and two members whose equal names contain markup, next to a plain
  // file.
  fItems = {New<TIconFile>("plain.txt", 3),
            testing::FakeDuplicateGroup("same <1>.txt (2 files)", {"/d/same <1>.txt", "/e/same <1>.txt"}, 4, "2024-01-02 10:00")};
  // The prefixes are those of the first and the second member. A static page indents both alike;
  // the dynamic one draws a branch for the first and a corner for the last.
  const struct {
    std::function<void(const std::string&)> run;
    std::vector<std::string> prefixes;
  } cases[] = {
      {[this](const std::string& path) { ExportList<TStaticHTMLExport>(path); }, {"<span>&nbsp;</span>", "<span>&nbsp;</span>"}},
      {[this](const std::string& path) { ExportList<TDynamicHTMLExport>(path); },
       {"<span>&nbsp;\xE2\x94\x9C</span>", "<span>&nbsp;\xE2\x94\x94</span>"}},
  };
  for (const auto& c : cases) {
    const std::string page = fFolder / "groups.html";
    // Both cases write to the same path, so the page of the case before is removed first.
    std::filesystem::remove(page);
    c.run(page);
    SCOPED_TRACE(page);
    ExpectValid(page);
    const std::string html = ReadPage(page);
    // The heading is no file: its row holds no link.
    const std::size_t heading = html.find("same&nbsp;&lt;1&gt;.txt&nbsp;(2&nbsp;files)");
    ASSERT_NE(heading, std::string::npos);
    // Searching backwards finds the start of the row around the heading, and this works for both
    // kinds of page because dynamic rows contain the same tag inside their own table.
    const std::size_t headingRow = html.rfind("<tr>", heading);
    EXPECT_EQ(html.substr(headingRow, html.find("</tr>", heading) - headingRow).find("<a "), std::string::npos);
    // Its members follow, one level in, with links to their files.
    std::size_t at = heading;
    // The search goes on from the last hit, so the members must follow the heading in this order.
    for (const std::string folder : {"d", "e"}) {
      const std::size_t link = html.find("<a href=\"file:///" + folder + "/same%20%3C1%3E.txt\"", at);
      ASSERT_NE(link, std::string::npos) << folder;
      const std::size_t row = html.rfind("<tr>", link);
      // The row must begin after the previous hit; a link inside the heading's own row would fail
      // here.
      EXPECT_GT(row, at);
      const std::string prefix = c.prefixes[folder == "d" ? 0 : 1];
      EXPECT_NE(html.substr(row, link - row).find(prefix), std::string::npos) << folder;
      at = link;
    }
  }
}

TEST_F(HtmlExportsTest, APanelIsAPictureBesideAStaticPageAndEmbeddedInAStandAloneOne) {
  const auto exportPanel = [this](const std::shared_ptr<THTMLExport>& pExporter,
                                    const std::shared_ptr<IPresenter<IHierarchicalObject>>& pPanel) {
    TExportSettings settings;
    settings.Presenter = {pPanel};
    // A guard, so that the exporter is disposed of even when the export throws, as the last case
    // below needs. The file list is taken afterwards, when Dispose has settled it.
    const std::shared_ptr<void> dispose(nullptr, [&](void*) {
      pExporter->Dispose();
      fAdditionalFiles = pExporter->GetAdditionalFiles();
    });
    pExporter->PerformExport(settings);
  };
  const std::string staticPage = fFolder / "panel.html";
  exportPanel(New<TStaticHTMLExport>(staticPage), New<testing::TFakeImagePresenter>("Top <folders>", kIconFixture));
  // The file name joins the page's name without its extension and the title, with the space as an
  // underscore. The brackets stay in the name on disk and are percent-encoded in the page.
  const std::string picture = fFolder / "panel_Top_<folders>.png";
  EXPECT_EQ(fAdditionalFiles, std::vector<std::string>{picture});
  EXPECT_TRUE(std::filesystem::exists(picture));
  EXPECT_THAT(ReadPage(staticPage), HasSubstr("<h2>Top &lt;folders&gt;</h2>\r\n<p style=\"text-align:center\"><img "
                                              "src=\"panel_Top_%3Cfolders%3E.png\" alt=\"\"></p>"));
  ExpectValid(staticPage);

  const std::string standAlone = fFolder / "alone.html";
  exportPanel(New<TDynamicHTMLExport>(standAlone), New<testing::TFakeImagePresenter>("Chart", kIconFixture));
  // The picture was written beside the page for embedding and removed again by Dispose.
  EXPECT_FALSE(std::filesystem::exists(fFolder / "alone_Chart.png"));
  const std::string html = ReadPage(standAlone);
  EXPECT_THAT(html, Not(HasSubstr(".png")));
  EXPECT_THAT(html, HasSubstr("url(data:image/png;base64,"));
  ExpectValid(standAlone);

  const std::string failed = fFolder / "failed.html";
  try {
    // This presenter offers no picture, so the exporter must throw. Reaching the next line is
    // itself a failure.
    exportPanel(New<TStaticHTMLExport>(failed), New<testing::TFakePanelPresenter>("Map"));
    ADD_FAILURE() << "no failure";
  } catch (const EInvalidOperation& error) {
    EXPECT_STREQ(error.what(), "Map could not be exported to HTML as no compatible format was found.");
  }
  // The page is closed all the same.
  EXPECT_THAT(ReadPage(failed), ::testing::EndsWith("<h2>Map</h2>\r\n</BODY></HTML>"));
}

// The page in a browser: a wrapper page holds it twice, once as it is and
// once in a frame without scripts, clicks the first toggle of the first and
// writes what it saw into its own text, which the browser's DOM dump shows.
constexpr const char* kBrowserWrapper = R"(<!DOCTYPE html><html><body>
<iframe id="live" src="tree.html"></iframe><iframe id="still" sandbox="allow-same-origin" src="tree.html"></iframe>
<pre id="seen"></pre>
<script>
window.onload = function () {
  var seen = [];
  var page = document.getElementById('live').contentDocument;
  var toggles = page.querySelectorAll('span[onclick]');
  seen.push('toggles ' + toggles.length);
  var toggle = toggles[0];
  var block = toggle.closest('table').nextElementSibling;
  var shown = function () { return toggle.textContent + ' ' + getComputedStyle(block).display; };
  var text = function (e) { return e.textContent.replace(/[\s\u00a0]+/g, ' ').trim(); };
  seen.push('folder ' + text(toggle.closest('tr')));
  seen.push('block ' + block.className + ' ' + text(block));
  seen.push('closed ' + shown());
  toggle.click();
  seen.push('opened ' + shown());
  toggle.click();
  seen.push('closed again ' + shown());
  var still = document.getElementById('still').contentDocument;
  var hidden = 0, leaves = still.querySelectorAll('.leaf');
  for (var i = 0; i < leaves.length; ++i) if (getComputedStyle(leaves[i]).display == 'none') ++hidden;
  seen.push('without scripts ' + leaves.length + ' blocks, ' + hidden + ' hidden');
  document.getElementById('seen').textContent = seen.join('|');
};
</script></body></html>)";

TEST_F(HtmlExportsTest, InABrowserAToggleOpensAndClosesItsFolderAndWithoutScriptsAllLevelsShow) {
  // Asks the shell whether the browser can be found. Without it the test is skipped, not failed.
  if (RunQuietly("command -v chromium >/dev/null") != 0) GTEST_SKIP() << "chromium is not installed";
  // /data: a/ with sub/ holding y.txt and deeper/ with z.txt, and b.txt.
  const auto root = TFakeResultRoot::Create("/data");
  const auto named = [](const std::shared_ptr<testing::TFakeResultObject>& pItem, const std::string& pName) {
    pItem->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Title), pName);
    return pItem;
  };
  const auto sub = named(named(root->Top()->AddFolder("a"), "a")->AddFolder("sub"), "sub");
  named(sub->AddFile("y.txt", 5), "y.txt");
  named(named(sub->AddFolder("deeper"), "deeper")->AddFile("z.txt", 5), "z.txt");
  named(root->Top()->AddFile("b.txt", 20), "b.txt");
  TExportSettings settings;
  settings.RootFolder = root->Top();
  settings.RecursionLevel = TRecursionLevel::Create(
      TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel), TRecursionLevel::kUnlimited, false,
      {THierarchicalObjectType::htFolder, THierarchicalObjectType::htFile}, nullptr);
  // The wrapper's frames load "tree.html" by a relative address, so the page needs this name and
  // the same folder as the wrapper.
  const std::string page = fFolder / "tree.html";
  const auto exporter = New<TTreePage>(page);
  exporter->PerformExport(settings);
  exporter->Dispose();
  std::ofstream(fFolder / "wrapper.html", std::ios::binary) << kBrowserWrapper;
  // The time budget lets the load handler run before the document is dumped, and the file access
  // switch lets the wrapper look into its frames. The error output is mixed in, so the result is
  // searched for the marker element.
  const std::string dom = CheckerOutput(
      // Its crash database and caches go into the test's folder, not the home folder.
      "XDG_CONFIG_HOME='" + (fFolder / "config") + "' XDG_CACHE_HOME='" + (fFolder / "cache") +
      "' timeout 120 chromium --headless --disable-gpu --no-sandbox --no-first-run --user-data-dir='" +
      (fFolder / "profile") + "' --allow-file-access-from-files --virtual-time-budget=5000 --dump-dom 'file://" +
      (fFolder / "wrapper.html") + "'");
  const std::size_t start = dom.find("<pre id=\"seen\">");
  ASSERT_NE(start, std::string::npos) << dom;
  // The opening tag is 15 characters long; what lies between it and the next closing tag is the
  // text that the script left there.
  const std::string seen = dom.substr(start + 15, dom.find("</pre>", start) - start - 15);
  // Folders below the top fold: sub and deeper; sub's block holds its files
  // and deeper's block, hidden until the toggle opens it.
  EXPECT_EQ(seen, "toggles 2|folder \xE2\x94\x94 + sub|block leaf \xE2\x94\x9C y.txt \xE2\x94\x94 + deeper "
                  "\xE2\x94\x94 z.txt|closed + none|opened - block|closed again + none|without scripts 2 blocks, 0 hidden");
}

TEST_F(HtmlExportsTest, TheUsersStyleSheetIsInlinedWhenReadableAndLinkedOtherwise) {
  // Starts with a UTF-8 byte order mark, which the expected style block no longer has.
  std::ofstream(fFolder / "mine.css", std::ios::binary) << "\xEF\xBB\xBF" "td { color: red; }";
  // Covers a web address, a missing file and a readable one. The address keeps its query, with the
  // ampersand escaped; in the local path the space becomes %20 and the hash %23.
  const struct {
    std::string sheet;
    std::string expected;
  } cases[] = {
      {"https://example.org/a.css?x=1&y=2",
       R"(<link rel="stylesheet" href="https://example.org/a.css?x=1&amp;y=2" type="text/css">)"},
      {fFolder / "missing #1.css",
       R"(<link rel="stylesheet" href="file://)" + fFolder.Path() + R"(/missing%20%231.css" type="text/css">)"},
      {fFolder / "mine.css", "<style>\r\ntd { color: red; }\r\n</style>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sheet);
    fOptions->SetHTMLStyleSheet(c.sheet);
    const std::string page = fFolder / "styled.html";
    // The cases share one page name, so the page is removed to let the next style sheet be the
    // only one in it.
    std::filesystem::remove(page);
    ExportList<TStaticHTMLExport>(page);
    const std::string html = ReadPage(page);
    EXPECT_THAT(html, HasSubstr(c.expected));
    // The style sheet must stand before the end of the head, whether it is linked or copied in.
    EXPECT_LT(html.find(c.expected), html.find("</HEAD>"));
  }
}

TEST_F(HtmlExportsTest, AppendingNeverCutsAFileThatDoesNotEndThePage) {
  Html()->SetAppendtoFiles(true);
  const std::string page = fFolder / "notes.html";
  // The text lacks the closing tags, so nothing may be cut off before the export is appended.
  std::ofstream(page, std::ios::binary) << "my own notes, not a page";
  ExportList<TStaticHTMLExport>(page);
  // No head is written either: the rule follows the notes directly, as the file already held text.
  EXPECT_THAT(ReadPage(page), ::testing::StartsWith("my own notes, not a page<HR>"));
}

}  // namespace
}  // namespace qel
