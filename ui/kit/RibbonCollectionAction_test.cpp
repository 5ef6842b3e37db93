/*
 * Checks where a gallery's items land in its menu, how their checks behave as a set and as a
 * choice, and when the gallery counts as displayed. The tests work on the real menu, so they cover
 * what the user would see and not only the item list.
 */
#include "ui/kit/RibbonCollectionAction.h"

#include <gtest/gtest.h>

#include <QtWidgets/QMenu>

#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// Section heads come out in brackets, so one list comparison checks both the order and the kind of
// the entries.
QStringList RcMenuEntries(const QMenu& menu) {
  QStringList entries;
  for (const QAction* entry : menu.actions()) entries << (entry->isSeparator() ? "[" + entry->text() + "]" : entry->text());
  return entries;
}

TEST(RibbonCollectionAction, ItemsGoUnderTheirCategoriesInOrder) {
  QObject owner;
  auto* gallery = new TQelRibbonCollectionAction(&owner);
  gallery->setObjectName("FileTypeGallery");
  gallery->AddItem("Documents", "Office");
  gallery->AddItem("Pictures", "Media");
  // The Media section already follows Office, so this item has to go in before it and not at the
  // end of the menu.
  gallery->AddItem("Spreadsheets", "Office");
  gallery->AddItem("Videos", "Media");
  ASSERT_NE(gallery->menu(), nullptr);
  EXPECT_EQ(RcMenuEntries(*gallery->menu()),
            (QStringList{"[Office]", "Documents", "Spreadsheets", "[Media]", "Pictures", "Videos"}));
  EXPECT_EQ(gallery->Items().size(), 4U);
  EXPECT_NE(owner.findChild<QAction*>("FileTypeGallery"), nullptr);
  for (QAction* item : gallery->Items()) EXPECT_TRUE(item->isCheckable());
  EXPECT_FALSE(gallery->IsCurrentlyDisplayed());

  gallery->ClearItems();
  EXPECT_TRUE(gallery->menu()->actions().isEmpty());
  EXPECT_TRUE(gallery->Items().empty());
  // A category added after clearing gets a new section; no head from before may remain.
  gallery->AddItem("Archives", "Other");
  EXPECT_EQ(RcMenuEntries(*gallery->menu()), (QStringList{"[Other]", "Archives"}));
}

TEST(RibbonCollectionAction, ChecksAreASetOrAChoice) {
  TQelRibbonCollectionAction gallery;
  QAction& name = gallery.AddItem("Name");
  QAction& size = gallery.AddItem("Size");
  QAction& path = gallery.AddItem("Path");
  // trigger() flips a checkable action as a click does, and without exclusivity both checks stay.
  name.trigger();
  size.trigger();
  EXPECT_TRUE(name.isChecked());
  EXPECT_TRUE(size.isChecked());

  // Two items are checked at the switch; Name comes first in the menu, so it is the one kept.
  gallery.SetExclusive(true);
  EXPECT_TRUE(name.isChecked());
  EXPECT_FALSE(size.isChecked()) << "a choice keeps one";
  path.trigger();
  EXPECT_TRUE(path.isChecked());
  EXPECT_FALSE(name.isChecked());
  EXPECT_FALSE(size.isChecked());
}

TEST(RibbonCollectionAction, DisplayedWhileItsMenuIsOpenWithItems) {
  TQelRibbonCollectionAction gallery;
  // An open menu alone is not enough: without items the gallery does not count as displayed.
  gallery.menu()->popup(QPoint(10, 10));
  EXPECT_FALSE(gallery.IsCurrentlyDisplayed()) << "no items";
  gallery.menu()->hide();
  gallery.AddItem("Light", "Themes");
  gallery.AddItem("Dark", "Themes");
  gallery.menu()->popup(QPoint(10, 10));
  EXPECT_TRUE(gallery.IsCurrentlyDisplayed());
  testing::SaveScreenshot(*gallery.menu(), "ribbon_collection_menu");
  gallery.menu()->hide();
  EXPECT_FALSE(gallery.IsCurrentlyDisplayed());
}

}  // namespace
}  // namespace qel
