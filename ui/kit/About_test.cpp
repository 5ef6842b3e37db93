#include "ui/kit/About.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

#include "core/ProductInfo.h"
#include "model/ClipboardAccess.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

int Bottom(const QWidget& control) { return control.y() + control.height(); }
int Right(const QWidget& control) { return control.x() + control.width(); }

void ClickOn(QWidget& control) {
  const QPointF inside(2, 2);
  QMouseEvent press(QEvent::MouseButtonPress, inside, control.mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, inside, control.mapToGlobal(inside), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&control, &press);
  QApplication::sendEvent(&control, &release);
}

TEST(AboutForm, ControlsStackUnderTheLogoAndTheLinksFollowEachOtherInOneRow) {
  TQelAboutBox box;
  box.ProductHomeUrl = "https://www.tolvane.com/tolvane";
  const auto form = box.CreateForm(nullptr);
  const auto scaled = [&form](int value) { return ScaleValue(*form, value); };

  EXPECT_EQ(form->size(), QSize(scaled(600), scaled(448)));
  EXPECT_EQ(form->Logo().y(), Bottom(form->AboutLabel()) + scaled(27));
  EXPECT_EQ(form->ProgramIcon().y(), Bottom(form->Logo()) + scaled(20));
  EXPECT_EQ(form->ProductNameLabel().y(), form->ProgramIcon().y() + scaled(10));
  EXPECT_EQ(form->VersionLabel().y(), Bottom(form->ProductNameLabel()) + scaled(3));
  EXPECT_EQ(form->BitnessLabel().y(), Bottom(form->VersionLabel()) + scaled(2));

  // The link row sits 102 above the bottom edge; each link 10 right of the one before.
  const QLabel& www = form->WWW();
  EXPECT_EQ(www.geometry().topLeft(), QPoint(scaled(32), form->height() - scaled(102)));
  EXPECT_EQ(www.text().toStdString(), "www.tolvane.com");
  const QLabel* previous = &www;
  for (const QLabel* link : {&form->ProductHomeLink(), &form->Support(), &form->Contact()}) {
    SCOPED_TRACE(link->text().toStdString());
    EXPECT_FALSE(link->isHidden());
    EXPECT_EQ(link->pos(), QPoint(Right(*previous) + scaled(10), www.y()));
    previous = link;
  }
  EXPECT_EQ(form->ClosePanel().geometry(), QRect(scaled(32), form->height() - scaled(58), scaled(106), scaled(27)));

  // Without a product page the support link moves up beside the web address.
  form->SetProductHomeLinkUrl("");
  EXPECT_TRUE(form->ProductHomeLink().isHidden());
  EXPECT_EQ(form->Support().x(), Right(www) + scaled(10));
  EXPECT_EQ(form->Contact().x(), Right(form->Support()) + scaled(10));
}

TEST(AboutForm, ShowsNameVersionAndNoticeButNoMarkerWithoutAnOutdatedState) {
  TQelAboutForm form;
  form.show();
  EXPECT_EQ(form.AboutLabel().text().toStdString(), "About " + TProductInfo::ProductName());
  EXPECT_EQ(form.VersionLabel().text().toStdString(), "Version " + TProductInfo::Version());
  EXPECT_TRUE(form.ProductNameLabel().font().bold());
  EXPECT_TRUE(form.ProductHomeLink().isHidden());
  EXPECT_FALSE(form.OutDatedLabel().isVisible());
  EXPECT_FALSE(form.BitnessLabel().isVisible());
  const std::string notice = form.NoticeLabel().text().toStdString();
  EXPECT_NE(notice.find(std::to_string(TQelAboutForm::ProgramFileYear())), std::string::npos) << notice;
  EXPECT_TRUE(notice.ends_with(" - All rights reserved")) << notice;

  form.SetShowBitness(true);
  EXPECT_TRUE(form.BitnessLabel().isVisible());
  EXPECT_EQ(form.BitnessLabel().text().toStdString(), TProductInfo::Bitness());
  EXPECT_TRUE(testing::SaveScreenshot(form, "about_box"));
}

