/*
 * Drives the folder combo as a user would and checks the order, look-up and text of its entries.
 * The sort order is tested on bare TQelComboItem objects with a made-up set of volume roots. The
 * rest goes through TTestFolderCombo, which supplies the two abstract methods and records each
 * opened path, while ComboKey sends it key presses. Within a test the steps build on each other,
 * so their order matters.
 */
#include "shell/controls/FolderCombo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include "shell/QelItemIdList.h"

namespace qel {
namespace {

TEST(FolderCombo, VolumeRootsComeFirstAfterPersistentEntriesAndCaseDoesNotCount) {
  const std::set<std::string> roots{"/", "/home", "/Media"};
  const auto isRoot = [&](std::string_view path) { return roots.contains(std::string(path)); };
  std::vector<std::unique_ptr<TQelComboItem>> items;
  for (const char* path : {"/data/x", "/Media", "/home/user", "/home", "/", "/Apps", "/zzz"}) {
    // A null item list makes Path() fall back to the caption set next.
    items.push_back(std::make_unique<TQelComboItem>(nullptr));
    items.back()->SetCaption(path);
  }
  // By name /zzz would sort last, so its first place comes from Persistent alone.
  items.back()->Persistent = true;
  std::sort(items.begin(), items.end(), [&](const auto& left, const auto& right) { return left->CompareTo(*right, isRoot) < 0; });
  std::vector<std::string> order;
  for (const auto& item : items) order.push_back(item->Path());
  // Among the roots /home comes before /Media because case is ignored; by character code the
  // capital M would come first.
  EXPECT_EQ(order, (std::vector<std::string>{"/zzz", "/", "/home", "/Media", "/Apps", "/data/x", "/home/user"}));
  EXPECT_TRUE(IsVolumeRootPath("/"));
  EXPECT_FALSE(IsVolumeRootPath("/no/such/mount/point"));
}

class TTestFolderCombo final : public TQelCustomFolderCombo {
 public:
  using TQelCustomFolderCombo::TQelCustomFolderCombo;
  std::vector<std::string> Opened;

 protected:
  std::string GetPath() const override { return currentText().toStdString(); }
  void OpenPath(const std::string& path) override { Opened.push_back(path); }
};

void ComboKey(QWidget& target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(&target, &press);
}

TEST(FolderCombo, FindsEntriesByPathAndEscapeBringsBackTheLastChoice) {
  TTestFolderCombo combo;
  combo.show();
  (void)combo.Add(TQelItemIdList::CreateSimpleIdList("/tmp/b"));
  (void)combo.Add(TQelItemIdList::CreateSimpleIdList("/tmp/a"));
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(0), "/tmp/a") << "sorted by path";
  EXPECT_EQ(combo.IndexOfPath("/tmp/a/"), 0);
  EXPECT_EQ(combo.IndexOfPath("/tmp/c"), -1);

  combo.setCurrentIndex(1);
  // setCurrentIndex does not emit activated, the signal of a user's choice, so the test emits it
  // to make entry 1 the last selected one.
  emit combo.activated(1);
  EXPECT_FALSE(combo.Cancelled());
  combo.setEditText(QStringLiteral("/typed"));
  ComboKey(combo, Qt::Key_Escape);
  EXPECT_TRUE(combo.Cancelled());
  EXPECT_EQ(combo.currentText(), "/tmp/b");

  // Closed list, Up and Down off: nothing moves.
  combo.SetCloseupScrollable(false);
  ComboKey(combo, Qt::Key_Down);
  EXPECT_EQ(combo.currentIndex(), 1);

  // Enter opens the text, and once more when it names an entry.
  combo.setEditText(QStringLiteral("/tmp/a"));
  ComboKey(combo, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(combo.Opened, (std::vector<std::string>{"/tmp/a", "/tmp/a"}));

  // Entry 0 is /tmp/a, so /tmp/b moves up to 0; GetQelComboItem(0) shows that the items moved
  // along with the combo's entries.
  combo.Delete(0);
  EXPECT_EQ(combo.count(), 1);
  EXPECT_EQ(combo.GetQelComboItem(0)->Path(), "/tmp/b");
  combo.Clear();
  EXPECT_EQ(combo.count(), 0);
}

TEST(FolderCombo, ClosingUpLastsAFifthOfASecondAndPastedFilesGiveTheFirstPath) {
  TTestFolderCombo combo;
  combo.show();
  combo.hidePopup();
  EXPECT_TRUE(combo.IsClosingUp());
  // 150 ms is beyond the 100 ms for which a closed list counts as closing up.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_FALSE(combo.IsClosingUp());

  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(QStringLiteral("/srv/first.txt")), QUrl::fromLocalFile(QStringLiteral("/srv/second.txt"))});
  // The clipboard takes ownership of the data, so the test must not delete it.
  QGuiApplication::clipboard()->setMimeData(data);
  ComboKey(combo, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(combo.currentText(), "/srv/first.txt");
}

}  // namespace
}  // namespace qel
