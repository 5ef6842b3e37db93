/*
 * Exercises the details pane through its public face: the free functions that classify a value and
 * choose columns, the header and rows built for a root, a file and a result object, and the
 * snippet box. The fixture puts a pane on screen and offers a temporary folder for real files.
 * Previews report through events, so the tests that need a finished load create a TLoadedReports
 * first, set the object and then wait. Rows are compared by display name and text, as a user would
 * see them.
 */
#include "ui/preview/DetailsPane.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "columns/ShellColumns.h"
#include "shell/QelItemIdList.h"
#include "shell/controls/PathLabel.h"
#include "ui/preview/BuiltinPreviewHandlers.h"
#include "ui/preview/HighlightableTextEdit.h"
#include "ui/preview/PreviewTesting.h"

namespace qel {
namespace {

using testing::CommandOutput;
using testing::HaveCommand;
using testing::ProcessEventsUntil;
using testing::TLoadedReports;

// A result object with fixed column texts, optionally with a local copy.
class TFakeResultObject final : public TInterfacedObject,
                                public virtual IMetaDataFormatter,
                                public virtual ITemporaryFile {
 public:
  TFakeResultObject(std::vector<std::pair<TShellColumnId, std::string>> values, std::string copy)
      : fValues(std::move(values)), fCopy(std::move(copy)) {}
  // The first entry for a column wins. A column not listed yields an empty text, for which the
  // archive test expects the pane to leave the row out.
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& column) const override {
    for (const auto& [id, value] : fValues)
      if (id == column) return value;
    return {};
  }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }
  [[nodiscard]] std::string GetFilePath() const override {
    ++fCopies;
    return fCopy;
  }
  mutable int fCopies = 0;

 private:
  std::vector<std::pair<TShellColumnId, std::string>> fValues;
  std::string fCopy;
};

class DetailsPaneTest : public ::testing::Test {
 protected:
  // TQelFilePreview::MayLoad refuses to load while the control is hidden, so the pane has to be on
  // screen before a test sets an object; otherwise the waits for a report would get none.
  void SetUp() override {
    fPane.resize(300, 600);
    fPane.show();
  }
  [[nodiscard]] std::string RowValue(const TShellColumnId& column) const {
    for (const auto& [name, value] : fPane.Rows())
      if (name == column.DisplayName()) return value;
    return "<none>";
  }

  // Declared before the pane and so destroyed after it: the folder outlives a preview that may
  // still refer to its files.
  testing::TTemporaryFolder fFolder;
  TDetailsPane fPane;
};

TEST(DetailsPaneValuesTest, OnlyPathsGetAPathLabelAndOnlyRootsTheDriveColumns) {
  struct Case {
    const char* Value;
    bool Path;
  };
  // The date has slashes too, so a slash alone must not make a value a path.
  for (const Case& c : {Case{"/home/user", true}, Case{"\\\\server\\share", true}, Case{"12/31/2024", false},
                        Case{"1.5 MB", false}, Case{"", false}})
    EXPECT_EQ(IsPathValue(c.Value), c.Path) << c.Value;
  EXPECT_TRUE(IsDriveOrShareRoot("/"));
  EXPECT_TRUE(IsDriveOrShareRoot("smb://host/share/"));
  EXPECT_TRUE(IsDriveOrShareRoot("\\\\host\\share"));
  // A share root has a host and one more part, with or without a closing slash. A folder below the
  // share is one part too many, and a host alone is one too few.
  EXPECT_FALSE(IsDriveOrShareRoot("smb://host/share/folder"));
  EXPECT_FALSE(IsDriveOrShareRoot("smb://host"));
  TShellColumnIdArray none;
  EXPECT_EQ(DetailsPaneColumns("/", none).size(), 4U);
  // The list goes in by non-const reference. Asking for a root must leave it empty, so the next
  // call still starts from an unset list and gets the nine defaults.
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(DetailsPaneColumns("/home", none).size(), 9U);
  TShellColumnIdArray own = {TShellColumns::Size()};
  EXPECT_EQ(DetailsPaneColumns("/home", own), own);
}

