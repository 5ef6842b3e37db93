/*
 * Takes a pane toggle through a full save and restart: a first window hides its pane and writes
 * the settings file, then a second window with a fresh action and options reads that file. The
 * checks cover the text of the file as well as the pane's final geometry.
 */
#include "ui/kit/ToggleControlActionOptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QWidget>

#include "core/Core.h"
#include "options/global/GlobalOptions.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/ToggleControlAction.h"

namespace qel {
namespace {

class TToPaneAt150 final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // 144 DPI against the base of 96 gives a factor of 1.5 in both directions.
  int metric(PaintDeviceMetric metric) const override {
    if (metric == PdmDpiX || metric == PdmDpiY) return 144;
    return QWidget::metric(metric);
  }
};

TEST(ToggleControlActionOptions, AHiddenPaneStartsHiddenAndReopensAtItsStoredSize) {
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string file = folder.filePath("Settings.xml").toStdString();
  const auto config = [&] { return TGlobalOptionsConfig::Create(file, TSaveBeforeDestroy::sbdNever, 0, false); };

  {
    QWidget window;
    window.resize(800, 600);
    auto* pane = new TToPaneAt150(&window);
    pane->setGeometry(500, 0, 300, 600);
    TToggleControlAction action;
    action.setObjectName("ShowFilePreviewAction");
    action.SetControl(pane);
    const auto options = New<TQelGlobalOptions>(config());
    // The scope below ends with keeper going first, then the options, the action and the window,
    // so the unregistering still finds the options alive.
    const auto keeper = RegisterToggleControlOptions(action, options);
    action.setChecked(false);
    options->WriteOptions();
  }
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  // The pane was 300 wide, and 300 / 1.5 = 200.
  EXPECT_NE(text.str().find("<TToggleControlAction.ShowFilePreviewAction.Width>200<"), std::string::npos)
      << text.str();
  EXPECT_NE(text.str().find("<TToggleControlAction.ShowFilePreviewAction.Visible>False<"), std::string::npos);

  QWidget window;
  window.resize(800, 600);
  auto* pane = new TToPaneAt150(&window);
  // Differs from the stored bounds on purpose, so the last check can pass only with values from
  // the file.
  pane->setGeometry(700, 0, 100, 600);
  TToggleControlAction action;
  action.setObjectName("ShowFilePreviewAction");
  action.SetControl(pane);
  const auto options = New<TQelGlobalOptions>(config());
  // Reading comes before registering, which is the step that hands the stored values to the
  // action.
  ASSERT_TRUE(options->ReadOptions(false));
  const auto keeper = RegisterToggleControlOptions(action, options);
  EXPECT_TRUE(pane->isHidden());
  EXPECT_FALSE(action.isChecked());
  action.setChecked(true);
  // The left edge takes a rounding trip: 500 / 1.5 is stored as 333, and 333 * 1.5 = 499.5 has to
  // come back as 500.
  EXPECT_EQ(pane->geometry(), QRect(500, 0, 300, 600));
}

}  // namespace
}  // namespace qel
