/*
 * Drives the search box with real key events and checks the searches, resets and glyph images that
 * come out. The fixture's handlers append each query to fSearches and count resets, so a test
 * clears these records after its preparation and compares them at the end. Timed behaviour is
 * tested by running the event loop, either until a search arrives or for a fixed time to show that
 * no further one does. The tests outside the fixture build their own box because they set it up
 * before showing it or need no records.
 */
#include "shell/controls/SearchEdit.h"

#include <QtGui/QAction>
#include "shell/controls/SearchEditTesting.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using TSearchEditClock = std::chrono::steady_clock;

// An edit on screen that records the searches and resets it raises.
class SearchEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fEdit = std::make_unique<TQelSearchEdit>();
    fEdit->OnInvokeSearch = [this](TQelSearchEdit&, const std::string& query) {
      fSearches.push_back(query);
      // Lets a test measure the pause from its last key to the search.
      fLastSearch = TSearchEditClock::now();
    };
    fEdit->OnReset = [this](TQelSearchEdit&) { ++fResets; };
    fEdit->show();
    fEdit->setFocus();
  }
  // Lets pending timers run out, then reports nothing further to wait for.
  void Settle(std::chrono::milliseconds time = 600ms) {
    // The condition is never met, so events are processed for the whole time. The default of 600
    // ms is well beyond the 250 ms quick search delay, enough for a wrongly pending timer to show
    // itself.
    qel::testing::ProcessEventsUntil([] { return false; }, time);
  }

  std::unique_ptr<TQelSearchEdit> fEdit;
  std::vector<std::string> fSearches;
  int fResets = 0;
  TSearchEditClock::time_point fLastSearch;
};

TEST_F(SearchEditTest, TypingSearchesOnceAfterThePause) {
  // Three keys start the timer three times; a timer that was not restarted, or one search per key,
  // would show up in the comparison below.
  qel::testing::SearchEditType(*fEdit, "abc");
  const auto lastKey = TSearchEditClock::now();
  EXPECT_TRUE(fSearches.empty()) << "no search while typing";
  ASSERT_TRUE(qel::testing::ProcessEventsUntil([this] { return !fSearches.empty(); }));
  Settle();
  ASSERT_EQ(fSearches, std::vector<std::string>{"abc"});
  // Coarse timers may fire a little early; the pause is clearly there.
  EXPECT_GE(fLastSearch - lastKey, 200ms);
  EXPECT_TRUE(fEdit->ShowsClearGlyph());
}

TEST_F(SearchEditTest, DeletingTheLastCharacterSearchesAtOnceForNothing) {
  qel::testing::SearchEditType(*fEdit, "x");
  // Backspace empties the box, which searches synchronously. The next line can therefore check the
  // record without running the event loop.
  qel::testing::SearchEditSendKey(*fEdit, Qt::Key_Backspace);
  ASSERT_EQ(fSearches, std::vector<std::string>{""});
  EXPECT_FALSE(fEdit->ShowsClearGlyph());
  // The timer started by "x" would have fired within this time had it not been stopped.
  Settle();
  EXPECT_EQ(fSearches, std::vector<std::string>{""}) << "the search for \"x\" was dropped";
}