TEST(AboutBox, TheProductLinkGoesToTheAddressSetElseToTheProductPage) {
  struct Case {
    std::string Url;
    std::string Expected;
  };
  for (const Case& test : {Case{"", TProductInfo::ProductPage()},
                           Case{"https://example.org/product", "https://example.org/product"}}) {
    SCOPED_TRACE(test.Url);
    TQelAboutBox box;
    box.ProductHomeUrl = test.Url;
    const auto form = box.CreateForm(nullptr);
    std::vector<std::string> opened;
    form->SetLinkOpener([&opened](const std::string& address) {
      opened.push_back(address);
      return true;
    });
    EXPECT_EQ(form->ProductHomeLinkUrl(), test.Expected);
    ClickOn(form->ProductHomeLink());
    EXPECT_EQ(opened, std::vector<std::string>{test.Expected});
  }
}

TEST(AboutBox, EachLinkOpensItsOwnAddress) {
  TQelAboutBox box;
  const auto form = box.CreateForm(nullptr);
  std::string opened;
  form->SetLinkOpener([&opened](const std::string& address) {
    opened = address;
    return true;
  });
  const std::pair<QLabel*, std::string> links[] = {{&form->WWW(), TProductInfo::QelHomeURL()},
                                                   {&form->Support(), TProductInfo::KnowledgeBasePage()},
                                                   {&form->Contact(), TProductInfo::QelSupportURL()}};
  for (const auto& [link, address] : links) {
    SCOPED_TRACE(address);
    opened.clear();
    ClickOn(*link);
    EXPECT_EQ(opened, address);
  }
}

TEST(AboutBox, ExecuteShowsTheFormModallyUntilEscape) {
  TQelAboutBox box;
  box.ShowBitness = true;
  bool sawBitness = false;
  QTimer::singleShot(0, [&sawBitness] {
    auto* const form = dynamic_cast<TQelAboutForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    sawBitness = form->BitnessLabel().isVisible();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form, &escape);
  });
  box.Execute();
  EXPECT_TRUE(sawBitness);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(AboutForm, CopyUrlFromTheSupportLinksMenuPutsTheKnowledgeBasePageOnTheClipboard) {
  TQelAboutForm form;
  std::string opened;
  form.SetLinkOpener([&opened](const std::string& address) {
    opened = address;
    return true;
  });
  form.show();
  GetClipboardAccess()->SetText("before");

  form.Support().customContextMenuRequested(QPoint(2, 2));
  EXPECT_TRUE(form.LinkPopupMenu().isVisible());
  EXPECT_EQ(form.LastLinkTarget(), TProductInfo::KnowledgeBasePage());
  form.CopyURLAction().trigger();
  form.LinkPopupMenu().close();
  EXPECT_EQ(GetClipboardAccess()->GetText(), TProductInfo::KnowledgeBasePage());

  // The menu of another link copies and opens that link's address.
  form.Contact().customContextMenuRequested(QPoint(2, 2));
  form.OpenURLAction().trigger();
  form.LinkPopupMenu().close();
  EXPECT_EQ(opened, TProductInfo::QelSupportURL());
}

TEST(AboutForm, EnterEscapeAndTheCloseControlsCloseIt) {
  const auto closes = [](const std::function<void(TQelAboutForm&)>& act) {
    TQelAboutForm form;
    form.show();
    act(form);
    return !form.isVisible();
  };
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    EXPECT_TRUE(closes([key](TQelAboutForm& form) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(&form, &press);
    })) << key;
  }
  EXPECT_FALSE(closes([](TQelAboutForm& form) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(&form, &press);
  }));
  EXPECT_TRUE(closes([](TQelAboutForm& form) { ClickOn(form.ClosePanel()); }));
  EXPECT_TRUE(closes([](TQelAboutForm& form) { ClickOn(form.CloseImage()); }));
}

}  // namespace
}  // namespace qel
