/*
 * Exercises the dialogs from the caller's side: their text checks, real windows, remembered
 * answers and the mode without a user interface. Showing a dialog blocks the caller, so a window
 * test first arms the driver, whose timer then acts from inside the dialog's event loop, and
 * checks what was recorded once the call has returned. Calls from a worker thread are awaited
 * while the GUI thread keeps pumping events. The fixtures replace process-wide state (web address
 * opener, console streams, event log sink, no-GUI flag) and put it back in their destructors.
 */
#include "ui/kit/Dialogs.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QCommandLinkButton>
#include <QtWidgets/QLabel>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/ProductInfo.h"
#include "core/logging/Console.h"
#include "core/logging/ErrorDialog.h"
#include "core/logging/LoggingTesting.h"
#include "core/logging/WindowsEventLog.h"
#include "options/global/GlobalOptions.h"
#include "ui/kit/DialogInstallation.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/TaskDialogWindow.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using enum TQelDialogButton;

// Acts on the next task dialog that is shown, from the GUI thread's event
// loop (the dialog's own). A dialog that no action closes within ten seconds
// is closed, so that a failing test does not hang.
class TDialogsTestDriver {
 public:
  using TAction = std::function<void(TTaskDialogWindow &)>;

  // Returns at once, so it must be called before the call that shows the dialog. One call serves
  // one dialog. The action may capture the test's locals by reference, because it runs while the
  // test is blocked in that dialog.
  void OnNextDialog(TAction action) {
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    const auto started = std::chrono::steady_clock::now();
    // The timer is also the connection's context object, so the lambda goes away together with it.
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer, started, action = std::move(action)] {
      TTaskDialogWindow *const window = VisibleDialog();
      // Polls every 10 ms until a window is visible. After ten seconds without one it goes on, to
      // remove the timer.
      if (window == nullptr && std::chrono::steady_clock::now() - started < 10s) return;
      // Stopped before the action runs, so that events processed inside the action cannot start it
      // a second time. The timer is deleted later because this lambda is still running on its
      // behalf.
      timer->stop();
      timer->deleteLater();
      if (window == nullptr) return;
      ++fShown;
      // A window first seen after the time limit is counted but not handed to the action; it is
      // just closed below.
      if (std::chrono::steady_clock::now() - started < 10s) action(*window);
      // Runs as soon as the action returns: a window the action left open is closed with mrNone,
      // which ends the caller's wait.
      if (window->isVisible()) window->done(mrNone);
    });
    timer->start();
  }

  [[nodiscard]] int Shown() const { return fShown; }

  // Takes the first visible match, which is enough as long as a test has one dialog open at a
  // time; null when there is none.
  static TTaskDialogWindow *VisibleDialog() {
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (auto *window = dynamic_cast<TTaskDialogWindow *>(widget); window != nullptr && window->isVisible())
        return window;
    return nullptr;
  }

  // The caption must match exactly, with the "&" that marks the shortcut key: "&Help", not "Help".
  // The result is null when no button matches.
  static QAbstractButton *ButtonNamed(TTaskDialogWindow &window, const std::string &caption) {
    for (QAbstractButton *button : window.Buttons())
      if (button->text().toStdString() == caption) return button;
    return nullptr;
  }

  static std::vector<std::string> Captions(TTaskDialogWindow &window) {
    std::vector<std::string> captions;
    for (QAbstractButton *button : window.Buttons()) captions.push_back(button->text().toStdString());
    return captions;
  }

 private:
  int fShown = 0;
};

// Waits for a worker's result on the GUI thread, processing events meanwhile.
template <class T>
T DialogsTestAwait(std::future<T> &worker) {
  // Longer than the driver's ten seconds, so the driver can give up on a dialog before this wait
  // does.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  // A plain get() here would block the GUI thread while the worker waits for that same thread to
  // show its dialog, and neither would go on. The zero wait just asks for the state. The worker
  // must be started with std::launch::async, since a deferred one never becomes ready.
  while (worker.wait_for(0ms) != std::future_status::ready && std::chrono::steady_clock::now() < deadline)
    PumpMainThreadQueue(10ms);
  // The loop ends either way, so the state is asked once more to tell a result from a timeout.
  if (worker.wait_for(0ms) != std::future_status::ready) throw std::runtime_error("the worker hangs");
  // Passes on an exception the worker threw. The future is used up afterwards, so a worker can be
  // awaited once.
  return worker.get();
}

