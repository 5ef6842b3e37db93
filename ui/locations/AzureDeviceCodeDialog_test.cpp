#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include "cloud/NativeADAuthenticationProvider.h"
#include "ui/kit/DialogInstallation.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/TaskDialogWindow.h"

namespace qel {
namespace {

// The device-code sign-in's dialog as the user sees it: the code, a link to
// the page, OK and Cancel; OK answers OK.
TEST(AzureDeviceCodeDialog, ShowsTheCodeAndTheLinkAndOKGoesOn) {
  InstallDialogs();
  std::string labels;
  std::vector<std::string> captions;
  QTimer driver;
  driver.setInterval(10);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* const window = dynamic_cast<TTaskDialogWindow*>(widget);
      if (window == nullptr || !window->isVisible()) continue;
      driver.stop();
      for (const QLabel* label : window->findChildren<QLabel*>()) labels += label->text().toStdString() + "\n";
      for (QAbstractButton* button : window->Buttons()) captions.push_back(button->text().toStdString());
      testing::SaveScreenshot(*window, "AzureDeviceCodeDialog");
      for (QAbstractButton* button : window->Buttons())
        if (button->text().remove('&') == "OK") button->click();
      return;
    }
  });
  driver.start();
  EXPECT_EQ(ShowTaskDialog(DeviceCodePrompt("https://microsoft.com/devicelogin", "WXYZ-1234")), mrOk);
  UninstallDialogs();
  EXPECT_NE(labels.find("WXYZ-1234"), std::string::npos) << labels;
  EXPECT_NE(labels.find("href=\"https://microsoft.com/devicelogin\""), std::string::npos) << labels;
  EXPECT_EQ(captions.size(), 2U);
}

}  // namespace
}  // namespace qel
