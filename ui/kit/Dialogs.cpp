/*
 * Shows messages, errors and questions as task dialogs and answers with a default where nothing
 * can be shown. The error functions compose their text and meet in ShowErrorText, which goes on to
 * ShowTaskDialog; that one picks between the log, the GUI thread and a handover from a worker.
 * Show takes a shorter path and fills the window's content itself. Questions with a remembered
 * answer look it up before showing anything and may store a new one afterwards, under one lock.
 * Web addresses go through an opener that can be replaced.
 */
#include "ui/kit/Dialogs.h"

#include <QtWidgets/QApplication>
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>
#include <utility>

#include "core/CommandLine.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/ProductInfo.h"
#include "core/ShellErrors.h"
#include "core/Slot.h"
#include "core/Translate.h"
#include "core/logging/Console.h"
#include "core/logging/ErrorDialog.h"
#include "core/logging/MessageManager.h"
#include "core/logging/SecretMask.h"
#include "core/logging/WindowsEventLog.h"
#include "core/paths/URL.h"
#include "core/system/WebLinks.h"
#include "core/text/RegExUtils.h"
#include "core/text/StringUtils.h"
#include "options/global/GlobalOptions.h"
#include "ui/kit/DialogsTables.h"
#include "ui/kit/TaskDialogWindow.h"

