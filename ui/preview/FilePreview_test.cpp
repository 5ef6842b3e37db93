/*
 * Checks the lookup of preview classes in the registry, the arguments built from its result, and a
 * real preview control loading real files. Registry tests write their keys through a TClassesHive
 * first and then query by extension. Control tests share a fixture, set a path or stream and pump
 * events until a report or caption arrives, because handlers that read files finish later. Only
 * after that wait do they look at status, caption or text box, so a new test has to keep the
 * order: keys and services, owner settings, item, wait, expectations.
 */
#include "ui/preview/FilePreview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <QtGui/QImage>

#include "core/registry/Registry.h"
#include "options/locator/ServiceLocator.h"
#include "options/locator/ServiceLocatorTesting.h"
#include "platform/RegistryTesting.h"
#include "ui/preview/BuiltinPreviewHandlers.h"
#include "ui/preview/HighlightableTextEdit.h"
#include "ui/preview/PreviewRegistry.h"
#include "ui/preview/PreviewTesting.h"
#include "ui/preview/ShellPreviewHandlerHost.h"

namespace qel {
namespace {

using testing::ProcessEventsUntil;
using testing::TLoadedReports;
using testing::TClassesHive;
using testing::TTemporaryFolder;

// Ties three places together: the ".fail" key in the hive, the service name under which the
// failing handler is registered, and the name removed when the test ends.
constexpr TGUID kFailingClass = GuidLiteral("{0D6C1F59-6F6E-4B3E-9A41-1B2C3D4E5F60}");

// Each extension isolates one step of the search by filling the step under test and, where two
// keys compete, giving them different classes. A wrong order then shows up as a wrong letter
// rather than as a missing result.
TEST(PreviewRegistryTest, ClassesAreFoundInTheKeysOrder) {
  using preview_classes::kPreviewHandlerInterface;
  TClassesHive hive;
  const TGUID a = GuidLiteral("{AAAAAAAA-0000-0000-0000-000000000001}");
  const TGUID b = GuidLiteral("{BBBBBBBB-0000-0000-0000-000000000002}");
  const TGUID c = GuidLiteral("{CCCCCCCC-0000-0000-0000-000000000003}");
  const TGUID d = GuidLiteral("{DDDDDDDD-0000-0000-0000-000000000004}");
  const TGUID e = GuidLiteral("{EEEEEEEE-0000-0000-0000-000000000005}");
  // The program identifier's own key wins over the extension's.
  hive.Write(".one", "", "one.file");
  hive.Shellex("one.file", kPreviewHandlerInterface, a);
  hive.Shellex(".one", kPreviewHandlerInterface, b);
  // Without program identifier: the extension, then its system association.
  hive.Shellex(".two", kPreviewHandlerInterface, b);
  // Both places are filled for ".two", so the expected b shows that the extension's own key is
  // asked before the system association; ".three" has only the association and yields c.
  hive.Shellex("SystemFileAssociations\\.two", kPreviewHandlerInterface, c);
  hive.Shellex("SystemFileAssociations\\.three", kPreviewHandlerInterface, c);
  // The perceived type's association.
  hive.Write(".four", "PerceivedType", "text");
  hive.Shellex("SystemFileAssociations\\text", kPreviewHandlerInterface, d);
  // A "VLC…" identifier falls back to its backup identifier last.
  hive.Write(".mp4", "", "VLC.mp4");
  hive.Write(".mp4", "VLC.backup", "WMP.mp4");
  // The class hangs on the backup identifier alone. The search for ".mp4" finds none under
  // "VLC.mp4", goes on to "WMP.mp4" and returns e.
  hive.Shellex("WMP.mp4", kPreviewHandlerInterface, e);
  // A value that is no GUID.
  hive.Write(".bad\\shellex\\" + std::string(kPreviewHandlerInterface), "", "not a guid");
  struct Case {
    const char* Extension;
    TGUID Expected;
  };
  // The empty braces stand for the null class. It is expected both for ".bad", whose value can't
  // be parsed, and for ".none", which has no keys at all.
  const Case cases[] = {{".one", a}, {".two", b}, {".three", c}, {".four", d}, {".mp4", e}, {".bad", {}}, {".none", {}}};
  for (const Case& item : cases)
    EXPECT_EQ(GetRegisteredShellExtension(item.Extension, kPreviewHandlerInterface), item.Expected) << item.Extension;
  // The interface is part of the key: ".one" has preview handlers but no thumbnail provider, so
  // the same extension gives the null class here.
  EXPECT_TRUE(IsNullGuid(GetRegisteredShellExtension(".one", preview_classes::kThumbnailProviderInterface)));
}

// The classes are registered step by step, because the arguments read the registry when they are
// constructed. Each expectation therefore builds a new object to see the state at that point.
TEST(PreviewRegistryTest, LoadArgumentsReplaceSvgMkvAndTheOlderPictureClassOnlyWhenRegistered) {
  using namespace preview_classes;
  TClassesHive hive;
  EXPECT_TRUE(IsNullGuid(TQelFilePreviewLoadPreviewEventArgs("/x/a.mkv").PreviewHandlerGuid()));
  hive.RegisterClass(Mkv);
  hive.RegisterClass(SvgOld);
  // The upper-case extension shows that the match ignores case.
  EXPECT_EQ(TQelFilePreviewLoadPreviewEventArgs("/x/a.MKV").PreviewHandlerGuid(), Mkv);
  EXPECT_EQ(TQelFilePreviewLoadPreviewEventArgs("/x/a.svg").PreviewHandlerGuid(), SvgOld);
  hive.RegisterClass(SvgNew);
  // With both classes registered the newer one wins; the line before the registration still got
  // the older one.
  EXPECT_EQ(TQelFilePreviewLoadPreviewEventArgs("/x/a.svg").PreviewHandlerGuid(), SvgNew);
  hive.Shellex(".svgz", kPreviewHandlerInterface, SvgOld);
  const TQelFilePreviewLoadPreviewEventArgs args("/x/a.svgz");
  // The extension's key names the older class, yet the arguments carry the newer one. This
  // replacement happens in the constructor and doesn't count as an override by the owner.
  EXPECT_EQ(args.PreviewHandlerGuid(), SvgNew);
  EXPECT_FALSE(args.OverridePreviewHandler());
}

// A handler whose initialisation always fails.
class TFailingPreviewHandler final : public TInterfacedObject,
                                     public virtual IShellPreviewHandler,
                                     public virtual IInitializeWithFile {
 public:
  // The other steps all succeed, so a failed load can only stem from Initialize.
  HRESULT SetWindow(QWidget&, const QRect&) override { return S_OK; }
  HRESULT SetRect(const QRect&) override { return S_OK; }
  HRESULT DoPreview() override { return S_OK; }
  HRESULT Unload() override { return S_OK; }
  HRESULT Initialize(const std::string&, std::uint32_t) override { return E_FAIL; }
};

// Gives every test its own folder and visible control. The folder is declared before the control,
// so the control is destroyed first, while its files still exist.
class FilePreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The highlighting test depends on this size: its dense text has to fit into the view and its
    // sparse text has to run far past the bottom.
    fPreview.resize(400, 300);
    fPreview.show();
  }
  // A picture file made by Qt.
  std::string WritePng(const std::string& name) const {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    const std::string path = fFolder / name;
    picture.save(QString::fromStdString(path), "PNG");
    return path;
  }
  // Null while another kind of handler is current. The box belongs to the handler, so ask again
  // after each load instead of keeping the pointer.
  [[nodiscard]] THighlightableRichEdit* TextBox() const {
    const auto text = std::dynamic_pointer_cast<TTextPreviewHandler>(fPreview.PreviewHandler());
    return text ? text->TextBox() : nullptr;
  }

