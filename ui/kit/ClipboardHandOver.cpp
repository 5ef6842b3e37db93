#include "ui/kit/ClipboardHandOver.h"

#include <atomic>

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include "core/logging/MessageManager.h"
#include "platform/ClipboardManager.h"

namespace qel {

namespace {

std::atomic<bool> gKeepClipboard{false};

}  // namespace

void KeepClipboardAfterExit(bool pKeep) { gKeepClipboard = pKeep; }

bool ClipboardKeptAfterExit() { return gKeepClipboard; }

void ServeClipboardBeforeExit(std::chrono::milliseconds pLimit) {
  if (!gKeepClipboard.exchange(false)) return;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
  QClipboard* const clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr || !clipboard->ownsClipboard()) return;
  // The application object's end hands the content to the manager.
  if (QGuiApplication::platformName() == QLatin1String("xcb") && platform::X11ClipboardManagerRuns()) return;

  TMessageManager::Write("No clipboard manager: the copied results are served until another program copies",
                         TMessageLevel::mlDebug);
  QEventLoop loop;
  QTimer::singleShot(pLimit, &loop, &QEventLoop::quit);
  QObject::connect(clipboard, &QClipboard::changed, &loop, [clipboard, &loop](QClipboard::Mode pMode) {
    if (pMode == QClipboard::Clipboard && !clipboard->ownsClipboard()) loop.quit();
  });
  // Quitting while the windows were open ended the loop before; this one
  // must run whatever happened to the application's.
  loop.exec();
}

}  // namespace qel
