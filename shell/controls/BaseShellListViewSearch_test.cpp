#include "shell/controls/BaseShellListView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include "columns/ShellColumns.h"
#include "shell/controls/BaseShellListViewTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// Natural order, as the list sorts its names.
const std::vector<std::string> kSearchTestNames = {"file1", "file2", "file10", "File11", "gamma", "zeta"};

int SearchTestIndex(const TQelCheckableListItem* item) { return item == nullptr ? -1 : item->Index(); }

TEST(ShellListSearchTest, FindCaptionWalksOnFromTheStartAndWraps) {
  testing::TTestShellList list;
  for (const auto& name : kSearchTestNames) list.Add(name);
  struct Case {
    int start;
    std::string value;
    bool prefix;
    bool inclusive;
    bool wrap;
    int expected;
  };
  const std::vector<Case> cases = {
      {-1, "file", true, false, false, 0},
      {0, "file", true, false, false, 1},
      {2, "FILE", true, false, false, 3},   // case ignored
      {3, "file", true, false, false, -1},  // none after the start
      {3, "file", true, false, true, 0},    // wraps to the beginning
      {1, "file2", true, false, true, -1},  // never the start item itself...
      {1, "file2", true, true, true, 1},    // ...unless inclusive
      {1, "", true, false, false, 2},       // an empty value matches the next item
      {-5, "zeta", true, true, false, 5},   // a start below -1 is -1
      {3, "file1", false, false, true, 0},  // full match: equality, after wrapping
      {0, "fil", false, false, true, -1},
      {5, "gamma", false, false, true, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SearchTestIndex(list.FindCaption(c.start, c.value, c.prefix, c.inclusive, c.wrap)), c.expected)
        << c.start << " '" << c.value << "' prefix " << c.prefix << " inclusive " << c.inclusive << " wrap "
        << c.wrap;
}

void SearchTestType(QWidget& view, const std::string& typed) {
  for (const char character : typed) {
    const QString text(QChar::fromLatin1(character));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text);
    QApplication::sendEvent(&view, &press);
  }
}

TEST(ShellListSearchTest, TypingSelectsTheNextItemThatStartsWithThePrefix) {
  struct Case {
    const char* name;
    int focused;  // -1: nothing selected
    std::vector<std::string> keystrokes;  // each string typed within the keyboard interval; a new one starts afresh
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"first match from nothing", -1, {"f"}, "file1"},
      {"a new search starts after the current item", 0, {"f"}, "file2"},
      {"it wraps around", 5, {"f"}, "file1"},
      {"a longer prefix stays on a matching item", -1, {"file1"}, "file1"},
      {"and moves on in natural order", -1, {"file10"}, "file10"},
      {"case is ignored", 2, {"FILE1"}, "File11"},
      {"a repeated letter steps through its items", -1, {"fff"}, "file10"},
      {"two searches", -1, {"g", "z"}, "zeta"},
      {"no match keeps the item", 4, {"x"}, "gamma"},
  };
  const int interval = QApplication::keyboardInputInterval();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TTestShellList list;
    list.resize(300, 300);
    for (const auto& name : kSearchTestNames) list.Add(name);
    list.show();
    auto& view = list.ReportView();
    if (c.focused >= 0) view.setCurrentIndex(view.model()->index(c.focused, 0));
    for (const auto& keys : c.keystrokes) {
      // A zero interval ends the previous search text; a long one lets this one grow.
      QApplication::setKeyboardInputInterval(0);
      SearchTestType(view, keys.substr(0, 1));
      QApplication::setKeyboardInputInterval(60000);
      SearchTestType(view, keys.substr(1));
    }
    QApplication::setKeyboardInputInterval(interval);
    ASSERT_NE(list.SelectedItem(), nullptr);
    EXPECT_EQ(list.SelectedItem()->GetCaption(), c.expected);
    EXPECT_EQ(list.SelectedIndexes().size(), 1U);
  }
}

}  // namespace
}  // namespace qel