// Records the addresses the dialogs would open.
class DialogsTest : public ::testing::Test {
 protected:
  // The opener answers true, as if the address had been opened, and no browser starts. It holds a
  // pointer to this fixture, so it must be taken out before the fixture is gone.
  DialogsTest() {
    TDialog::SetWebAddressOpener([this](const std::string &address) {
      std::lock_guard lock(fLock);
      fOpened.push_back(address);
      return true;
    });
  }
  ~DialogsTest() override { TDialog::SetWebAddressOpener({}); }

  // Returns a copy made under the lock, since the opener may be called while another thread reads.
  std::vector<std::string> Opened() {
    std::lock_guard lock(fLock);
    return fOpened;
  }

  TDialogsTestDriver fDriver;
  std::mutex fLock;
  std::vector<std::string> fOpened;
};

// --- Texts
// ---------------------------------------------------------------------------------

TEST(DialogsTexts, OnlyTheProgramsOwnTextsAreCheckedForPlaceholders) {
  // A placeholder is refused when a blank follows it or quotes enclose it, in upper case as well.
  // At the end of the text, or with letters right behind it as in "%dpx", it passes.
  const struct {
    const char *Text;
    bool Refused;
  } cases[] = {
      {"Cannot open %s", false}, {"Cannot open %s now", true}, {"File \"%d\" is gone", true},
      {"Done: 100%", false},     {"%D and %S ", true},         {"Width %dpx", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Text);
    if (c.Refused) {
      try {
        TDialog::CheckDialogText("pLowerText", c.Text);
        ADD_FAILURE() << "not refused";
      } catch (const EInvalidArgumentValue &error) {
        // The whole message is compared, down to the five blanks before the bracket, and it must
        // quote the refused text and the parameter's name.
        EXPECT_EQ(std::string(error.what()), "The parameter pLowerText was invalid: \"" + std::string(c.Text) +
                                                 "\"     (Text shown with dialogs should not contain format "
                                                 "specifiers.)");
      }
    } else {
      EXPECT_NO_THROW(TDialog::CheckDialogText("pLowerText", c.Text));
    }
  }
  // A task dialog names the field; it needs a title or a text.
  TTaskDialogProperties caption = TTaskDialogProperties::Minimal("Title", "Text");
  // Title and text are valid here, so the exception can come from the caption alone. No driver is
  // armed: the check has to throw before a window opens.
  caption.DialogCaption = "Copy \"%s\"";
  EXPECT_THROW(TDialog::ShowTaskDialog(caption), EInvalidArgumentValue);
  TTaskDialogProperties empty = TTaskDialogProperties::Minimal("", "");
  EXPECT_THROW(TDialog::ShowTaskDialog(empty), EArgumentException);
}

TEST(DialogsTexts, TheKnowledgeBaseSearchIsOneEncodedValue) {
  // A CR LF pair becomes a single blank. Quoted paths and MAX_SIZE turn into "<var>", while the
  // quoted word "plain" stays as it is.
  const struct {
    const char *Message;
    const char *SearchText;
  } cases[] = {
      {"Cannot read\r\nthe file", "Cannot read the file"},
      {"Cannot open \"/home/anna/report.txt\": access denied", "Cannot open <var>: access denied"},
      {"Option \"MAX_SIZE\" and \"plain\" differ", "Option <var> and \"plain\" differ"},
      {"Key \"C:\\Temp\\a.txt\" missing", "Key <var> missing"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Message);
    EXPECT_EQ(TDialog::KnowledgeBaseSearchText(c.Message), c.SearchText);
  }
  // Address and article number come from the product data, so the expectations follow when those
  // change. In the search below, "x/y" in quotes first becomes "<var>" and the line break a blank;
  // encoding comes last, hence "%3Cvar%3E%20end".
  const std::string base = TProductInfo::QelKnowledgeBaseURL();
  const std::string article = std::to_string(TProductInfo::ArticleNumber());
  // "&", "#" and "=" in a message stay inside the search value.
  EXPECT_EQ(
      TDialog::KnowledgeBaseAddress("", "A & B #1=\"x/y\"\nend"),
      base + "/index.php?action=search&article_no=" + article + "&searchvalue=A%20%26%20B%20%231%3D%3Cvar%3E%20end");
  // A complete address is returned unchanged with its "#x", and the message plays no part.
  EXPECT_EQ(TDialog::KnowledgeBaseAddress("https://example.org/help#x", "m"), "https://example.org/help#x");
  EXPECT_EQ(TDialog::KnowledgeBaseAddress("1234", "m"), base + "/1234");
}