TEST_F(DetailsPaneTest, TheRootShowsItsFileSystemAsFindmntDoes) {
  if (!HaveCommand("findmnt")) GTEST_SKIP() << "findmnt is missing";
  // The options leave out the heading, so the output is the type and a line end, which is trimmed
  // before the comparison.
  std::string expected = CommandOutput("findmnt -no FSTYPE /");
  while (!expected.empty() && expected.back() == '\n') expected.pop_back();
  fPane.SetPath("/");
  EXPECT_EQ(RowValue(TShellColumns::FileSystem()), expected);
  EXPECT_NE(RowValue(TShellColumns::FullCapacity()), "<none>");
  EXPECT_EQ(RowValue(TShellColumns::Size()), "<none>");
  // The condition is never met, so this simply runs the event loop for 300 ms and lets the pane
  // paint before the screenshot.
  ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(300));
  testing::SaveScreenshot(fPane, "DetailsPaneRoot");
}

TEST_F(DetailsPaneTest, AFileShowsItsTextItsRowsAndTheSameObjectAgainDoesNotReload) {
  TLoadedReports reports(fPane.Preview());
  const std::string path = fFolder.WriteFile("report.txt", "the quarterly report\n");
  const std::shared_ptr<IInterface> item = TQelItemIdList::Parse(path);
  fPane.SetCurrentObject(item);
  ASSERT_TRUE(reports.WaitFor(1));
  EXPECT_EQ(fPane.Preview().Status(), TQelFilePreviewStatus::previewStatus_PreviewShown);
  ASSERT_NE(fPane.Header(), nullptr);
  EXPECT_EQ(fPane.Header()->GetPath(), path);
  EXPECT_EQ(RowValue(TShellColumns::ParentFolder()), fFolder.Path());
  // The same pointer again. The 200 ms of event processing give an unwanted second load time to
  // report before the count is checked.
  fPane.SetCurrentObject(item);
  ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(reports.Count, 1);
  testing::SaveScreenshot(fPane, "DetailsPaneText");

  // Set to thumbnails, the next file shows its picture, not its text.
  fPane.SetShowPreview(TShowPreview::Thumbnail);
  fPane.SetCurrentObject(TQelItemIdList::Parse(fFolder.WriteFile("other.txt", "other")));
  // Checked without waiting: Status goes by the type of the installed handler, not by whether its
  // picture has arrived.
  EXPECT_EQ(fPane.Preview().Status(), TQelFilePreviewStatus::previewStatus_ThumbnailShown);
}

TEST_F(DetailsPaneTest, AnArchivedFilePreviewsItsCopyWhileTheHeaderNamesTheMember) {
  TLoadedReports reports(fPane.Preview());
  const std::string copy = fFolder.WriteFile("copy.txt", "inside the archive\n");
  // This path exists as text alone. The header must take it from the Path column, while the
  // preview and CurrentPath use the copy.
  const std::string member = fFolder.Path() + "/Bundle.ZIP/docs/inner.txt";
  const auto object = New<TFakeResultObject>(
      std::vector<std::pair<TShellColumnId, std::string>>{{TShellColumns::Path(), member},
                                                          {TShellColumns::Size(), "19 bytes"},
                                                          {TShellColumns::WriteTime(), "12/31/2024 10:00"}},
      copy);
  fPane.SetCurrentObject(object);
  ASSERT_TRUE(reports.WaitFor(1));
  EXPECT_EQ(fPane.Preview().Path(), copy);
  EXPECT_EQ(fPane.CurrentPath(), copy);
  ASSERT_NE(fPane.Header(), nullptr);
  EXPECT_EQ(fPane.Header()->GetPath(), member);
  EXPECT_EQ(RowValue(TShellColumns::WriteTime()), "12/31/2024 10:00");
  EXPECT_EQ(RowValue(TShellColumns::Author()), "<none>");
}

TEST_F(DetailsPaneTest, TheSnippetBoxGrowsWithItsLinesAndHighlightsTheTerm) {
  TSelectionOptions options;
  fPane.AddSnippet("one needle\ntwo\nthree needle\nfour", "needle", options);
  EXPECT_TRUE(fPane.Snippet().isVisible());
  EXPECT_EQ(fPane.Snippet().HighlightCount(), 2);
  // Four lines plus one spare line of height, but at least 40 pixels: with a 16 pixel font 5 * 16
  // = 80 wins, and 40 takes over below 8 pixels.
  EXPECT_EQ(fPane.Snippet().height(), std::max(40, 5 * QFontMetrics(fPane.font()).height()));
  fPane.AddSnippet({}, "needle", options);
  EXPECT_FALSE(fPane.Snippet().isVisible());
}

}  // namespace
}  // namespace qel
