#include "ui/kit/Accessibility.h"

#include <gtest/gtest.h>

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>

#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

TEST(AccessibilityTest, CaptionsLoseTheirAcceleratorMarks) {
  struct Case {
    const char* Caption;
    const char* Stripped;
    const char* WithoutParenthesized;
  };
  const Case cases[] = {
      {"&Visible columns", "Visible columns", "&Visible columns"},
      {"Save && close", "Save & close", "Save && close"},
      {"  &File\t", "File", "&File"},
      {"Filter (&F)", "Filter (F)", "Filter"},
      {"100 & more", "100 & more", "100 & more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Caption);
    EXPECT_EQ(StripAcceleratorMarks(c.Caption), c.Stripped);
    EXPECT_EQ(StripParenthesizedAccelerator(c.Caption), c.WithoutParenthesized);
  }
  EXPECT_EQ(AccessibleNameCandidates("Filter (&F)"),
            (std::vector<QString>{"Filter (F)", "Filter", "Filter (&F)"}));
}

// A window of named tool buttons, one of them without size.
class AccessibilityWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fWindow.setWindowTitle("Ribbon window");
    auto* const layout = new QHBoxLayout(&fWindow);
    for (const char* caption : {"&Open", "Visible columns", "Filter"}) {
      auto* const button = new QToolButton(&fWindow);
      button->setText(caption);
      layout->addWidget(button);
    }
    fCollapsed = new QToolButton(&fWindow);
    fCollapsed->setText("Gallery");
    fCollapsed->setGeometry(0, 0, 0, 0);
    fWindow.setGeometry(100, 100, 400, 60);
    fWindow.show();
    QCoreApplication::processEvents();
  }

  QWidget fWindow;
  QToolButton* fCollapsed = nullptr;
};

TEST_F(AccessibilityWindowTest, FindsANamedButtonAndItsScreenRectangle) {
  const std::vector<QString> path{"Ribbon window"};
  const TAccessibilityElement element = FindAccessibilityElement(&fWindow, "&Visible columns", path, 0);
  ASSERT_TRUE(element.Found());
  EXPECT_EQ(element.Name, "Visible columns");
  auto* const button = fWindow.findChildren<QToolButton*>().at(1);
  EXPECT_EQ(element.Dimension, QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
  // A path entry "*" takes any name; the accelerator form is searched too.
  EXPECT_TRUE(FindAccessibilityElement(&fWindow, "&Open", {"*"}, 0).Found());
  qel::testing::SaveScreenshot(fWindow, "accessibility_window");
}

TEST_F(AccessibilityWindowTest, FindsNothingOffThePathWithoutSizeOrWithoutAWindow) {
  EXPECT_FALSE(FindAccessibilityElement(&fWindow, "Filter", {"Another window"}, 0).Found());
  EXPECT_FALSE(FindAccessibilityElement(&fWindow, "Gallery", {"Ribbon window"}, 0).Found());
  EXPECT_FALSE(FindAccessibilityElement(&fWindow, "Missing", {"Ribbon window"}, 0).Found());
  const TAccessibilityElement none = FindAccessibilityElement(nullptr, "Filter", {"*"}, 0);
  EXPECT_FALSE(none.Found());
  EXPECT_TRUE(none.Dimension.isEmpty());
}

}  // namespace
}  // namespace qel