namespace qel {
namespace {

// The modal result of the error dialog's Help command link.
constexpr int kDialogsHelpResult = 100;

// While the slot is empty, addresses go to OpenWebAddress.
constinit TSlot<TDialog::TWebAddressOpener> gDialogsWebAddressOpener;

// The remembered answers live in the options object, which is not made for
// concurrent writers; questions from several workers meet here.
std::mutex gDialogsAnswersLock;

bool DialogsOpenAddress(const std::string& address) {
  // Taken into a local once, so the test and the call use the same opener even if another is
  // installed meanwhile.
  const TDialog::TWebAddressOpener opener = gDialogsWebAddressOpener.Get();
  return opener ? opener(address) : OpenWebAddress(address);
}

// Every byte but the unreserved characters as %XX, so that the value stays
// one value of the query whatever it holds.
std::string DialogsPercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char ch : text) {
    // A plain char may be negative for bytes above 127, and the shift below would then give an
    // index outside the table.
    const auto byte = static_cast<unsigned char>(ch);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (unreserved) {
      encoded += ch;
    } else {
      encoded += '%';
      // High half first: a space, 0x20, becomes %20, and a two-byte UTF-8 character becomes two
      // such groups.
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return encoded;
}

// The separator appears only between two non-empty texts, so a missing title leaves no stray ": "
// in front.
std::string DialogsJoin(const std::string& first, std::string_view separator, const std::string& second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + std::string(separator) + second;
}

// False for a plain QCoreApplication as well as for no application object, since neither can show
// widgets.
bool DialogsHaveWindows() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Runs the call on the GUI thread; a worker waits for it.
template <class TCall>
auto DialogsOnMainThread(TCall&& call) {
  if (IsMainThread()) return call();
  // The result type must be default-constructible. Capturing by reference works because the worker
  // waits here until the call has finished.
  decltype(call()) result{};
  SynchronizeWithMainThread([&] { result = call(); });
  return result;
}

int DialogsExecute(TTaskDialogWindowContent content, bool* checkState) {
  // Without a GUI application no window can be shown: the default answers.
  if (!DialogsHaveWindows()) return content.DefaultButton.ModalResult;
  // Must run on the GUI thread; exec blocks in its own event loop until the dialog is answered.
  TTaskDialogWindow window(std::move(content), QApplication::activeWindow());
  const int answer = window.exec();
  // Written only after a window was shown; on the early return above the caller's value stays as
  // it was.
  if (checkState != nullptr) *checkState = window.CheckState();
  return answer;
}

// Translates the properties into window content and writes the check box's state back into them.
// Expects to be on the GUI thread.
int DialogsShowTaskWindow(TTaskDialogProperties& properties) {
  if (!DialogsHaveWindows()) return properties.DefaultButton;
  TTaskDialogWindowContent content;
  content.Caption = properties.DialogCaption;
  content.Title = properties.MessageTitle;
  content.Text = properties.MessageText;
  content.MainIcon = TaskDialogMainIcon(properties.IconType);
  for (int index = 0; index < properties.CustomButtons().Count(); ++index)
    content.CustomButtons.push_back(properties.CustomButtons().Get(index));
  content.CommonButtons = DialogButtonRow(TaskDialogCommonButtons(properties.CommonButtons));
  content.DefaultButton = TDialogDefaultButton::ForResult(properties.DefaultButton);
  content.CheckBoxMessage = properties.CheckBoxMessage;
  content.CheckState = properties.CheckState;
  content.OnLinkClicked =
      properties.OnHyperLinkClicked
          ? properties.OnHyperLinkClicked
          : std::function<void(const std::string&)>([](const std::string& address) { DialogsOpenAddress(address); });
  // Without a text there is no check box to read, so the caller's CheckState is left alone.
  const bool withCheckBox = !properties.CheckBoxMessage.empty();
  return DialogsExecute(std::move(content), withCheckBox ? &properties.CheckState : nullptr);
}

// In place of a task dialog without user interface: warnings to standard
// output, errors to standard error, every message to the event log.
int DialogsWriteTaskDialog(const TTaskDialogProperties& properties) {
  // The console gets title and text joined by a colon, the event log gets them separated by an
  // empty line.
  const std::string line = DialogsJoin(properties.MessageTitle, ": ", properties.MessageText);
  if (properties.IconType == TQelDialogIcon::diWarning) TConsole::Write(MaskSecrets(line) + "\n");
  if (properties.IconType == TQelDialogIcon::diError) TConsole::WriteError(line);
  TWindowsEventLog::LogError(DialogsJoin(properties.MessageTitle, "\n\n", properties.MessageText),
                             TaskDialogEventType(properties.IconType));
  // Nobody can be asked, so callers must choose a default button whose effect is acceptable
  // unattended.
  return properties.DefaultButton;
}

// Empty when there are no options, no list or no entry. The optional keeps "never answered" apart
// from any stored number, including mrNone.
std::optional<int> DialogsRememberedAnswer(const std::string& uniqueId) {
  const TQelGlobalOptions* const options = TQelGlobalOptions::Instance();
  if (options == nullptr || !options->GetDoNotAskAgainList()) return std::nullopt;
  std::lock_guard lock(gDialogsAnswersLock);
  const auto& answers = options->GetDoNotAskAgainList()->Items();
  const auto found = answers.find(uniqueId);
  if (found == answers.end()) return std::nullopt;
  // The number is copied out while the lock is still held, so no iterator outlives it.
  return found->second;
}

void DialogsRememberAnswer(const std::string& uniqueId, int answer) {
  const TQelGlobalOptions* const options = TQelGlobalOptions::Instance();
  // Without options the answer is dropped silently, and the question will be shown again next
  // time.
  if (options == nullptr || !options->GetDoNotAskAgainList()) return;
  std::lock_guard lock(gDialogsAnswersLock);
  options->GetDoNotAskAgainList()->AddOrSetValue(uniqueId, answer);
}

TQelDialogResult DialogsResultOfAnswer(int answer) {
  // mrNone is settled here and not passed on to DialogResultOf.
  return answer == mrNone ? TQelDialogResult::drNone : DialogResultOf(answer);
}

}  // namespace

// --- Checks and addresses --------------------------------------------------------------

void TDialog::CheckDialogText(std::string_view parameterName, const std::string& text) {
  // Throws before any dialog appears, so a text whose placeholders were not filled in shows up at
  // the call that passed it.
  if (ContainsFormatSpecifier(text))
    throw EInvalidArgumentValue(parameterName, text, "Text shown with dialogs should not contain format specifiers.");
}

// The line breaks go first, because the pattern's dot would not cross them. A message like: Cannot
// open "C:\Temp\a.txt" now, becomes: Cannot open <var> now. A quoted word without delimiter or
// underscore, such as "Yes", stays.
std::string TDialog::KnowledgeBaseSearchText(const std::string& message) {
  // Quoted paths and identifiers differ from user to user and would spoil
  // the search: a quoted part that holds a path delimiter or an underscore.
  return RegExReplace(ReplaceLineBreaks(message, U' '), R"re("[^"]*[\\/_].*?")re", "<var>", false, false);
}

std::string TDialog::KnowledgeBaseAddress(const std::string& kbid, const std::string& message) {
  // No article is known, so the address becomes a search for the message. "Cannot open <var>" is
  // sent as Cannot%20open%20%3Cvar%3E.
  if (kbid.empty())
    return TProductInfo::QelKnowledgeBaseURL() + "/index.php?action=search&article_no=" +
           DialogsPercentEncode(std::to_string(TProductInfo::ArticleNumber())) +
           "&searchvalue=" + DialogsPercentEncode(KnowledgeBaseSearchText(message));
  // A full address is used unchanged; anything else is taken as an article's path below the base
  // address, so "123" gives the base followed by "/123".
  if (TURL::IsURL(kbid)) return kbid;
  return TProductInfo::QelKnowledgeBaseURL() + "/" + kbid;
}

bool TDialog::OpenKnowledgeBase(const std::string& kbid, const std::string& message) {
  return DialogsOpenAddress(KnowledgeBaseAddress(kbid, message));
}

void TDialog::OpenKnowledgeBaseArticle(const std::string& article) {
  // An empty article would otherwise turn into a search for an empty text.
  if (!article.empty()) static_cast<void>(OpenKnowledgeBase(article, {}));
}

void TDialog::SetWebAddressOpener(TWebAddressOpener opener) { gDialogsWebAddressOpener.Install(std::move(opener)); }

// --- Message dialogs ------------------------------------------------------------------------

TQelDialogResult TDialog::Show(const std::string& upperText, const std::string& lowerText, TQelDialogType dialogType,
                               TQelDialogButtons buttons, TQelDialogResult defaultButton) {
  // Checked ahead of the branch without user interface, so an unsuitable text fails there too.
  CheckDialogText("pUpperText", upperText);
  CheckDialogText("pLowerText", lowerText);
  if (IsNoGui()) {
    const std::string entry = DialogsJoin(upperText, "\n", lowerText);
    // With both texts empty nothing is logged, but the default is still returned.
    if (!entry.empty()) TWindowsEventLog::LogError(entry, MessageDialogEventType(dialogType));
    return defaultButton;
  }
  TTaskDialogWindowContent content;
  content.Caption = TProductInfo::Title();
  content.Title = upperText;
  content.Text = lowerText;
  content.MainIcon = TaskDialogMainIcon(MessageDialogIcon(dialogType));
  content.CommonButtons = DialogButtonRow(MessageDialogButtons(buttons));
  content.DefaultButton = MessageDialogDefault(defaultButton);
  // A message dialog that cannot be shown answers its default.
  if (content.DefaultButton.Kind != TDialogDefaultButton::TKind::ModalResult)
    content.DefaultButton.ModalResult = ModalResultOf(defaultButton);
  // The content is captured by reference and copied for the window on the GUI thread; the caller
  // waits, so it stays alive.
  const int answer = DialogsOnMainThread([&] { return DialogsExecute(content, nullptr); });
  return DialogsResultOfAnswer(answer);
}

TQelDialogResult TDialog::Show(const std::string& messageText, TQelDialogType dialogType, TQelDialogButtons buttons,
                               TQelDialogResult defaultButton) {
  // A single text is the body; the heading stays empty.
  return Show({}, messageText, dialogType, buttons, defaultButton);
}

// --- Errors ---------------------------------------------------------------------------------------

TQelDialogResult TDialog::ShowErrorText(const std::string& title, const std::string& message,
                                        TQelDialogType /*dialogType*/, TQelDialogButtons buttons,
                                        TQelDialogResult defaultButton, const std::string& kbid, bool checkTexts) {
  // Common end of the error functions. The dialog type is ignored, since every dialog from here
  // carries the error icon. checkTexts is false where the text comes from the system or an
  // exception and may contain percent signs of its own.
  TTaskDialogProperties properties = TTaskDialogProperties::Minimal(title, message);
  properties.IconType = TQelDialogIcon::diError;
  properties.CustomButtons().Add(Translate("&Help"),
                                 TURL::IsURL(kbid)
                                     ? Translate("Opens your web browser to show additional help and information.")
                                     : Translate("Opens your web browser to search our Knowledge Base"),
                                 kDialogsHelpResult);
  // Error dialogs offer Close, not OK.
  if (buttons.Contains(TQelDialogButton::dbOk)) {
    // Works on this function's own copy of the set. OK alone becomes Close; OK with Cancel becomes
    // just Cancel, because Close is added only when nothing is left.
    buttons.Exclude(TQelDialogButton::dbOk);
    if (buttons.Empty()) buttons = {TQelDialogButton::dbClose};
  }
  properties.CommonButtons = buttons;
  properties.DefaultButton = ModalResultOf(defaultButton);
  TMessageManager::Write("TDialog.ShowError(): " + message, TMessageLevel::mlDebug);
  const int answer = ShowTaskDialog(properties, checkTexts);
  // Help ends the dialog: the browser is opened, drHelp is returned and the error is not shown
  // again. Whether the browser opened is not reported.
  if (answer == kDialogsHelpResult) {
    // The search uses the message alone; the title plays no part in it.
    static_cast<void>(OpenKnowledgeBase(kbid, message));
    return TQelDialogResult::drHelp;
  }
  return DialogsResultOfAnswer(answer);
}

TQelDialogResult TDialog::ShowError(const std::string& title, const std::string& message, TQelDialogType dialogType,
                                    TQelDialogButtons buttons, TQelDialogResult defaultButton,
                                    const std::string& kbid) {
  return ShowErrorText(title, message, dialogType, buttons, defaultButton, kbid, true);
}

TQelDialogResult TDialog::ShowError(const std::string& message, TQelDialogType dialogType, TQelDialogButtons buttons,
                                    TQelDialogResult defaultButton) {
  return ShowError({}, message, dialogType, buttons, defaultButton, {});
}

TQelDialogResult TDialog::ShowError(std::uint32_t errorID, const std::string& additionalMessage) {
  // The system's text and the message composed for it (which names the
  // file or server) are shown as they are.
  return ShowErrorText({}, DialogsJoin(GetErrorMessageText(errorID), "\n", additionalMessage), TQelDialogType::dtError,
                       {TQelDialogButton::dbClose}, TQelDialogResult::drClose, {}, false);
}

TQelDialogResult TDialog::ShowError(const std::exception& exception, const std::string& additionalMessage,
                                    bool appendMessage) {
  // Logged here because the caller passes the exception directly; ShowErrorFromHandler leaves this
  // step out.
  TMessageManager::Write(additionalMessage, exception);
  // Masked before it is handed on, so the dialog, the debug message and a search started by Help
  // all work with the masked text.
  return ShowErrorText({}, MaskSecrets(ErrorDialogText(exception, additionalMessage, appendMessage)),
                       TQelDialogType::dtError, {TQelDialogButton::dbClose}, TQelDialogResult::drClose, {}, false);
}

void TDialog::ShowErrorFromHandler(const std::exception& error, std::string_view additionalMessage,
                                   bool appendMessage) {
  // The slot has logged the error already.
  static_cast<void>(ShowErrorText({}, MaskSecrets(ErrorDialogText(error, additionalMessage, appendMessage)),
                                  TQelDialogType::dtError, {TQelDialogButton::dbClose}, TQelDialogResult::drClose, {},
                                  false));
}

TQelDialogResult TDialog::ShowUACElevationError() {
  // The empty article id makes Help search for the second text.
  return ShowError(Translate("This task requires administrator\nprivileges"),
                   Translate("To perform this task, you must log on using an administrator account."),
                   TQelDialogType::dtError, {TQelDialogButton::dbClose}, TQelDialogResult::drClose, {});
}

// --- Task dialogs -------------------------------------------------------------------------------

int TDialog::ShowTaskDialog(TTaskDialogProperties& properties) { return ShowTaskDialog(properties, true); }

int TDialog::ShowTaskDialogFromHandler(TTaskDialogProperties& properties) {
  // Questions of the lower layers carry paths and names in their texts.
  return ShowTaskDialog(properties, false);
}

int TDialog::ShowTaskDialog(TTaskDialogProperties& properties, bool checkTexts) {
  // Applies to texts written in the program; callers whose texts carry paths or names pass false,
  // because those may look like format specifiers.
  if (checkTexts) {
    CheckDialogText("pDialogProperties.MessageText", properties.MessageText);
    CheckDialogText("pDialogProperties.MessageTitle", properties.MessageTitle);
    CheckDialogText("pDialogProperties.DialogCaption", properties.DialogCaption);
  }
  // A caption alone is not enough. This is tested on each path, also when the dialog would only be
  // logged.
  if (properties.MessageTitle.empty() && properties.MessageText.empty())
    throw EArgumentException("The dialog needs at least a MessageTitle or a MessageText");
  // Without user interface the calling thread answers at once.
  if (IsNoGui()) return DialogsWriteTaskDialog(properties);
  if (IsMainThread()) return DialogsShowTaskWindow(properties);
  // The GUI thread works on its own copy; the check box's state comes back.
  TTaskDialogProperties shown = properties;
  int answer = mrNone;
  // The worker waits here, which keeps the referenced locals alive; the GUI thread must therefore
  // not be waiting for that worker.
  SynchronizeWithMainThread([&] { answer = DialogsShowTaskWindow(shown); });
  // Nothing but the check box is copied back; other changes to the copy are lost.
  properties.CheckState = shown.CheckState;
  return answer;
}

// --- Remembered answers ---------------------------------------------------------------------

int TDialog::ShowDoNotAskAgainDialog(TTaskDialogProperties& properties, const std::string& uniqueId,
                                     const std::vector<int>& resultsNotToPersist) {
  // A remembered answer returns before the properties are touched and without checking their
  // texts.
  if (const auto remembered = DialogsRememberedAnswer(uniqueId)) return *remembered;
  // Replaces any check box the caller had set up.
  properties.CheckBoxMessage = Translate("&Do not show again");
  // Cleared so that only a tick made in this dialog counts, not a value left in the properties
  // from before.
  properties.CheckState = false;
  const int answer = ShowTaskDialog(properties);
  // Where no window was shown the state is still false, so a default given without the user is not
  // remembered.
  if (!properties.CheckState) return answer;
  const bool excluded =
      std::find(resultsNotToPersist.begin(), resultsNotToPersist.end(), answer) != resultsNotToPersist.end();
  // Escape and the close button answer mrCancel: closing is no answer.
  const bool merelyClosed = answer == mrCancel && !properties.CommonButtons.Contains(TQelDialogButton::dbCancel);
  // With Yes and No as the buttons, Escape gives mrCancel and is not stored even with the box
  // ticked. If Cancel is offered, mrCancel is a real answer and is stored, unless the caller's
  // list excludes it.
  if (!excluded && !merelyClosed) DialogsRememberAnswer(uniqueId, answer);
  return answer;
}

// Stores an answer without asking; the next question with this id returns it at once.
void TDialog::RememberAnswer(const std::string& uniqueId, int answer) { DialogsRememberAnswer(uniqueId, answer); }

TQelDialogResult TDialog::ShowDoNotAskAgainDialog(const std::string& messageText, const std::string& messageTitle,
                                                  TQelDialogIcon iconType, TQelDialogButtons buttons,
                                                  TQelDialogResult defaultButton, const std::string& uniqueId) {
  TTaskDialogProperties properties = TTaskDialogProperties::DoNotShowAgain(messageTitle, messageText);
  properties.IconType = iconType;
  properties.CommonButtons = buttons;
  properties.DefaultButton = ModalResultOf(defaultButton);
  // Remembered and fresh answers are both modal results, so one conversion serves both.
  return DialogsResultOfAnswer(ShowDoNotAskAgainDialog(properties, uniqueId));
}

TQelDialogResult TDialog::ShowDoNotAskAgainDialog(const std::string& message, TQelDialogIcon iconType,
                                                  TQelDialogButtons buttons, TQelDialogResult defaultButton,
                                                  const std::string& uniqueId) {
  return ShowDoNotAskAgainDialog(message, {}, iconType, buttons, defaultButton, uniqueId);
}

void TDialog::ShowDoNotAskAgainDialog(const std::string& message, const std::string& uniqueId,
                                      TQelDialogIcon iconType) {
  // Ticking the box and pressing OK stores the answer; closing with Escape does not, as no Cancel
  // is offered, and the notice will appear again.
  static_cast<void>(
      ShowDoNotAskAgainDialog(message, iconType, {TQelDialogButton::dbOk}, TQelDialogResult::drOk, uniqueId));
}

}  // namespace qel