  TTemporaryFolder fFolder;
  TQelFilePreview fPreview;
};

TEST_F(FilePreviewTest, TheFallbackShowsTextPictureFolderMessageAndFailure) {
  TClassesHive hive;
  TLoadedReports reports(fPreview);
  EXPECT_EQ(fPreview.Caption().toStdString(), "Select a file to preview.");

  fPreview.SetPath(fFolder.WriteFile("notes.txt", "first line\nsecond line\n"));
  ASSERT_TRUE(reports.WaitFor(1));
  EXPECT_TRUE(reports.Last.Success);
  EXPECT_EQ(fPreview.Status(), TQelFilePreviewStatus::previewStatus_PreviewShown);
  ASSERT_NE(TextBox(), nullptr);
  EXPECT_EQ(TextBox()->toPlainText().toStdString(), "first line\nsecond line\n");
  testing::SaveScreenshot(fPreview, "FilePreviewText");

  // PNG bytes hold control bytes: the text handler gives up, the thumbnail shows.
  fPreview.SetPath(WritePng("red.png"));
  // The path is checked along with the count, so that a report about the previous item can't end
  // the wait.
  ASSERT_TRUE(ProcessEventsUntil([&] { return reports.Count >= 2 && reports.Last.Path.ends_with("red.png"); }));
  EXPECT_TRUE(reports.Last.Success);
  EXPECT_EQ(fPreview.Status(), TQelFilePreviewStatus::previewStatus_ThumbnailShown);
  testing::SaveScreenshot(fPreview, "FilePreviewThumbnail");

  std::filesystem::create_directory(fFolder / "folder");
  fPreview.SetPath(fFolder / "folder");
  // No events are pumped here: a folder gets its status and message within SetPath itself.
  EXPECT_EQ(fPreview.Status(), TQelFilePreviewStatus::previewStatus_Empty);
  EXPECT_EQ(fPreview.Caption().toStdString(), "No preview available.");

  // A registered handler that fails: "not possible", and the thumbnail instead.
  hive.Shellex(".fail", preview_classes::kPreviewHandlerInterface, kFailingClass);
  TQelGlobalContainer::RegisterType<IShellPreviewHandler, TFailingPreviewHandler>(GUIDToString(kFailingClass));
  TQelGlobalContainer::Build();
  // The container is shared by the whole process, so the registration is taken back at the end of
  // the scope, even when an assertion leaves the test early.
  const testing::TScopedServiceRemoval removal(
      TQelGlobalContainer::ServiceName<IShellPreviewHandler>(GUIDToString(kFailingClass)));
  // Control bytes: the text fallback refuses it as well.
  fPreview.SetPath(fFolder.WriteFile("broken.fail", std::string("\x01\x02", 2)));
  ASSERT_TRUE(ProcessEventsUntil([&] { return reports.Last.Path.ends_with("broken.fail"); }));
  // The status tells which step the fallback ended in, not that a picture was drawn; the report
  // below says that loading failed.
  EXPECT_EQ(fPreview.Status(), TQelFilePreviewStatus::previewStatus_ThumbnailShown);
  // No picture of such a file: the message stays.
  EXPECT_FALSE(reports.Last.Success);
  EXPECT_EQ(fPreview.Caption().toStdString(), "This file can't be previewed.");
}