TEST_F(SearchEditTest, KeysAndButton) {
  struct TCase {
    const char* name;
    bool quickSearch;
    const char* text;
    Qt::Key key;  // Qt::Key_unknown: a click on the right button
    std::vector<std::string> searches;
    int resets;
  };
  const TCase cases[] = {
      {"Enter with quick search off searches", false, "ab", Qt::Key_Return, {"ab"}, 0},
      {"keypad Enter likewise", false, "ab", Qt::Key_Enter, {"ab"}, 0},
      {"Enter with quick search on is the edit's", true, "ab", Qt::Key_Return, {"ab"}, 0},
      {"Escape with text resets", false, "ab", Qt::Key_Escape, {}, 1},
      {"Escape on an empty edit does not", false, "", Qt::Key_Escape, {}, 0},
      {"the clear glyph resets", false, "ab", Qt::Key_unknown, {}, 1},
      {"the magnifying glass does not", false, "", Qt::Key_unknown, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The text is set with quick search off, so it starts no timer. Emptying the box still
    // searches at once, which is why the records are cleared only after setText.
    fEdit->SetQuickSearch(false);
    fEdit->setText(c.text);
    fSearches.clear();
    fResets = 0;
    fEdit->SetQuickSearch(c.quickSearch);
    if (c.quickSearch) {
      // The search of the typed text comes from the pause, not from Enter.
      qel::testing::SearchEditSendKey(*fEdit, Qt::Key_Backspace);
      // Deleting and retyping the "b" leaves "ab" in the box with a freshly started timer, so the
      // case begins with a search pending.
      qel::testing::SearchEditType(*fEdit, "b");
      fSearches.clear();
    }
    if (c.key == Qt::Key_unknown)
      fEdit->RightButton().trigger();
    else
      qel::testing::SearchEditSendKey(*fEdit, c.key);
    if (c.quickSearch) {
      // Checked before the event loop runs again: a query recorded by now could come only from the
      // key itself.
      EXPECT_TRUE(fSearches.empty()) << "Enter does not search at once";
      ASSERT_TRUE(qel::testing::ProcessEventsUntil([this] { return !fSearches.empty(); }));
    }
    // Longer than the 250 ms delay, so a second search would be caught.
    Settle(300ms);
    EXPECT_EQ(fSearches, c.searches);
    EXPECT_EQ(fResets, c.resets);
    EXPECT_EQ(fEdit->text().toStdString(), c.text) << "the edit never clears itself";
  }
}

TEST_F(SearchEditTest, AResetThatClearsTheEditRaisesNoSearch) {
  fEdit->SetQuickSearch(false);
  fEdit->OnReset = [this](TQelSearchEdit& edit) {
    ++fResets;
    // Clearing here emits textChanged while RunReset is still on the stack, so TextChanged runs
    // with fUpdating set: it changes the glyph but raises no search.
    edit.clear();
  };
  fEdit->setText("abc");
  fSearches.clear();
  qel::testing::SearchEditSendKey(*fEdit, Qt::Key_Escape);
  EXPECT_EQ(fResets, 1);
  EXPECT_TRUE(fEdit->text().isEmpty());
  EXPECT_TRUE(fSearches.empty());
  EXPECT_FALSE(fEdit->ShowsClearGlyph());
  // The guard is lifted again: the next emptying searches.
  fEdit->setText("x");
  // Quick search is off, so setting "x" adds nothing and the one recorded search is that of the
  // emptying.
  fEdit->clear();
  EXPECT_EQ(fSearches, std::vector<std::string>{""});
}

TEST_F(SearchEditTest, GlyphsFollowTheIconHandler) {
  // Repaint builds the images synchronously, so the indexes can be read without waiting for a
  // paint event.
  fEdit->Repaint();
  const QImage defaultSearch = fEdit->Images().at(fEdit->SlotImageIndex(TQelSearchEditButtonType::Search));
  EXPECT_EQ(fEdit->SlotImageIndex(TQelSearchEditButtonType::LeftButton), -1) << "no default left glyph";
  EXPECT_FALSE(defaultSearch.isNull());

  fEdit->OnGetButtonIcon = [](TQelSearchEdit&, TQelSearchEditButtonType button, TQelSearchEditIconEventArgs& args) {
    if (button == TQelSearchEditButtonType::LeftButton) args.FontGlyph = U'A';
    if (button == TQelSearchEditButtonType::CancelHot) args.Empty = true;
    if (button == TQelSearchEditButtonType::Search) args.FontGlyph = U'\u2716';
  };
  // Assigning a handler does not mark the glyphs as stale; Repaint is what asks it.
  fEdit->Repaint();
  EXPECT_NE(fEdit->SlotImageIndex(TQelSearchEditButtonType::LeftButton), -1);
  EXPECT_EQ(fEdit->SlotImageIndex(TQelSearchEditButtonType::CancelHot), -1);
  const QImage ownSearch = fEdit->Images().at(fEdit->SlotImageIndex(TQelSearchEditButtonType::Search));
  // A character from the handler also turns the theme icon off for that slot, so the pictures
  // differ whether or not the theme has "edit-find".
  EXPECT_NE(ownSearch, defaultSearch);
}

TEST(SearchEdit, ImagesGivenBeforeShowingAreUsedUnchanged) {
  QImage red(16, 16, QImage::Format_ARGB32);
  red.fill(Qt::red);
  TQelSearchEdit edit;
  // Must come before show(): that is when a given list is taken as the box's own and its indexes
  // are honoured.
  edit.SetImages({red});
  edit.OnGetButtonIcon = [](TQelSearchEdit&, TQelSearchEditButtonType button, TQelSearchEditIconEventArgs& args) {
    if (button == TQelSearchEditButtonType::Search) args.ImageListIndex = 0;
  };
  edit.show();
  edit.Repaint();
  EXPECT_EQ(edit.SlotImageIndex(TQelSearchEditButtonType::Search), 0);
  EXPECT_EQ(edit.Images().at(0), red);
  // Slots the handler gives no image get a painted glyph, after the given ones.
  EXPECT_GT(edit.SlotImageIndex(TQelSearchEditButtonType::Cancel), 0);
  // Painting again replaces the painted glyphs instead of adding more.
  const std::size_t count = edit.Images().size();
  // The list holds the red image and three painted clear glyphs, four in all, as the left slot has
  // none. Each rebuild cuts it back to the one given image before painting.
  edit.Repaint();
  edit.Repaint();
  EXPECT_EQ(edit.Images().size(), count);
}

TEST(SearchEdit, SymbolFontHasBothGlyphs) {
  const std::string family = GetSymbolFontName();
  // A machine without the font skips the test, since the box then paints with its own font and
  // there is no symbol font to check.
  if (family.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
  const QFontMetrics metrics{QFont(QString::fromStdString(family))};
  for (const int index : {0, 1}) EXPECT_TRUE(metrics.inFontUcs4(GetSymbolFontChar(index))) << index;
  EXPECT_EQ(GetSymbolFontChar(2), 0U);
}

TEST(SearchEdit, Screenshots) {
  TQelSearchEdit edit;
  edit.resize(200, edit.sizeHint().height());
  edit.show();
  EXPECT_TRUE(qel::testing::SaveScreenshot(edit, "search_edit_empty"));
  edit.setText("report");
  EXPECT_TRUE(qel::testing::SaveScreenshot(edit, "search_edit_text"));
}

}  // namespace
}  // namespace qel