TEST(DialogsTexts, OnlyLinksBecomeMarkupInADialogsText) {
  // The link's label holds a tag of its own, so the whole link is shown as text rather than as
  // markup.
  EXPECT_EQ(TaskDialogTextToHtml("See <a href=\"https://example.org/?a=1&b=2\">the <b>page</b></a>"),
            "See &lt;a href=&quot;https://example.org/?a=1&amp;b=2&quot;&gt;the "
            "&lt;b&gt;page&lt;/b&gt;&lt;/a&gt;");
  // With a plain label the link survives, though the "&" in its address is still escaped. The
  // image tag becomes text and the line break "<br>".
  EXPECT_EQ(TaskDialogTextToHtml("File <img src=x>\nSee <a "
                                 "href=\"https://example.org/?a=1&b=2\">help</a>."),
            "File &lt;img src=x&gt;<br>See <a "
            "href=\"https://example.org/?a=1&amp;b=2\">help</a>.");
}

// --- Windows
// -------------------------------------------------------------------------------

TEST_F(DialogsTest, AnErrorOffersCloseNotOkAndAHelpCommandLink) {
  std::vector<std::string> captions;
  bool helpIsCommandLink = false;
  bool closeIsDefault = false;
  // Results are stored in locals and compared after the call, when the dialog has closed.
  fDriver.OnNextDialog([&](TTaskDialogWindow &window) {
    captions = TDialogsTestDriver::Captions(window);
    // A missing button gives a null pointer, which the cast passes on as null, so the test fails
    // on the expectation and does not crash.
    helpIsCommandLink = dynamic_cast<QCommandLinkButton *>(TDialogsTestDriver::ButtonNamed(window, "&Help")) != nullptr;
    auto *close = dynamic_cast<QPushButton *>(TDialogsTestDriver::ButtonNamed(window, "&Close"));
    closeIsDefault = close != nullptr && close->isDefault();
    testing::SaveScreenshot(window, "TaskDialogErrorWithHelp");
    // Without a Close button nothing is clicked here, and the driver closes the window itself.
    if (close != nullptr) close->click();
  });
  // The caller asks for OK but gets drClose, because the answer names the button that was shown.
  EXPECT_EQ(TDialog::ShowError("The index file is damaged.", TQelDialogType::dtError, {dbOk}, TQelDialogResult::drOk),
            TQelDialogResult::drClose);
  EXPECT_EQ(fDriver.Shown(), 1);
  EXPECT_EQ(captions, (std::vector<std::string>{"&Help", "&Close"}));
  EXPECT_TRUE(helpIsCommandLink);
  // No OK is shown for drOk: the row's first button is the default, so Enter
  // closes rather than opening the browser.
  EXPECT_TRUE(closeIsDefault);
  EXPECT_TRUE(Opened().empty());
}

TEST_F(DialogsTest, AWorkersErrorIsShownOnTheGuiThreadAndHelpSearchesTheKnowledgeBase) {
  std::vector<std::string> captions;
  fDriver.OnNextDialog([&](TTaskDialogWindow &window) {
    captions = TDialogsTestDriver::Captions(window);
    TDialogsTestDriver::ButtonNamed(window, "&Help")->click();
  });
  // The error is raised on another thread, while the driver's timer and the window live on this
  // one.
  auto worker = std::async(std::launch::async, [] {
    return TDialog::ShowError("Cannot read \"/srv/a b.txt\" & more", TQelDialogType::dtError, {dbClose},
                              TQelDialogResult::drClose);
  });
  // The GUI thread keeps processing events while it waits for the worker.
  EXPECT_EQ(DialogsTestAwait(worker), TQelDialogResult::drHelp);
  EXPECT_EQ(captions, (std::vector<std::string>{"&Help", "&Close"}));
  // An ASSERT, because the next lines index the list.
  ASSERT_EQ(Opened().size(), 1u);
  EXPECT_EQ(Opened()[0], TDialog::KnowledgeBaseAddress("", "Cannot read \"/srv/a b.txt\" & more"));
  // Spells the encoded text out, since the comparison above would also hold if
  // KnowledgeBaseAddress itself were wrong: the quoted path is "<var>" and "&" is "%26".
  EXPECT_NE(Opened()[0].find("&searchvalue=Cannot%20read%20%3Cvar%3E%20%26%20more"), std::string::npos) << Opened()[0];
}

