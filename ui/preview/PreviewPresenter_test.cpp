/*
 * Checks the column lookup on its own and the presenter together with a real pane, from the search
 * text to the highlight or snippet on screen. The presenter asks for fExpression at each
 * highlighting, so a test calls Search before it updates the item. Previews and snippets arrive
 * later than the call that starts them, so those tests process events until the result shows. The
 * choice of a preview is tested by calling DecidePreview directly with arguments made by hand.
 */
#include "ui/preview/PreviewPresenter.h"

#include <gtest/gtest.h>

#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "model/ResultObjectsTesting.h"
#include "query/Parser.h"
#include "query/QueryTesting.h"
#include "ui/preview/BuiltinPreviewHandlers.h"
#include "ui/preview/HighlightableTextEdit.h"
#include "ui/preview/PreviewRegistry.h"
#include "ui/preview/PreviewTesting.h"
#include "ui/preview/WebPreview.h"

namespace qel {
namespace {

using testing::ProcessEventsUntil;

constexpr TGUID kPresenterId = GuidLiteral("{6B88032C-325B-4212-8888-D554088CC407}");

TShellColumnId Column(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// The rows cover a fragment, upper case, the question mark entries, an empty extension and one
// found in no list. The empty one has the title first because it lands in the document list.
TEST(PreviewPresenterColumnsTest, KindsAreFoundBySubstringAndTheSecondForm) {
  const TShellColumnId title = TShellColumnId::FromString("System.Title");
  struct Case {
    const char* Extension;
    TShellColumnId First;
  };
  const Case cases[] = {
      {"mp3", TShellColumns::Media_Duration()},   {"mp", TShellColumns::Media_Duration()},  // a fragment of audio's
      {"MKV", TShellColumns::Media_Duration()},   {"png", TShellColumns::Image_Dimensions()},
      {"docx", title},                            {"xlsm", title},  // xls?
      {"", title},                                {"zz", TShellColumns::Keywords()},
  };
  for (const Case& c : cases) EXPECT_EQ(MetaDataColumnsForExtension(c.Extension).front(), c.First) << c.Extension;
  // Audio and video both begin with the duration, so the first column cannot tell them apart. The
  // count can: seven columns for audio, five for video.
  EXPECT_EQ(MetaDataColumnsForExtension("mkv").size(), 5U);
  EXPECT_EQ(MetaDataColumnsForExtension("zz").back(), Column(TViewType::vt_Description));
}

class PreviewPresenterTest : public ::testing::Test {
 protected:
  // The pane has to be shown, since a hidden one is not highlighted, and the mode has to be set,
  // since it starts as hlNone. At a width of 400 Update leaves the size alone.
  void SetUp() override {
    fPane.resize(400, 700);
    fPane.show();
    // The lambda reads fExpression when it is called, so a later Search takes effect without a new
    // presenter.
    fPresenter = New<TQelPreviewPresenter<IHierarchicalObject>>(fPane, nullptr, kPresenterId, [this] { return fExpression; });
    fPresenter->SetHighlightingMode(THighlight::hlDefault);
  }
  void TearDown() override { fPresenter->Dispose(); }
  void Search(const std::string& query) {
    TDSMExpressionParser parser{TGrammarSettings()};
    fExpression = parser.Parse(query);
  }
  // The item gets an empty root, so Update switches address support off for it. The extension is
  // stored without its dot, as the column lookup takes it: clip.mkv gives mkv, and a path with no
  // dot gives an empty text.
  std::shared_ptr<testing::TFakeBareResultObject> Item(const std::string& path,
                                                        THierarchicalObjectType type = THierarchicalObjectType::htFile) {
    auto item = New<testing::TFakeBareResultObject>(type, path, std::weak_ptr<IHierarchicalRoot>());
    item->SetText(Column(TViewType::vt_DisplayPath), path);
    const std::size_t dot = path.rfind('.');
    item->SetText(Column(TViewType::vt_Extension), dot == std::string::npos ? "" : path.substr(dot + 1));
    return item;
  }
  // Null until a text preview is in place, so a waiting test has to check the pointer before it
  // counts highlights.
  [[nodiscard]] THighlightableRichEdit* TextBox() const {
    const auto text = std::dynamic_pointer_cast<TTextPreviewHandler>(fPane.Preview().PreviewHandler());
    return text ? text->TextBox() : nullptr;
  }

  // Members are destroyed from the last to the first: the presenter goes while the pane still
  // lives, and the pane goes before the folder with the files it shows.
  testing::TScopedQueryOptions fOptions;
  testing::TTemporaryFolder fFolder;
  TDetailsPane fPane;
  TExpressionPtr fExpression;
  std::shared_ptr<TQelPreviewPresenter<IHierarchicalObject>> fPresenter;
};

TEST_F(PreviewPresenterTest, ContentTermsComeFromTheActiveContentTestsOfTheSearch) {
  Search("content:needle");
  ASSERT_EQ(GetFileContentFilterValue(fExpression).size(), 1U);
  EXPECT_EQ(GetFileContentFilterValue(fExpression).front().SearchPhrase, "needle");
  EXPECT_FALSE(GetFileContentFilterValue(fExpression).front().CaseSensitive);
  // The plain word report is no content test and yields no term; the other two keep the order in
  // which they were typed.
  Search("report content:zebra content:apple");
  const std::vector<TContentSearch> terms = GetFileContentFilterValue(fExpression);
  ASSERT_EQ(terms.size(), 2U);
  EXPECT_EQ(terms[0].SearchPhrase, "zebra");
  EXPECT_EQ(terms[1].SearchPhrase, "apple");
  EXPECT_TRUE(GetFileContentFilterValue(nullptr).empty());
}

TEST_F(PreviewPresenterTest, TheTermsAreHighlightedAndThePreviewScrollsToTheEarliestHit) {
  // The 20 dots put zebra at position 20. The text is then 25 long, so 475 more dots put apple at
  // 500. The filler lines contain neither word, which keeps the number of highlights at two, and
  // they give the preview something to scroll.
  std::string text = std::string(20, '.') + "zebra";
  text += std::string(500 - text.size(), '.') + "apple\n";
  for (int line = 0; line < 300; ++line) text += "filler line\n";
  const std::string path = fFolder.WriteFile("hits.txt", text);
  // apple is searched first but hits later.
  Search("content:apple content:zebra");
  fPresenter->Update(Item(path), TUpdateLevel::ualFull);
  // Highlighted once the text has arrived.
  ASSERT_TRUE(ProcessEventsUntil([&] { return TextBox() != nullptr && TextBox()->HighlightCount() == 2; }));
  // The smaller of 500 and 20, although apple is the first term.
  EXPECT_EQ(TextBox()->textCursor().position(), 20);
  EXPECT_EQ(fPane.MetaData().front(), Column(TViewType::vt_DisplayPathWithoutName));
  testing::SaveScreenshot(fPane, "PreviewPresenterHighlight");
}

// The item is given no search summary, so the snippet has to come from the file, which is read in
// the background. The length of 37 is made up of two control bytes and 35 characters of text.
TEST_F(PreviewPresenterTest, WithoutAHitInThePreviewASnippetAroundTheHitShows) {
  // Control bytes: no text preview, so the snippet box shows the hit.
  const std::string path = fFolder.WriteFile("data.txt", std::string("\x01\x02 binary start, then the needle here", 37));
  Search("content:needle");
  fPresenter->Update(Item(path), TUpdateLevel::ualFull);
  ASSERT_TRUE(ProcessEventsUntil([&] { return fPane.Snippet().isVisible(); }));
  EXPECT_NE(fPane.Snippet().toPlainText().indexOf(QStringLiteral("needle")), -1);
  EXPECT_EQ(fPane.Snippet().HighlightCount(), 1);
}

TEST_F(PreviewPresenterTest, CloudItemsAndRegisteredVideoClassesChooseTheirPreview) {
  testing::TClassesHive hive;
  hive.RegisterClass(preview_classes::Mkv);
  const std::string video = fFolder.WriteFile("clip.mkv", "not really a video");
  fPresenter->Update(Item(video), TUpdateLevel::ualFull);
  TQelFilePreviewLoadPreviewEventArgs videoArgs(video);
  // Makes sure the class registered above was found for the extension; otherwise the null GUID
  // expected below would prove nothing.
  EXPECT_EQ(videoArgs.PreviewHandlerGuid(), preview_classes::Mkv);
  fPresenter->DecidePreview(fPane.Preview(), videoArgs);
  EXPECT_TRUE(IsNullGuid(videoArgs.PreviewHandlerGuid()));
  EXPECT_TRUE(videoArgs.LoadThumbnail());

  // A SharePoint folder on a root that previews by address: no handler, the thumbnail.
  const auto folder = Item("https://tenant.sharepoint.com/sites/a/Shared", THierarchicalObjectType::htFolder);
  folder->SetText(Column(TViewType::vt_ProtocolPrefix), "sharepoint:");
  fPresenter->Update(folder, TUpdateLevel::ualFull);
  // Update has just switched this off because the item has no root, so it has to be set
  // afterwards.
  fPane.SetSupportsURLPreview(true);
  TQelFilePreviewLoadPreviewEventArgs folderArgs("https://tenant.sharepoint.com/sites/a/Shared");
  fPresenter->DecidePreview(fPane.Preview(), folderArgs);
  // Setting a null GUID counts as overriding the handler, unlike leaving it untouched as in the
  // last case of this test.
  EXPECT_TRUE(folderArgs.OverridePreviewHandler());
  EXPECT_TRUE(IsNullGuid(folderArgs.PreviewHandlerGuid()));
  EXPECT_TRUE(folderArgs.LoadThumbnail());
  EXPECT_EQ(folderArgs.CustomPreviewHandler(), nullptr);

  // A file there opens in the web preview; without address support nothing is shown.
  const auto file = Item("https://tenant.sharepoint.com/sites/a/Shared/plan.docx");
  file->SetText(Column(TViewType::vt_ProtocolPrefix), "sharepoint:");
  fPresenter->Update(file, TUpdateLevel::ualFull);
  fPane.SetSupportsURLPreview(true);
  TQelFilePreviewLoadPreviewEventArgs fileArgs("https://tenant.sharepoint.com/sites/a/Shared/plan.docx");
  fPresenter->DecidePreview(fPane.Preview(), fileArgs);
  EXPECT_NE(std::dynamic_pointer_cast<TEdgePreviewHandler>(fileArgs.CustomPreviewHandler()), nullptr);
  // The same item and address with the support withdrawn: now the thumbnail is refused as well,
  // and a caption says why nothing shows.
  fPane.SetSupportsURLPreview(false);
  TQelFilePreviewLoadPreviewEventArgs offArgs("https://tenant.sharepoint.com/sites/a/Shared/plan.docx");
  fPresenter->DecidePreview(fPane.Preview(), offArgs);
  EXPECT_FALSE(offArgs.LoadThumbnail());
  EXPECT_EQ(fPane.Preview().Caption().toStdString(), "This file can't be previewed.");
  // "http" is no secure address: the handler stays.
  TQelFilePreviewLoadPreviewEventArgs plainArgs("http://tenant.sharepoint.com/plan.docx");
  // The current item still has the sharepoint prefix, so it is the scheme of the path alone that
  // keeps the cloud case from applying.
  fPresenter->DecidePreview(fPane.Preview(), plainArgs);
  EXPECT_FALSE(plainArgs.OverridePreviewHandler());
}

}  // namespace
}  // namespace qel
