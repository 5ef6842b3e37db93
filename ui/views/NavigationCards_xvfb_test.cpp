// A scan-target style form as a user sees it on a real X server: a page
// control, a side navigation column, a row of tabs over a card panel, group
// boxes with large captions and a string list; kept as a picture.

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include "ui/kit/CardPanel.h"
#include "ui/kit/FlowLayout.h"
#include "ui/kit/GroupBox.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/NavigationArea.h"
#include "ui/kit/NavigationPanel.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/PageControl.h"
#include "ui/kit/Resources.h"
#include "ui/kit/ResourcesIndices.h"
#include "ui/views/StringListView.h"

namespace qel {
namespace {

// The image list goes in by address, so it has to outlive its use by the entry.
TNavigationPanel* NavigationEntry(const char* caption, int imageIndex, const TCustomImageList& images) {
  auto* const entry = new TNavigationPanel;
  entry->resize(96, 64);
  entry->SetMargins(QMargins(12, 0, 12, 0));
  entry->SetShowCheckbox(false);
  entry->SetCaption(caption);
  entry->SetImageList(&images);
  entry->SetImageIndex(imageIndex);
  return entry;
}

// The card becomes the tab's focus control, which is how a tab is linked to its card; the card
// must exist before its tab.
TNavigationPanel* TabEntry(const char* caption, QWidget* card) {
  auto* const entry = new TNavigationPanel;
  entry->resize(80, 28);
  entry->SetMode(TNavigationPanelMode::Tab);
  entry->SetShowCheckbox(false);
  entry->SetCaption(caption);
  entry->SetAutoWidth(true);
  entry->SetFocusControl(card);
  return entry;
}

// The card with the folder settings: two group boxes and a string list.
QWidget* FolderCard() {
  auto* const card = new QWidget;
  auto* const layout = new QVBoxLayout(card);
  layout->setContentsMargins(12, 10, 12, 12);

  auto* const folder = new TQelGroupBox("Folder");
  folder->SetPadding(QMargins(0, 0, 0, 6));
  auto* const path = new QLineEdit("/home/alice/Documents", folder);
  // Placed by hand from the contents rectangle. QRect::bottom() is top + height - 1: with a
  // contents top of 20 the edit covers rows 24 to 47 and the check box starts at 47 + 7 = 54,
  // leaving 6 rows between them.
  path->setGeometry(12, folder->contentsRect().top() + 4, 360, 24);
  auto* const subfolders = new QCheckBox("Include subfolders", folder);
  subfolders->setChecked(true);
  subfolders->setGeometry(12, path->geometry().bottom() + 7, 200, 22);
  layout->addWidget(folder);

  auto* const limits = new TQelGroupBox("Limits");
  limits->SetShowInfoButtonMode(TShowButtonMode::Always);
  limits->SetPadding(QMargins(0, 0, 0, 6));
  auto* const depth = new QCheckBox("Stop at a depth of 5 folders", limits);
  depth->setGeometry(12, limits->contentsRect().top() + 4, 260, 22);
  layout->addWidget(limits);

  auto* const exclusions = new TQelStringListView;
  exclusions->SetCaption("E&xcluded folders");
  for (const char* text : {"/home/alice/.cache", "/home/alice/Downloads/tmp", "node_modules"})
    exclusions->AddString(text);
  // The stretch of 1 gives the list the spare height; the group boxes, with a stretch of 0, don't
  // compete for it.
  layout->addWidget(exclusions, 1);
  return card;
}

TEST(NavigationCardsForm, SideNavigationTabsCardsAndGroupBoxesOnScreen) {
  // The desktop's colours, as the program uses them.
  InstallPaletteColors();
  QWidget form;
  form.setWindowTitle("Scan targets");
  auto* const outer = new QVBoxLayout(&form);
  auto* const pages = new TQelPageControl(&form);
  outer->addWidget(pages);

  auto* const targets = new QWidget;
  auto* const row = new QHBoxLayout(targets);
  row->setContentsMargins(0, 8, 8, 8);
  row->setSpacing(0);

  const TCustomImageList& images = QelResources().GetVirtualImageListLarge(&form);
  auto* const area = new TNavigationArea(targets);
  area->setFixedWidth(124);
  std::vector<TNavigationPanel*> entries;
  for (const auto& [caption, image] : std::vector<std::pair<const char*, int>>{
           {"Drives", ImageIndex::NetworkDrive},
           {"Directory", ImageIndex::Folder},
           {"Outlook", ImageIndex::Mail},
           {"Google Drive", ImageIndex::GoogleDrive},
           {"Suggested", ImageIndex::History}}) {
    entries.push_back(NavigationEntry(caption, image, images));
    area->AddControl(entries.back());
  }
  // A second loop, because each handler copies the vector: a copy taken while the first loop ran
  // would lack the later entries. A click selects the sender and deselects the others.
  for (TNavigationPanel* entry : entries)
    entry->OnClick = [entries](QObject& sender) {
      for (TNavigationPanel* other : entries) other->SetSelected(other == &sender);
    };
  // The indices follow the table above: 2 is Outlook, 3 Google Drive, 4 Suggested and 1 Directory.
  entries[2]->SetNewFeature(true);
  entries[3]->SetInProgress(true);
  entries[4]->SetHighlightText("3");
  entries[1]->SetSelected(true);
  row->addWidget(area);

  auto* const cardSide = new QWidget;
  auto* const cardLayout = new QVBoxLayout(cardSide);
  cardLayout->setContentsMargins(0, 0, 0, 0);
  cardLayout->setSpacing(0);
  auto* const tabs = new TFlowPanel;
  tabs->FlowLayout().setContentsMargins(6, 0, 0, 0);
  tabs->FlowLayout().setSpacing(2);
  auto* const cards = new TQelCardPanel;
  cards->SetColor(clWindow);
  cards->SetStyle(TPanelStyle::Rounded);
  // Ties the cards to the row of tabs; the expectations at the end depend on it, since they ask
  // the card panel for the tab of the active card.
  cards->SetTabPanel(tabs);
  QWidget* const folderCard = FolderCard();
  cards->addWidget(folderCard);
  auto* const filterCard = new QLabel("Filters");
  cards->addWidget(filterCard);
  auto* const scheduleCard = new QLabel("Schedule");
  cards->addWidget(scheduleCard);
  // Same order as the cards, so tabEntries[0] belongs to the folder card, as the expectations
  // assume.
  std::vector<TNavigationPanel*> tabEntries{TabEntry("General", folderCard), TabEntry("Filters", filterCard),
                                            TabEntry("Schedule", scheduleCard)};
  for (TNavigationPanel* entry : tabEntries) {
    entry->SetColor(clBtnFace);
    tabs->AddControl(entry);
  }
  cardLayout->addWidget(tabs);
  cardLayout->addWidget(cards, 1);
  row->addWidget(cardSide, 1);

  pages->addTab(targets, "Scan targets");
  pages->addTab(new QLabel("Options"), "Options");

  form.resize(720, 560);
  form.show();
  // A child widget counts as visible only when its ancestors are shown too, so this also waits for
  // the first page to be the current one. ASSERT ends the test before a picture is taken if that
  // doesn't happen.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return form.isVisible() && cards->isVisible(); }));
  // Goes to another card and back, so that the folder card is activated by a real change even if
  // it was the active one from the start.
  cards->SetActiveCard(filterCard);
  cards->SetActiveCard(folderCard);
  // Lets updates queued by the two switches run before the state is read and the picture taken.
  QApplication::processEvents();
  EXPECT_TRUE(tabEntries[0]->Selected());
  EXPECT_EQ(cards->GetSelectedNavigationPanel(), tabEntries[0]);
  EXPECT_TRUE(testing::SaveScreenshot(form, "navigation_cards_group_boxes"));
}

}  // namespace
}  // namespace qel