TEST_F(DialogsTest, CustomButtonsAreCommandLinksWhenAnyHasAHint) {
  // Shows the same three buttons with the given hints and returns how each was drawn. An empty
  // hint list is accepted for three captions.
  const auto shownAs = [this](const std::vector<std::string> &hints) {
    TTaskDialogProperties properties = TTaskDialogProperties::Minimal("Replace the file?", "It exists.");
    properties.CustomButtons().Assign({"Replace", "Keep both", "Skip"}, hints);
    std::vector<std::string> kinds;
    fDriver.OnNextDialog([&](TTaskDialogWindow &window) {
      for (QAbstractButton *button : window.Buttons())
        kinds.push_back(dynamic_cast<QCommandLinkButton *>(button) != nullptr ? "link" : "push");
      window.Buttons().at(1)->click();
    });
    // The clicked button is the one at index 1, and its answer is 101.
    EXPECT_EQ(TDialog::ShowTaskDialog(properties), 101);
    return kinds;
  };
  EXPECT_EQ(shownAs({}), (std::vector<std::string>{"push", "push", "push"}));
  // One hint on the last button is enough to turn all three into command links.
  EXPECT_EQ(shownAs({"", "", "Nothing is copied"}), (std::vector<std::string>{"link", "link", "link"}));
}

TEST_F(DialogsTest, ALinkGoesToTheHandlerOrToTheOpener) {
  TTaskDialogProperties properties = TTaskDialogProperties::Information("Updates", "");
  properties.MessageText = "See <a href=\"https://example.org/news\">the news</a>.";
  const auto clickLink = [this](TTaskDialogProperties &dialog) {
    fDriver.OnNextDialog([](TTaskDialogWindow &window) {
      // Found by its object name, so renaming the label in the window breaks this test.
      auto *label = window.findChild<QLabel *>("Content");
      // A failed ASSERT leaves just this lambda; the driver then closes the dialog and the test
      // goes on.
      ASSERT_NE(label, nullptr);
      // Emitting the label's signal replaces a mouse click on the link. The address is the
      // argument given here, not one read from the text.
      emit label->linkActivated("https://example.org/news");
      window.Buttons().front()->click();
    });
    EXPECT_EQ(TDialog::ShowTaskDialog(dialog), mrOk);
  };
  clickLink(properties);
  // No handler is set in the first round, so the address reaches the opener.
  EXPECT_EQ(Opened(), (std::vector<std::string>{"https://example.org/news"}));
  std::string handled;
  properties.OnHyperLinkClicked = [&handled](const std::string &address) { handled = address; };
  clickLink(properties);
  EXPECT_EQ(handled, "https://example.org/news");
  // Still the one address of the first round: a handler takes the opener's place and is not called
  // in addition to it.
  EXPECT_EQ(Opened().size(), 1u);
}

// --- Remembered answers
// ---------------------------------------------------------------------

class DialogsRememberedTest : public DialogsTest {
 protected:
  // Both tests use the same id without disturbing each other, because each test gets a fresh
  // fixture with its own options.
  static constexpr const char *kQuestion = "{5B0C9F5E-2F43-4B7A-9D59-6A2B1C3D4E5F}";

  // Reads the stored list directly instead of asking through a dialog. When nothing is stored,
  // answer keeps its old value, so look at the result first.
  bool Remembered(int &answer) const {
    const auto &items = fOptions->GetDoNotAskAgainList()->Items();
    const auto found = items.find(kQuestion);
    if (found == items.end()) return false;
    answer = found->second;
    return true;
  }

