#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <QtTest/QTest>
#include <QtWidgets/QListWidget>

#include "ui/filters/FileGroupsFilterDropdown.h"
#include "ui/filters/FilesFoldersDropdown.h"
#include "ui/filters/FilterPopupsTesting.h"
#include "ui/filters/SizeFilter.h"
#include "ui/kit/Edits.h"
#include "ui/kit/SmallControls.h"

namespace qel {
namespace {

// One of the three pop-ups with the control that holds the focus in it.
struct TPopupUnderTest {
  std::string Name;
  std::function<std::unique_ptr<TQelFilterPopup>()> Make;
  std::function<QWidget&(TQelFilterPopup&)> Focused;
};

std::vector<TPopupUnderTest> PopupsUnderTest() {
  return {
      {"size filter", [] { return std::make_unique<TQelSizeFilter>(); },
       [](TQelFilterPopup& popup) -> QWidget& {
         return static_cast<TQelSizeFilter&>(popup).CustomSearchMinSize->SpinEdit();
       }},
      {"files and folders", [] { return std::make_unique<TQelFilesFoldersDropdown>(); },
       [](TQelFilterPopup& popup) -> QWidget& {
         return *static_cast<TQelFilesFoldersDropdown&>(popup).IncludeFilesCheckbox;
       }},
      {"file groups",
       [] {
         auto popup = std::make_unique<TQelFileGroupsFilterDropdown>();
         popup->SetEntries({"Documents", "Pictures", "Videos"}, {false, true, false});
         return popup;
       },
       [](TQelFilterPopup& popup) -> QWidget& {
         return *static_cast<TQelFileGroupsFilterDropdown&>(popup).FileGroups;
       }},
  };
}

// Each pop-up ends with mrOk on Enter in its control, mrCancel on Escape and
// mrNone when the user clicks into another window; each showing starts
// without a result.
TEST(FilterPopups, EnterEscapeAndAClickElsewhereGiveTheirResults) {
  for (const TPopupUnderTest& item : PopupsUnderTest()) {
    SCOPED_TRACE(item.Name);
    const std::unique_ptr<TQelFilterPopup> popup = item.Make();
    QWidget& control = item.Focused(*popup);

    ASSERT_TRUE(testing::ShowFocused(*popup, control));
    EXPECT_EQ(popup->ModalResult(), TPopupResult::mrNone);
    QTest::keyClick(&control, Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(popup->ModalResult(), TPopupResult::mrOk);

    ASSERT_TRUE(testing::ShowFocused(*popup, control));
    EXPECT_EQ(popup->ModalResult(), TPopupResult::mrNone);
    QTest::keyClick(&control, Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(popup->ModalResult(), TPopupResult::mrCancel);

    ASSERT_TRUE(testing::ShowFocused(*popup, control));
    testing::TElsewhereWindow elsewhere;
    elsewhere.Click();
    EXPECT_TRUE(testing::ProcessEventsUntil([&] { return !popup->isVisible(); }));
    EXPECT_EQ(popup->ModalResult(), TPopupResult::mrNone);
  }
}

// The Enter that opened a pop-up from elsewhere is released over it: only an
// Enter pressed while it shows closes it.
TEST(FilterPopups, AnEnterReleasedWithoutItsPressKeepsThePopupOpen) {
  TQelFilesFoldersDropdown popup;
  ASSERT_TRUE(testing::ShowFocused(popup, *popup.IncludeFilesCheckbox));
  QTest::keyRelease(popup.IncludeFilesCheckbox, Qt::Key_Return);
  EXPECT_TRUE(popup.isVisible());
  QTest::keyClick(popup.IncludeFilesCheckbox, Qt::Key_Enter);
  EXPECT_FALSE(popup.isVisible());
  EXPECT_EQ(popup.ModalResult(), TPopupResult::mrOk);
}

// Whatever is unticked and by whom, one of the two boxes stays ticked.
TEST(FilterPopups, FilesAndFoldersNeverEndBothUnticked) {
  TQelFilesFoldersDropdown popup;
  QCheckBox& files = *popup.IncludeFilesCheckbox;
  QCheckBox& folders = *popup.IncludeFoldersCheckbox;
  ASSERT_TRUE(testing::ShowFocused(popup, files));
  testing::SaveScreenshot(popup, "FilesFoldersDropdown");
  ASSERT_TRUE(files.isChecked() && folders.isChecked());

  QTest::mouseClick(&files, Qt::LeftButton);
  EXPECT_FALSE(files.isChecked());
  EXPECT_TRUE(folders.isChecked());
  // Unticking the other one now ticks the first again.
  QTest::mouseClick(&folders, Qt::LeftButton);
  EXPECT_FALSE(folders.isChecked());
  EXPECT_TRUE(files.isChecked());
  QTest::keyClick(&files, Qt::Key_Space);
  EXPECT_FALSE(files.isChecked());
  EXPECT_TRUE(folders.isChecked());
  QTest::mouseClick(&files, Qt::LeftButton);
  EXPECT_TRUE(files.isChecked() && folders.isChecked());

  // The owner's filling cannot untick both either.
  files.setChecked(false);
  folders.setChecked(false);
  EXPECT_TRUE(files.isChecked() || folders.isChecked());
  QTest::keyClick(&files, Qt::Key_Escape);
  EXPECT_TRUE(files.isChecked() || folders.isChecked());
}

// A double click on an entry selects it and ends the pop-up with mrOk; the
// other selections stay as they were.
TEST(FilterPopups, ADoubleClickOnAGroupAppliesTheSelection) {
  TQelFileGroupsFilterDropdown popup;
  popup.SetEntries({"Documents", "Pictures", "Videos", "Music"}, {true, false, true});
  EXPECT_EQ(popup.SelectedEntries(), (std::vector<bool>{true, false, true, false}));
  ASSERT_TRUE(testing::ShowFocused(popup, *popup.FileGroups));
  testing::SaveScreenshot(popup, "FileGroupsFilterDropdown");
  QListWidget& list = *popup.FileGroups;
  const QRect music = list.visualItemRect(list.item(3));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, music.center());
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, music.center());
  EXPECT_FALSE(popup.isVisible());
  EXPECT_EQ(popup.ModalResult(), TPopupResult::mrOk);
  EXPECT_EQ(popup.SelectedEntries(), (std::vector<bool>{true, false, true, true}));
}

// A bound typed into a size edit ticks its box; the rows share one height.
TEST(FilterPopups, SizeFilterTicksTheBoundThatIsTyped) {
  TQelSizeFilter popup;
  ASSERT_TRUE(testing::ShowFocused(popup, popup.CustomSearchMaxSize->SpinEdit()));
  testing::SaveScreenshot(popup, "SizeFilter");
  EXPECT_EQ(popup.MinimumSizeCheckbox->height(), popup.CustomSearchMinSize->height());
  QTest::keyClicks(&popup.CustomSearchMaxSize->SpinEdit(), "5");
  EXPECT_TRUE(popup.MaximumSizeCheckbox->isChecked());
  EXPECT_FALSE(popup.MinimumSizeCheckbox->isChecked());
}

}  // namespace
}  // namespace qel