TEST_F(FilePreviewTest, AFailingHandlerWithoutThumbnailLeavesTheNotPossibleMessage) {
  TClassesHive hive;
  hive.Shellex(".fail", preview_classes::kPreviewHandlerInterface, kFailingClass);
  TQelGlobalContainer::RegisterType<IShellPreviewHandler, TFailingPreviewHandler>(GUIDToString(kFailingClass));
  TQelGlobalContainer::Build();
  const testing::TScopedServiceRemoval removal(
      TQelGlobalContainer::ServiceName<IShellPreviewHandler>(GUIDToString(kFailingClass)));
  // Switching the thumbnail off removes the last step of the fallback, so the status ends as empty
  // instead of ThumbnailShown as in the test before.
  fPreview.OnLoadPreview = [](TQelFilePreview&, TQelFilePreviewLoadPreviewEventArgs& args) {
    args.SetLoadThumbnail(false);
    args.SetPreviewHandlerGuid(kFailingClass);
  };
  // Control bytes, so the text fallback refuses it too.
  fPreview.SetPath(fFolder.WriteFile("broken.fail", std::string("\x01\x02", 2)));
  ASSERT_TRUE(ProcessEventsUntil([&] { return fPreview.Caption().toStdString() == "This file can't be previewed."; }));
  EXPECT_EQ(fPreview.Status(), TQelFilePreviewStatus::previewStatus_Empty);
}

TEST_F(FilePreviewTest, TheSamePathAgainLoadsOnceAndAnUnreadableTextReportsTheEncodingError) {
  TLoadedReports reports(fPreview);
  const std::string path = fFolder.WriteFile("same.txt", "text");
  fPreview.SetPath(path);
  ASSERT_TRUE(reports.WaitFor(1));
  const auto handler = fPreview.PreviewHandler();
  fPreview.SetPath(path + "/");
  // The condition is never true, so this simply runs the event loop for 200 ms, long enough for an
  // unwanted second load to report. Its false result is expected and ignored.
  ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(reports.Count, 1);
  EXPECT_EQ(fPreview.PreviewHandler(), handler);

  // One lead and three continuations make it UTF-8, which it is not.
  fPreview.SetPath(fFolder.WriteFile("broken.txt", "\xc3\xa4 \xa4\x80 end"));
  // The bytes C3 A4 form a valid character, but the A4 80 after the blank has no lead byte, so
  // decoding fails there. Waiting for the message itself skips other reports.
  ASSERT_TRUE(ProcessEventsUntil([&] { return reports.Last.ErrorMessage == kEncodingErrorMessage; }));
  EXPECT_FALSE(reports.Last.Success);
}