  // Declared before the options, because members are built in this order and destroyed in reverse:
  // the folder exists before its path is used and outlives the options.
  testing::TTemporaryFolder fFolder;
  std::shared_ptr<TQelGlobalOptions> fOptions = New<TQelGlobalOptions>(
      TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
};

TEST_F(DialogsRememberedTest, EscapeWithTheBoxTickedStoresNothingAYesIsRememberedAndAnsweredWithoutWindow) {
  // Remembered() looks into fOptions, so the checks mean something only if that object is also the
  // global instance.
  ASSERT_EQ(TQelGlobalOptions::Instance(), fOptions.get());
  ASSERT_TRUE(fOptions->GetDoNotAskAgainList());
  // Captures nothing, so the same question can be asked here and from a worker thread.
  const auto ask = [] {
    return TDialog::ShowDoNotAskAgainDialog("The list holds hidden files.", "Show hidden files?",
                                            TQelDialogIcon::diQuestion, {dbYes, dbNo}, TQelDialogResult::drNo,
                                            kQuestion);
  };
  fDriver.OnNextDialog([](TTaskDialogWindow &window) {
    window.findChild<QCheckBox *>("VerificationCheckBox")->setChecked(true);
    testing::SaveScreenshot(window, "TaskDialogQuestionWithCheckBox");
    // Delivered straight to the window, so the test does not depend on which window has the
    // keyboard focus.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&window, &escape);
  });
  // The question has no Cancel button, yet closing it with Escape answers drCancel. Such an answer
  // is no decision and is not stored, although the box was ticked.
  EXPECT_EQ(ask(), TQelDialogResult::drCancel);
  int answer = 0;
  EXPECT_FALSE(Remembered(answer));

  fDriver.OnNextDialog([](TTaskDialogWindow &window) {
    window.findChild<QCheckBox *>("VerificationCheckBox")->setChecked(true);
    TDialogsTestDriver::ButtonNamed(window, "&Yes")->click();
  });
  EXPECT_EQ(ask(), TQelDialogResult::drYes);
  ASSERT_TRUE(Remembered(answer));
  // What is stored is the modal result, not the dialog result enumeration.
  EXPECT_EQ(answer, mrYes);
  EXPECT_EQ(fDriver.Shown(), 2);

  // From now on, also from a worker, nobody is asked.
  auto worker = std::async(std::launch::async, ask);
  // No action is armed now. A window shown by mistake would keep the worker waiting until the
  // await gives up, so the test would still fail.
  EXPECT_EQ(DialogsTestAwait(worker), TQelDialogResult::drYes);
  EXPECT_EQ(fDriver.Shown(), 2);
}

TEST_F(DialogsRememberedTest, ExcludedAnswersAreNotRemembered) {
  TTaskDialogProperties properties = TTaskDialogProperties::Question("Stop the search?", "It is still running.");
  fDriver.OnNextDialog([](TTaskDialogWindow &window) {
    window.findChild<QCheckBox *>("VerificationCheckBox")->setChecked(true);
    TDialogsTestDriver::ButtonNamed(window, "&No")->click();
  });
  // The answer is returned as usual; being listed as excluded just keeps it from being stored.
  EXPECT_EQ(TDialog::ShowDoNotAskAgainDialog(properties, kQuestion, {mrNo}), mrNo);
  // The box's final state is written back to the caller even when nothing is remembered.
  EXPECT_TRUE(properties.CheckState);
  int answer = 0;
  EXPECT_FALSE(Remembered(answer));
}

// --- Without user interface
// --------------------------------------------------------------------

class TDialogsRecordingLog : public platform::IEventLogSink {
 public:
  struct TEntry {
    platform::TEventType Type;
    std::string Message;
  };

  // Each source refers to this log and writes to its one list, so the log must outlive the sources
  // it hands out.
  std::unique_ptr<platform::IEventSource> RegisterSource(std::string_view, std::string_view) override {
    return std::make_unique<TSource>(*this);
  }
  std::vector<TEntry> Entries() {
    std::lock_guard lock(fLock);
    return fEntries;
  }

 private:
  // As a nested class it may use the log's private lock and list.
  class TSource : public platform::IEventSource {
   public:
    explicit TSource(TDialogsRecordingLog &log) : fLog(log) {}
    std::string Name() const override { return "Tolvane"; }
    bool Report(platform::TEventType type, std::uint16_t, std::uint32_t, std::string_view message) override {
      std::lock_guard lock(fLog.fLock);
      // The message is a view of the caller's text, so it is copied into the entry.
      fLog.fEntries.push_back({type, std::string(message)});
      return true;
    }

   private:
    TDialogsRecordingLog &fLog;
  };

  std::mutex fLock;
  std::vector<TEntry> fEntries;
};

class DialogsNoGuiTest : public DialogsTest {
 protected:
  // Runs after the base fixture has set the opener and after the streams and the log below have
  // been created, so both replacements are ready to be handed over.
  DialogsNoGuiTest() {
    SetNoGui(true);
    TConsole::SetStandardStreams(fStreams);
    TWindowsEventLog::SetEventLogSink(fLog);
  }
  // Takes the replacements out before the members holding them are released. UninstallDialogs also
  // runs after a test that installed nothing.
  ~DialogsNoGuiTest() override {
    TWindowsEventLog::SetEventLogSink(nullptr);
    TConsole::SetStandardStreams(nullptr);
    SetNoGui(false);
    UninstallDialogs();
  }

