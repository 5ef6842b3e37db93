#include "app/window/ResultCommands.h"

#include <gtest/gtest.h>

#include <QtCore/QObject>
#include <QtGui/QAction>

#include "ui/kit/ActionUpdate.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// The commands on results wait for their handlers: all there with their
// texts and keys, none runnable, and the update leaves them so.
TEST(ResultCommandsTest, AllPresentWithTheirKeysAndDisabled) {
  QObject owner;
  CreateResultCommands(owner);
  struct TCase {
    const char* Name;
    const char* Caption;
    QKeySequence Key;
  };
  const TCase cases[] = {
      {"OpenAction", "&Open", {}},
      {"OpenInExplorerAction", "Open file loc&ation", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"OpenPropertiesAction", "Propert&ies", QKeySequence(Qt::ALT | Qt::Key_Return)},
      {"CopyPathToClipboardAction", "Copy &path", QKeySequence(Qt::CTRL | Qt::Key_G)},
      {"CopyFolderPathToClipboardAction", "Copy &folder path", QKeySequence(Qt::CTRL | Qt::Key_F)},
      {"CopySearchResultsToClipBoard", "&Copy list", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)},
      {"DeleteAction", "&Delete", QKeySequence(Qt::CTRL | Qt::Key_D)},
      {"RenameAction", "Rena&me", QKeySequence(Qt::Key_F2)},
      {"ExportAction", "&Export", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"PrintSearchResults", "&Print list", QKeySequence(Qt::CTRL | Qt::Key_P)},
      {"MoveCheckedAction", "File operation&s", {}},
      {"ExportAsPdfAction", "&PDF file", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto* action = owner.findChild<QAction*>(c.Name);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text().toStdString(), c.Caption);
    EXPECT_EQ(action->shortcut(), c.Key);
    EXPECT_FALSE(action->toolTip().isEmpty());
  }
  RunActionUpdates(owner);
  const auto actions = owner.findChildren<QAction*>();
  EXPECT_EQ(actions.size(), 23);
  for (const QAction* action : actions) EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
}

}  // namespace
}  // namespace qel
