/*
 * Offers a survey dialog once the active program has been left idle, and then holds off for days.
 * A timer calls Idle, which checks the stored date of the next display, the idle time and the
 * usage count, while an application-wide event filter restarts the idle time on input. When the
 * survey is due, or on a hidden key combination, ShowSurvey asks the server in the background and
 * opens the dialog only if it answered. Ticks, window state, server and dialog are reached through
 * replaceable hooks.
 */
#include "app/window/SurveyPrompt.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include "app/window/LocalClock.h"
#include "core/ProductInfo.h"
#include "core/localization/Localization.h"
#include "core/logging/CommonMessageManager.h"
#include "core/logging/ExceptionLogUtils.h"
#include "core/net/URLExists.h"
#include "core/text/Placeholders.h"
#include "core/threading/AsyncProcedure.h"
#include "options/common/CommonGlobalOptions.h"

namespace qel {
namespace {

constexpr std::int64_t kIdleMs = 30000;
constexpr std::uint64_t kMinimumUses = 3;
constexpr int kPauseDays = 30;
// Replaces the shorter pause, which Idle has already set, when the dialog reports success.
constexpr int kCompletedPauseDays = 180;
// The prompt looks at the idle time once a second.
constexpr int kIdleLookMs = 1000;

// Only these four modifiers are compared, so other flags such as the keypad's don't matter, but
// Meta held with the rest rules the key out.
bool IsHiddenSurveyKey(const QKeyEvent& key) {
  return key.key() == Qt::Key_C &&
         (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier)) ==
             (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
}

}  // namespace

TSurveyHooks DefaultSurveyHooks(std::function<bool(const std::string& address)> showDialog) {
  return {.TickCount =
              [] {
                // The steady clock doesn't jump when the system time is changed, so such a change
                // can't make the user look idle.
                return std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                    .count();
              },
          .ApplicationActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; },
          .ModalWindowOpen = [] { return QApplication::activeModalWidget() != nullptr; },
          .ServerAnswers = [](const std::string& address) { return URLExists(address); },
          .ShowDialog = std::move(showDialog)};
}

TSurveyPrompt::TSurveyPrompt(TSurveyHooks hooks, QObject* parent) : QObject(parent), fHooks(std::move(hooks)) {
  fIdleTimer.setInterval(kIdleLookMs);
  connect(&fIdleTimer, &QTimer::timeout, this, [this] { Idle(); });
}

// A server check may still be under way. Its finishing step holds a copy of the shared flag and
// returns when it is false, before it touches this object. The filter is removed only while the
// application object exists.
TSurveyPrompt::~TSurveyPrompt() {
  *fAlive = false;
  if (fWatching && QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(this);
}

// A second call changes nothing, and neither does a call before the application object exists.
void TSurveyPrompt::StartWatching() {
  if (fWatching || QCoreApplication::instance() == nullptr) return;
  fWatching = true;
  QCoreApplication::instance()->installEventFilter(this);
  fIdleTimer.start();
}

// Only the first two characters of the language are sent, so de-DE becomes lang=de.
std::string TSurveyPrompt::SurveyAddress() const {
  return TProductInfo::Data().SurveyURL +
         FormatPlaceholders("/index.php/{0}?lang={1}&VERSION={2}&EDITION={3}&newtest=Y",
                            {fSurveyId, TLocalization::GetCurrentLanguage().substr(0, 2), TProductInfo::Version(),
                             TProductInfo::Edition()});
}

void TSurveyPrompt::Idle() {
  TQELCommonGlobalOptions* const options = TQELCommonGlobalOptions::Instance();
  if (options == nullptr) return;
  const TDateTime now = LocalNow();
  // 0 means that no date was stored yet. The first look then sets one 30 days ahead, so a new user
  // isn't asked at once.
  if (options->GetNextCSATDisplay() == 0) options->SetNextCSATDisplay(now + kPauseDays);
  if (now < options->GetNextCSATDisplay() || fHooks.ModalWindowOpen() || !fHooks.ApplicationActive()) return;
  // 0 means that the idle time isn't running. After input the next look only stores the tick
  // count: with 100000 stored, the survey is due from 130000 on.
  if (fIdleStart == 0) {
    fIdleStart = fHooks.TickCount();
    return;
  }
  if (fHooks.TickCount() - fIdleStart >= kIdleMs && options->GetUsageCount() >= kMinimumUses) {
    // Stored before the survey is tried, so the next looks don't ask again, and a silent server or
    // a dismissed dialog also costs the 30 days.
    options->SetNextCSATDisplay(now + kPauseDays);
    ShowSurvey();
  }
}

void TSurveyPrompt::ShowSurvey() {
  // The hidden key skips the checks in Idle and can come here while an earlier server check is
  // still waiting; one check runs at a time.
  if (fServerCheckRunning) return;
  fServerCheckRunning = true;
  const std::string address = SurveyAddress();
  const std::string root = TProductInfo::Data().SurveyURL + "/";
  // The server is asked away from the window; the dialog opens when it answered.
  auto answers = std::make_shared<bool>(false);
  (void)TAsyncProcedure::CreateAndQueue([check = fHooks.ServerAnswers, root, answers] { *answers = check(root); },
                                        nullptr, [this, alive = fAlive, answers, address] {
                                          if (!*alive) return;
                                          fServerCheckRunning = false;
                                          fIdleStart = 0;
                                          // Another modal window may have opened while the server
                                          // was asked.
                                          if (!*answers || fHooks.ModalWindowOpen()) return;
                                          if (!fHooks.ShowDialog(address)) return;
                                          if (TQELCommonGlobalOptions* const options = TQELCommonGlobalOptions::Instance())
                                            options->SetNextCSATDisplay(LocalNow() + kCompletedPauseDays);
                                        });
}

bool TSurveyPrompt::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyRelease:
      // Mouse moves are not in this list, so moving the pointer alone doesn't restart the idle
      // time.
      fIdleStart = 0;
      break;
    case QEvent::KeyPress:
      // Only the window's own key press counts, not its copies to the parents.
      if (watched->isWidgetType() && IsHiddenSurveyKey(static_cast<const QKeyEvent&>(*event))) {
        ShowSurvey();
        // Consumes the key press, so no widget acts on it as well; all other events are passed on.
        return true;
      }
      break;
    default:
      break;
  }
  return false;
}

TProgramMainWindowServices::TProgramMainWindowServices(std::function<bool(const std::string& address)> showSurvey)
    : fSurvey(std::make_unique<TSurveyPrompt>(DefaultSurveyHooks(std::move(showSurvey)))) {}

// The address is put together when the survey is tried, so an ID set after the watch has started
// still counts.
void TProgramMainWindowServices::SetSurveyId(const std::string& pId) { fSurvey->SetSurveyId(pId); }
void TProgramMainWindowServices::SurveyIdle() { fSurvey->StartWatching(); }
void TProgramMainWindowServices::SetOutOfMemoryMessage(const std::string& pMessage) {
  TExceptionLogUtils::SetOutOfMemoryText(pMessage);
}

}  // namespace qel