  std::shared_ptr<testing::TFakeStandardStreams> fStreams =
      std::make_shared<testing::TFakeStandardStreams>(false, false);
  std::shared_ptr<TDialogsRecordingLog> fLog = std::make_shared<TDialogsRecordingLog>();
};

// No driver is armed: each call must return by itself with the default it was given.
TEST_F(DialogsNoGuiTest, MessagesGoToTheConsoleAndTheEventLogAndTheDefaultAnswers) {
  EXPECT_EQ(
      TDialog::ShowError("The index file is damaged.", TQelDialogType::dtError, {dbClose}, TQelDialogResult::drClose),
      TQelDialogResult::drClose);
  TTaskDialogProperties warning = TTaskDialogProperties::Warning("Low disk space", "Only 2 MB are left.");
  // The answer is exactly this value; nobody is there to press a button.
  warning.DefaultButton = mrCancel;
  EXPECT_EQ(TDialog::ShowTaskDialog(warning), mrCancel);
  TTaskDialogProperties question = TTaskDialogProperties::Question("Go on?", "");
  question.DefaultButton = mrYes;
  EXPECT_EQ(TDialog::ShowTaskDialog(question), mrYes);
  EXPECT_EQ(TDialog::Show("Saved.", TQelDialogType::dtConfirmation, {dbOk}, TQelDialogResult::drOk),
            TQelDialogResult::drOk);

  // The error goes to the error stream with a CR LF line end, while the warning goes to standard
  // output with a plain line feed.
  EXPECT_EQ(fStreams->Error(), "The index file is damaged.\r\n");
  // The warning is the only text on standard output: the question and "Saved." show up in the
  // event log alone.
  EXPECT_EQ(fStreams->Output(), "Low disk space: Only 2 MB are left.\n");
  const auto entries = fLog->Entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].Type, platform::TEventType::Error);
  EXPECT_NE(entries[0].Message.find("The index file is damaged."), std::string::npos);
  EXPECT_EQ(entries[1].Type, platform::TEventType::Warning);
  // The event log separates title and text by an empty line, where the console joins them with a
  // colon.
  EXPECT_NE(entries[1].Message.find("Low disk space\n\nOnly 2 MB are left."), std::string::npos);
  EXPECT_EQ(entries[2].Type, platform::TEventType::Information);
  // A confirmation is logged as information, as MessageDialogEventType maps it.
  EXPECT_EQ(entries[3].Type, platform::TEventType::Information);
  EXPECT_EQ(fDriver.Shown(), 0);
  EXPECT_TRUE(Opened().empty());
}

TEST_F(DialogsNoGuiTest, ErrorsAboutOutsideDataAreShownAsTheyAre) {
  // Fills the core's error and task-dialog slots, so that the free functions ShowErrorDialog and
  // ShowTaskDialog used below reach these dialogs.
  InstallDialogs();
  // The text holds "%d " on purpose, which CheckDialogText refuses in the program's own texts.
  const EFileNotFoundException missing("File not found: 100%d x.txt");
  EXPECT_NO_THROW(ShowErrorDialog(missing));
  // Here the exception's text and the additional message both hold placeholders, and neither is
  // checked.
  EXPECT_EQ(TDialog::ShowError(missing, "Cannot open \"%s\" ", false), TQelDialogResult::drClose);
  EXPECT_EQ(TDialog::ShowError(2u, "Reading 5%d done"), TQelDialogResult::drClose);
  // The program's own message is checked.
  EXPECT_THROW(TDialog::ShowError("Cannot open %s now", TQelDialogType::dtError, {dbClose}, TQelDialogResult::drClose),
               EInvalidArgumentValue);
  // Questions of the lower layers carry paths: shown as they are.
  TTaskDialogProperties question = TTaskDialogProperties::Question("Delete \"/srv/%d x\" ?", "");
  question.DefaultButton = mrNo;
  // The free function goes through the installed slot; TDialog::ShowTaskDialog would refuse the
  // quoted path with its "%d ".
  EXPECT_EQ(ShowTaskDialog(question), mrNo);
  const std::string written = fStreams->Error();
  EXPECT_NE(written.find("File not found: 100%d x.txt"), std::string::npos) << written;
  // With appendMessage false the additional message comes first, then a line break, then the
  // exception's text.
  EXPECT_NE(written.find("Cannot open \"%s\" \nFile not found: 100%d x.txt"), std::string::npos) << written;
  EXPECT_NE(written.find("Reading 5%d done"), std::string::npos) << written;
}

}  // namespace
}  // namespace qel
