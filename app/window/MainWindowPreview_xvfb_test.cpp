// The preview pane beside the result list of the real window, on an X
// server where focus and window activation are real: a name editor opened
// on a row stays open while the pane loads the row's preview, and Escape
// in it cancels the rename.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/window/MainWindow.h"
#include "core/threading/QuietEnvironment.h"
#include "enumerators/RootOperationsTesting.h"
#include "model/PresenterIDs.h"
#include "model/search/SearchContainer.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/preview/FilePreview.h"
#include "ui/searchbox/SearchBoxTesting.h"
#include "ui/searchbox/SearchBoxWindowTesting.h"
#include "ui/views/VirtualTreeView.h"

// Qt after the engine: its "slots" macro would rename engine identifiers.
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

namespace qel {
namespace {

using namespace std::chrono_literals;

class MainWindowPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fSetting.Registry.IsReady());
    testing::RegisterSearchBoxEngineServices();
    fForm = std::make_unique<TMainForm>(fEngine, fSetting.Options);
    fForm->SetPreserveFormSettings(false);
    fForm->resize(1200, 700);
    fForm->show();
    fForm->activateWindow();
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return fForm->isActiveWindow(); }, 3s));
    fRoot->SetState(RootStateBit(rsAccessible));
    fList = TSearchContainer::Instance()->GetSearchCollection()->GetItem(presenter_ids::Results);
  }
  void TearDown() override {
    if (fForm) fForm->Dispose();
    fForm.reset();
    if (fList) fList->Clear();
  }

  TVirtualStringTreeEx& Tree() const { return fForm->SearchResultList(); }
  TQelFilePreview& Preview() const {
    auto* const preview =
        dynamic_cast<TQelFilePreview*>(fForm->PreviewPane().findChild<QWidget*>(QStringLiteral("QelFilePreview")));
    EXPECT_NE(preview, nullptr);
    return *preview;
  }

  // The files as rows of the list, none selected.
  void ShowRows(const std::vector<std::string>& pNames) {
    std::vector<std::shared_ptr<IHierarchicalObject>> items;
    for (const std::string& name : pNames) {
      const auto item = fRoot->AddItem(THierarchicalObjectType::htFile, fFolder / name);
      item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Name), name);
      item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPath), item->GetFullPath());
      item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPathWithoutName), fFolder.Path());
      items.push_back(item);
    }
    fList->AddRange(items);
    ASSERT_TRUE(testing::ProcessEventsUntil(
        [&] { return Tree().RootNodeCount() == static_cast<unsigned>(pNames.size()); }, 5s));
  }
  // Selects the row of the name, makes it the focused one, gives the list the focus.
  void Select(const std::string& pName) {
    const std::string wanted = fFolder / pName;
    Tree().ClearSelection();
    for (PVirtualNode node = Tree().GetFirst(); node != nullptr; node = Tree().GetNext(node))
      if (const auto object = Supports<IHierarchicalObject>(node->Data); object && object->GetFullPath() == wanted) {
        Tree().SetFocusedNode(node);
        Tree().SetSelected(node, true);
      }
    ASSERT_EQ(Tree().SelectedCount(), 1);
    Tree().setFocus();
  }
  void Key(QWidget& pTarget, const Qt::Key pKey) {
    QKeyEvent press(QEvent::KeyPress, pKey, Qt::NoModifier);
    QCoreApplication::sendEvent(&pTarget, &press);
    QKeyEvent release(QEvent::KeyRelease, pKey, Qt::NoModifier);
    QCoreApplication::sendEvent(&pTarget, &release);
  }
  // The list's name editor, when it is open and has the focus.
  QLineEdit* FocusedEditor() const {
    auto* const editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return Tree().IsEditing() && editor != nullptr && Tree().isAncestorOf(editor) ? editor : nullptr;
  }

  testing::TSearchBoxTestSetting fSetting;
  const testing::TTemporaryFolder fFolder;
  const testing::TQuietScopedEnvironment fHome{"HOME", fFolder.Path()};
  const std::shared_ptr<testing::TRecordingSearchEngine> fEngine = New<testing::TRecordingSearchEngine>();
  const std::shared_ptr<testing::TOperationsTestRoot> fRoot =
      testing::TOperationsTestRoot::Create(fFolder.Path(), "file:");
  std::unique_ptr<TMainForm> fForm;
  PResultList fList;
};

