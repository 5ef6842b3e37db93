// A file renamed in place, from the list's editor to the disk: the list,
// its editor and the common handlers over a real folder, renamed by the
// file-system operations.

#include <dirent.h>
#include <gtest/gtest.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "enumerators/FileSystemRootOperations.h"
#include "enumerators/RootOperationsTesting.h"
#include "options/locator/ServiceLocator.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/views/TreeCommonEvents.h"
#include "ui/views/VirtualTreeView.h"

namespace qel {
namespace {

using testing::TOperationsTestRoot;

// The names in a folder, bytes as they are on disk, sorted.
std::vector<std::string> InPlaceRenameFolderNames(const std::string& pFolder) {
  std::vector<std::string> names;
  DIR* const folder = ::opendir(pFolder.c_str());
  // A folder that cannot be opened gives an empty list, so the comparison at the end of the test
  // fails instead of reading from a null handle.
  if (folder == nullptr) return names;
  while (const dirent* const entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    // The two entries that stand for the folder itself and its parent are left out, so what
    // remains are the names the test can compare.
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(folder);
  // readdir promises no order, so the names are sorted to give the same result on every file
  // system.
  std::ranges::sort(names);
  return names;
}

// Sends one key stroke straight to the widget. sendEvent returns after the handlers have run, so
// the next key meets the state this one left behind. A line edit inserts pText, not the key code.
void InPlaceRenameKey(QWidget& pWidget, int pKey, const QString& pText = {}) {
  QKeyEvent press(QEvent::KeyPress, pKey, Qt::NoModifier, pText);
  QApplication::sendEvent(&pWidget, &press);
  QKeyEvent release(QEvent::KeyRelease, pKey, Qt::NoModifier, pText);
  QApplication::sendEvent(&pWidget, &release);
}

// Stands in for the owner of the list: it reports one selected item and accepts every command.
class TInPlaceRenameTarget final : public TInterfacedObject, public virtual IUICommandInvokable {
 public:
  bool InvokeCommandOnSelected(const TShellCommand&) override { return true; }
  int GetSelCount() override { return 1; }
  std::string ShowContextMenu(TPoint) override { return {}; }
};

TEST(InPlaceRename, ANameThatIsNotUtf8GetsItsNewExtensionAndKeepsItsBytes) {
  RegisterFileSystemRootOperations();
  TQelGlobalContainer::Build();
  const qel::testing::TTemporaryFolder folder;
  // The bytes FF and FE occur nowhere in valid UTF-8. The space after them also ends the hex
  // escape, which would otherwise take in any hex digit that follows.
  const std::string name = "lossy\xFF\xFE name.txt";
  folder.WriteFile(name, "content");
  const auto root = TOperationsTestRoot::Create(folder.Path(), "file:");
  root->SetState(RootStateBit(rsAccessible));
  const testing::TScopedOperationsScanRoots scanRoots{{root}};
  const auto item = root->AddItem(THierarchicalObjectType::htFile, folder / name);

  TVirtualStringTreeEx tree;
  tree.resize(400, 200);
  tree.Header().AddColumn();
  tree.Header().SetWidth(0, 300);
  tree.Events().OnGetText = [](PVirtualNode pNode, int, TVTExportType, std::string& pText) {
    const std::string path = Supports<IHierarchicalObject>(pNode->Data)->GetFullPath();
    pText = path.substr(path.rfind('/') + 1);
  };
  // Declared before the events object, which is given only a raw pointer to it, so the target is
  // destroyed after its user.
  const auto target = New<TInPlaceRenameTarget>();
  TVTCommonEvents<IMetaDataFormatter> events(tree, target.get(), nullptr);
  const PVirtualNode row = tree.AddChild(item);
  tree.SetSelected(row, true);
  tree.show();
  QApplication::processEvents();

  // F2, as the user presses it: the root is asked first, then the editor opens.
  InPlaceRenameKey(tree, Qt::Key_F2);
  ASSERT_TRUE(qel::testing::ProcessEventsUntil([&] { return tree.IsEditing(); }));
  auto* const editor = tree.findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // "lossy" is 5 characters, the two stray bytes count as one each and " name" is 5, which makes
  // 12.
  EXPECT_EQ(editor->selectionLength(), 12) << "the name without its extension";
  // Drops the selection and puts the cursor at the end. With the name still selected, the first
  // Backspace would delete all of it rather than the last letter of ".txt".
  editor->end(false);
  for (int i = 0; i < 4; ++i) InPlaceRenameKey(*editor, Qt::Key_Backspace);
  // The key code is the same for all four strokes, since the text alone decides what is typed.
  for (const char* typed : {".", "d", "a", "t"}) InPlaceRenameKey(*editor, Qt::Key_A, typed);
  InPlaceRenameKey(*editor, Qt::Key_Return);
  ASSERT_TRUE(qel::testing::ProcessEventsUntil([&] { return !tree.IsEditing(); }));

  // The whole folder is compared, so a leftover under the old name or a second file would fail the
  // test as well.
  EXPECT_EQ(InPlaceRenameFolderNames(folder.Path()), std::vector<std::string>{"lossy\xFF\xFE name.dat"});
  EXPECT_EQ(item->SetName, "lossy\xFF\xFE name.dat") << "the row shows the new name";
}

}  // namespace
}  // namespace qel
