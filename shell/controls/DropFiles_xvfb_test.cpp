/*
 * Performs a real drag between two windows on an X server, with xdotool moving the pointer. The
 * source window starts a drag on a mouse move with the button held, the target's component
 * collects the files, and the action the source gets back shows whether it was asked to copy or to
 * move. The tool runs as a process of its own while the test keeps handling events.
 */
#include "shell/controls/DropFiles.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>
#include <vector>

#include <QtCore/QMimeData>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>
#include <QtGui/QCursor>
#include <QtGui/QDrag>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/ToolTesting.h"

namespace qel {
namespace {

// A window that drags its files out as a file manager does, offering copy and move.
class TFileDragSourceWindow final : public QLabel {
 public:
  explicit TFileDragSourceWindow(std::vector<std::string> files) : fFiles(std::move(files)) {
    setText(QStringLiteral("drag from here"));
  }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override {
    // The flag is never reset, so a window starts one drag at most; further moves with the button
    // held would otherwise start another.
    if (!(event->buttons() & Qt::LeftButton) || fDragging) return;
    fDragging = true;
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const auto& file : fFiles) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file)));
    data->setUrls(urls);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // exec returns when the drag is over. Move is the proposed default, so a result of copy must
    // come from the target's answer.
    Result = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  }

 public:
  Qt::DropAction Result = Qt::IgnoreAction;

 private:
  std::vector<std::string> fFiles;
  bool fDragging = false;
};

TEST(DropFilesXvfb, FilesDraggedFromAnotherWindowFillDroppedFilesAndAreCopiedNotMoved) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb)";
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
  const testing::TTemporaryFolder folder;
  std::ofstream(folder / "one.txt") << "1";
  std::ofstream(folder / "two.txt") << "2";
  // Parks the pointer outside both windows, so that the first move of the tool enters the source
  // from elsewhere.
  QCursor::setPos(1200, 1000);
  TFileDragSourceWindow source({folder / "one.txt", folder / "two.txt"});
  source.setGeometry(40, 40, 200, 120);
  QLabel target(QStringLiteral("drop here"));
  target.setGeometry(400, 40, 200, 120);
  TQelDropFiles drop;
  drop.SetControl(&target);
  int drops = 0;
  std::vector<std::string> dropped;
  drop.OnDrop = [&](TQelDropFiles& sender, Qt::KeyboardModifiers, QPoint, TQelDropEffect& effect) {
    ++drops;
    dropped = sender.DroppedFiles();
    effect = TQelDropEffect::deCopy;
  };
  source.show();
  target.show();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return source.isVisible() && target.isVisible(); }));
  // isVisible is Qt's own state and does not tell that the X server has finished placing the
  // windows, so events are handled for another 300 ms.
  const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  (void)testing::ProcessEventsUntil([&] { return std::chrono::steady_clock::now() > settle; });
  // The windows are 200 by 120, so (100, 60) is the middle of each.
  const QPoint from = source.mapToGlobal(QPoint(100, 60));
  const QPoint to = target.mapToGlobal(QPoint(100, 60));
  const auto point = [](const QPoint& p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
  // The short move by (30, 10) with the button down starts the drag. The pauses leave time for the
  // drag events to be handled before the next step, and the last small move happens over the
  // target before the release.
  QStringList steps = QStringList{"mousemove"} + point(from) + QStringList{"mousedown", "1"} + QStringList{"mousemove"} +
                      point(from + QPoint(30, 10)) + QStringList{"sleep", "0.3", "mousemove"} + point(to) +
                      QStringList{"sleep", "0.3", "mousemove"} + point(to + QPoint(10, 5)) +
                      QStringList{"sleep", "0.3", "mouseup", "1"};
  std::vector<std::string> words;
  for (const QString& step : steps) words.push_back(step.toStdString());
  const int user = testing::StartTool("xdotool", words);
  ASSERT_NE(user, 0);
  // Signal 0 sends nothing and only asks whether the process exists. Waiting for both conditions
  // means the tool has finished its steps and the drop has been reported.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return ::kill(user, 0) != 0 && drops > 0; }))
      << "drops " << drops;
  EXPECT_EQ(dropped, (std::vector<std::string>{folder / "one.txt", folder / "two.txt"}));
  EXPECT_EQ(source.Result, Qt::CopyAction) << "the source is asked to copy, so it keeps its files";
  testing::SaveScreenshot(target, "DropFilesTarget");
}

}  // namespace
}  // namespace qel