// A text, a picture and a PDF file (the PDF view and the picture are
// widgets of their own that the pane puts in): F2 right after the
// selection, before the pane has shown the row's preview (it loads in the
// background), and F2 on a row whose preview is shown. The editor keeps the
// focus and its text until the user ends it.
TEST_F(MainWindowPreviewTest, TheNameEditorStaysOpenWhileThePaneLoadsThePreview) {
  ASSERT_FALSE(fForm->PreviewPane().isHidden()) << "the pane is shown at start";
  std::string text;
  for (int line = 1; line <= 5000; ++line) text += "line " + std::to_string(line) + " of the text\n";
  (void)fFolder.WriteFile("text.txt", text);
  QImage picture(300, 200, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(fFolder / "picture.png")));
  {
    QPdfWriter pdf(QString::fromStdString(fFolder / "document.pdf"));
    QPainter painter(&pdf);
    painter.drawText(QPointF(100, 100), QStringLiteral("a phrase in the document"));
  }
  ShowRows({"text.txt", "picture.png", "document.pdf"});

  struct TCase {
    const char* Name;
    bool WaitForPreview;
  };
  for (const TCase& test : {TCase{"text.txt", false}, TCase{"picture.png", false}, TCase{"document.pdf", false},
                            TCase{"text.txt", true}, TCase{"picture.png", true}, TCase{"document.pdf", true}}) {
    SCOPED_TRACE(std::string(test.Name) + (test.WaitForPreview ? " after its preview" : " while it loads"));
    // Away first, so that the row's preview loads anew.
    Select(test.Name == std::string("text.txt") ? "picture.png" : "text.txt");
    (void)testing::ProcessEventsUntil([] { return false; }, 300ms);
    Select(test.Name);
    const auto shown = [this] { return Preview().Status() != TQelFilePreviewStatus::previewStatus_Empty; };
    if (test.WaitForPreview) ASSERT_TRUE(testing::ProcessEventsUntil(shown, 5s));
    Key(Tree(), Qt::Key_F2);
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return FocusedEditor() != nullptr; }, 3s))
        << "F2 opened no editor; editing " << Tree().IsEditing() << ", the focus on "
        << (QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    QLineEdit* const editor = FocusedEditor();
    const QString name = editor->text();
    // The pane has its preview, and what came with it has passed.
    EXPECT_TRUE(testing::ProcessEventsUntil(shown, 5s));
    (void)testing::ProcessEventsUntil([] { return false; }, 1500ms);
    EXPECT_TRUE(Tree().IsEditing()) << "the editor closed while the pane loaded";
    EXPECT_EQ(FocusedEditor(), editor) << "the editor lost the focus to "
                                       << (QApplication::focusWidget() != nullptr
                                               ? QApplication::focusWidget()->metaObject()->className()
                                               : "nothing");
    if (FocusedEditor() == editor) EXPECT_EQ(editor->text(), name);
    if (!test.WaitForPreview)
      testing::SaveScreenshot(*fForm, QStringLiteral("MainWindowPreviewRename-") + QString::fromUtf8(test.Name));
    if (QApplication::focusWidget() != nullptr && Tree().IsEditing()) Key(*QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(testing::ProcessEventsUntil([this] { return !Tree().IsEditing(); }, 2s));
  }
}

// Escape in the name editor cancels: the typed name is not given to the
// file, and the editor closes.
TEST_F(MainWindowPreviewTest, EscapeInTheNameEditorCancelsTheRename) {
  (void)fFolder.WriteFile("kept.txt", "kept");
  ShowRows({"kept.txt"});
  Select("kept.txt");
  Key(Tree(), Qt::Key_F2);
  ASSERT_TRUE(testing::ProcessEventsUntil([this] { return FocusedEditor() != nullptr; }, 3s)) << "F2 opened no editor";
  FocusedEditor()->setText(QStringLiteral("typed.txt"));
  Key(*FocusedEditor(), Qt::Key_Escape);
  ASSERT_TRUE(testing::ProcessEventsUntil([this] { return !Tree().IsEditing(); }, 2s)) << "Escape left the editor open";
  (void)testing::ProcessEventsUntil([] { return false; }, 500ms);
  EXPECT_TRUE(std::filesystem::exists(fFolder / "kept.txt"));
  EXPECT_FALSE(std::filesystem::exists(fFolder / "typed.txt")) << "Escape renamed the file";
}

}  // namespace
}  // namespace qel
