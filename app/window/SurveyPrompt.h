#pragma once
// Now and then asks a regular user to fill in a short satisfaction survey
// on the maker's survey server, in a web-view dialog: only after the
// program was idle in the foreground for half a minute, only from the third
// use on, and then not again for 30 days (180 once the survey was
// completed). Clicks, the wheel and released keys end an idle period; plain
// mouse moves do not. Ctrl+Alt+Shift+C opens the survey at once. The
// server is asked whether it answers on a worker thread. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QtCore/QObject>
#include <QtCore/QTimer>

#include "app/window/MainWindowPresenters.h"

namespace qel {

struct TSurveyHooks {
  // Milliseconds of a steady clock.
  std::function<std::int64_t()> TickCount;
  // The program is the active application.
  std::function<bool()> ApplicationActive;
  // A modal window is open.
  std::function<bool()> ModalWindowOpen;
  // Whether the survey server answers; called on a worker thread.
  std::function<bool(const std::string& address)> ServerAnswers;
  // Shows the survey; true when it was completed.
  std::function<bool(const std::string& address)> ShowDialog;
};

// The system's clock, the application's state and the URLExists check,
// with the dialog given (the program's web-view dialog).
[[nodiscard]] TSurveyHooks DefaultSurveyHooks(std::function<bool(const std::string& address)> showDialog);

class TSurveyPrompt final : public QObject {
 public:
  explicit TSurveyPrompt(TSurveyHooks hooks, QObject* parent = nullptr);
  ~TSurveyPrompt() override;
  TSurveyPrompt(const TSurveyPrompt&) = delete;
  TSurveyPrompt& operator=(const TSurveyPrompt&) = delete;

  void SetSurveyId(std::string id) { fSurveyId = std::move(id); }
  // From now on the prompt watches the application's input and its idle time.
  void StartWatching();
  // One idle look: counts the idle time and offers the survey when due.
  void Idle();
  // Opens the survey when the server answers, whatever the dates.
  void ShowSurvey();
  [[nodiscard]] std::string SurveyAddress() const;
  [[nodiscard]] bool ServerCheckRunning() const noexcept { return fServerCheckRunning; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TSurveyHooks fHooks;
  std::string fSurveyId = "257576";
  std::int64_t fIdleStart = 0;
  bool fServerCheckRunning = false;
  bool fWatching = false;
  QTimer fIdleTimer;
  std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
};

// The program's services of the main window: the survey prompt and the
// crash reports' out-of-memory text.
class TProgramMainWindowServices final : public TInterfacedObject, public virtual IMainWindowServices {
 public:
  explicit TProgramMainWindowServices(std::function<bool(const std::string& address)> showSurvey);
  void SetSurveyId(const std::string& pId) override;
  void SurveyIdle() override;
  void SetOutOfMemoryMessage(const std::string& pMessage) override;

 private:
  std::unique_ptr<TSurveyPrompt> fSurvey;
};

}  // namespace qel
