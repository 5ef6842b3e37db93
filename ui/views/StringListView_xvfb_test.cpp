// A form as a user sees it on a real X server: a dialog header, a page
// control with a highlighted page and pages on the left, a group of panels
// and a string list with check boxes; kept as a picture.

#include <gtest/gtest.h>

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "ui/kit/CompositedPanel.h"
#include "ui/kit/DialogHeader.h"
#include "ui/kit/FlowLayout.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/PageControl.h"
#include "ui/kit/Panel.h"
#include "ui/kit/RoundStackPanel.h"
#include "ui/kit/Validators.h"
#include "ui/views/StringListView.h"

namespace qel {
namespace {

// Builds the whole form on the stack. Every widget hangs below it through a parent, a layout or a
// tab, so the form's destruction at the end of the test deletes them all. The two pictures depend
// on the order of the steps: the first is taken with tabs on top, the second after they have moved
// to the left.
TEST(PanelsForm, PageControlPanelsAndStringListOnScreen) {
  QWidget form;
  form.setWindowTitle("Panels");
  auto* outer = new QVBoxLayout(&form);
  auto* header = new TDialogHeaderFrame(&form);
  header->SetTitle("Rename multiple elements at once");
  header->SetDescription("Create new renaming rules, modify existing ones, or reorder the list of available rules.");
  outer->addWidget(header);

  auto* pages = new TQelPageControl(&form);
  // The stretch of 1 gives the page control the height that the header leaves over.
  outer->addWidget(pages, 1);

  // Page 1: the string list beside a group of panels.
  auto* first = new QWidget;
  auto* row = new QHBoxLayout(first);
  auto* list = new TQelStringListView(first);
  list->SetCaption("A&vailable Rules");
  list->SetShowCheckboxes(true);
  for (const char* text : {"Replace \"a\" with \"b\"", "Insert \"X\" as suffix", "Convert to Uppercase", "Delete text \"tmp\""})
    list->AddString(text);
  list->ListView().SetChecked(list->ListView().GetFirst(), true);
  // Row 2 is selected while row 0 is checked, so the picture shows the two marks on different
  // rows.
  list->ListView().SetSelected(list->ListView().NodeAt(2), true);
  row->addWidget(list, 1);

  auto* group = new QGroupBox("Panels", first);
  auto* groupLayout = new QVBoxLayout(group);
  auto* stack = new TRoundStackPanel(group, Qt::Horizontal);
  stack->StackLayout().setSpacing(6);
  stack->StackLayout().setContentsMargins(6, 4, 6, 4);
  // The buttons are created without a parent; adding them to the panel's layout gives them one.
  for (const char* filter : {"Name", "Size", "Modified"}) stack->StackLayout().addWidget(new QPushButton(filter));
  groupLayout->addWidget(stack);
  auto* rounded = new TQelRoundablePanel(group);
  rounded->SetCaption("Roundable panel");
  rounded->setMinimumHeight(40);
  groupLayout->addWidget(rounded);
  auto* composited = new TCompositedPanel(group);
  auto* compositedLayout = new QVBoxLayout(composited);
  auto* edit = new TRegExEdit(composited);
  // The opening bracket is never closed, so the text is no valid regular expression, which the
  // IsValid check below relies on.
  edit->setText("(unclosed");
  edit->SetAutoValidateRegEx(true);
  compositedLayout->addWidget(edit);
  groupLayout->addWidget(composited);
  auto* flow = new TFlowPanel(group);
  for (const char* tag : {"*.txt", "*.csv", "*.html", "*.xml.zip", "*.pdf", "*.docx"}) flow->AddControl(new QPushButton(tag));
  groupLayout->addWidget(flow);
  row->addWidget(group, 1);

  pages->addTab(first, "Rules");
  pages->addTab(new QLabel("Preview"), "Preview");
  pages->addTab(new QLabel("Log"), "Log");
  // Page 1 is highlighted while page 0 is still the current one, which shows the highlight on a
  // tab that is not active.
  pages->SetPageHighlighted(1, true);

  form.resize(820, 520);
  form.show();
  // An assertion rather than an expectation, because pictures of a form that never appeared would
  // mean nothing.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return form.isVisible() && list->isVisible(); }));
  // One more round handles events still queued after showing, such as layout and painting, before
  // the picture is taken.
  QApplication::processEvents();
  EXPECT_FALSE(edit->IsValid());
  EXPECT_TRUE(testing::SaveScreenshot(form, "panels_page_control_string_list"));

  pages->setTabPosition(QTabWidget::West);
  pages->SetActivePageIndex(1);
  QApplication::processEvents();
  EXPECT_TRUE(testing::SaveScreenshot(*pages, "page_control_tabs_left"));
}

}  // namespace
}  // namespace qel