TEST_F(FilePreviewTest, TheBuiltInTextHandlerReplacesTheSystemsWhenAsked) {
  TClassesHive hive;
  hive.Shellex(".txt", preview_classes::kPreviewHandlerInterface, preview_classes::TextOld);
  // Has to come before SetPath, since the handler is chosen during the load. The text box found
  // below proves the built-in handler was taken despite the registered class.
  fPreview.SetUseSystemTextPreviewHandler(false);
  TLoadedReports reports(fPreview);
  fPreview.SetPath(fFolder.WriteFile("a.txt", "built in"));
  ASSERT_TRUE(reports.WaitFor(1));
  ASSERT_NE(TextBox(), nullptr);
  EXPECT_EQ(TextBox()->toPlainText(), QStringLiteral("built in"));
}

TEST_F(FilePreviewTest, StreamsGoToTemporaryFilesThatGoWithTheNextItem) {
  TLoadedReports reports(fPreview);
  std::istringstream first("first stream");
  fPreview.LoadFromStream(first, ".txt");
  ASSERT_TRUE(reports.WaitFor(1));
  // Copied now, because Path() names the second file once the next stream is loaded.
  const std::string firstPath = fPreview.Path();
  EXPECT_TRUE(std::filesystem::exists(firstPath));
  EXPECT_EQ(TextBox()->toPlainText(), QStringLiteral("first stream"));
  std::istringstream second("second stream");
  fPreview.LoadFromStream(second, ".txt");
  ASSERT_TRUE(reports.WaitFor(2));
  EXPECT_FALSE(std::filesystem::exists(firstPath));
  EXPECT_TRUE(std::filesystem::exists(fPreview.Path()));
  fPreview.SetPath({});
  EXPECT_EQ(fPreview.Status(), TQelFilePreviewStatus::previewStatus_Empty);
}

TEST_F(FilePreviewTest, HighlightingColoursEveryVisibleHitAndAtLeastTheFirstFiftyOne) {
  TLoadedReports reports(fPreview);
  // 200 hits on one screen, then 200 hits of which only the first lines show.
  fPreview.SetPath(fFolder.WriteFile("dense.txt", [] {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "x ";
    return text;
  }()));
  ASSERT_TRUE(reports.WaitFor(1));
  const TSelectionOptions options;
  EXPECT_EQ(fPreview.SelectString("x", options), 0);
  // All 200 hits are in view, so the limit of 50 cuts nothing off.
  EXPECT_EQ(TextBox()->HighlightCount(), 200);
  fPreview.UnselectAll();
  EXPECT_EQ(TextBox()->HighlightCount(), 0);

  fPreview.SetPath(fFolder.WriteFile("sparse.txt", [] {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line x\n\n\n\n";
    return text;
  }()));
  ASSERT_TRUE(reports.WaitFor(2));
  // In "line x" the x stands at position 5, the start of the first hit.
  EXPECT_EQ(fPreview.SelectString("x", options), 5);
  // Each hit takes four lines, so the view ends long before the 51st. Indexes 0 to 50 are coloured
  // regardless, which makes 51.
  EXPECT_EQ(TextBox()->HighlightCount(), 51);
  EXPECT_EQ(fPreview.SelectString("nothing", options), -1);
}

TEST_F(FilePreviewTest, TheLoadingSignRestoresTheCaptionOnce) {
  // An empty caption has to come back as empty, and not be taken for a caption that was never
  // saved.
  fPreview.SetCaption({});
  fPreview.ShowAsLoading(true);
  EXPECT_EQ(fPreview.Caption(), QString::fromUtf8("\u231B"));
  fPreview.ShowAsLoading(false);
  EXPECT_EQ(fPreview.Caption(), QString());
  fPreview.SetCaption(QStringLiteral("before"));
  fPreview.ShowAsLoading(true);
  fPreview.ShowAsLoading(false);
  fPreview.SetCaption(QStringLiteral("after"));
  // Switching off a second time must not bring "before" back: the saved caption is used up by the
  // first call.
  fPreview.ShowAsLoading(false);
  EXPECT_EQ(fPreview.Caption(), QStringLiteral("after"));
}

}  // namespace
}  // namespace qel
