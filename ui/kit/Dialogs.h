#pragma once
// The program's one way to tell the user something or to ask a question:
// messages, errors and questions as task dialogs, with an error dialog whose
// Help button searches the maker's knowledge base, and questions whose answer
// the user may have remembered ("Do not show again").
//
// Every operation may be called from any thread: without a user interface
// (no-GUI mode) the calling thread writes the message to the console and the
// event log and answers the default at once; otherwise the dialog is shown on
// the GUI thread while the caller waits. Texts the program writes itself
// (titles, captions, composed messages) must hold no format placeholders;
// errors and other outside data are shown as they are.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/logging/TaskDialog.h"

namespace qel {

class TDialog {
 public:
  TDialog() = delete;

  // A message box: upperText is the main instruction, lowerText the message.
  static TQelDialogResult Show(const std::string& upperText, const std::string& lowerText, TQelDialogType dialogType,
                               TQelDialogButtons buttons, TQelDialogResult defaultButton);
  static TQelDialogResult Show(const std::string& messageText, TQelDialogType dialogType, TQelDialogButtons buttons,
                               TQelDialogResult defaultButton);

  // An error with a Help command link that opens the knowledge base: a
  // search for the message when kbid is empty, kbid itself when it is a
  // complete address, else the article kbid. OK is offered as Close.
  static TQelDialogResult ShowError(const std::string& title, const std::string& message, TQelDialogType dialogType,
                                    TQelDialogButtons buttons, TQelDialogResult defaultButton, const std::string& kbid);
  static TQelDialogResult ShowError(const std::string& message, TQelDialogType dialogType, TQelDialogButtons buttons,
                                    TQelDialogResult defaultButton);
  // The system's text for the error code, a line break and the message.
  static TQelDialogResult ShowError(std::uint32_t errorID, const std::string& additionalMessage);
  // The exception's message with the additional message before it (after it
  // when appendMessage), logged at debug level first; shown as it is.
  static TQelDialogResult ShowError(const std::exception& exception, const std::string& additionalMessage = {},
                                    bool appendMessage = false);
  static TQelDialogResult ShowUACElevationError();

  // The general form: answers the pressed button's modal result (mrCancel
  // when the dialog was closed, DefaultButton when none could be shown) and
  // writes the check box's final state back to CheckState.
  static int ShowTaskDialog(TTaskDialogProperties& properties);

  // The remembered answer to the question uniqueId when there is one (no
  // window then); else the dialog with "Do not show again", whose answer is
  // remembered when the box was ticked, unless it is one of
  // resultsNotToPersist or the dialog was merely closed.
  static int ShowDoNotAskAgainDialog(TTaskDialogProperties& properties, const std::string& uniqueId,
                                     const std::vector<int>& resultsNotToPersist = {});
  static TQelDialogResult ShowDoNotAskAgainDialog(const std::string& messageText, const std::string& messageTitle,
                                                  TQelDialogIcon iconType, TQelDialogButtons buttons,
                                                  TQelDialogResult defaultButton, const std::string& uniqueId);
  static TQelDialogResult ShowDoNotAskAgainDialog(const std::string& message, TQelDialogIcon iconType,
                                                  TQelDialogButtons buttons, TQelDialogResult defaultButton,
                                                  const std::string& uniqueId);
  static void ShowDoNotAskAgainDialog(const std::string& message, const std::string& uniqueId, TQelDialogIcon iconType);
  // Remembers the answer to the question uniqueId, as a ticked "Do not show
  // again" does: for questions whose own button means "always".
  static void RememberAnswer(const std::string& uniqueId, int answer);

  // --- The knowledge base ---
  // The message made fit for a search: line breaks become blanks, quoted
  // paths and identifiers become "<var>".
  [[nodiscard]] static std::string KnowledgeBaseSearchText(const std::string& message);
  // The address the Help button opens (see ShowError); the search's values
  // are percent-encoded, so no message can change the address's shape.
  [[nodiscard]] static std::string KnowledgeBaseAddress(const std::string& kbid, const std::string& message);
  // Opens that address in the browser; false when nothing was opened.
  static bool OpenKnowledgeBase(const std::string& kbid, const std::string& message);
  // The knowledge-base opener of the content-reader check: the article below
  // the knowledge base's address.
  static void OpenKnowledgeBaseArticle(const std::string& article);

  // What opens web addresses (links, the knowledge base); empty: the
  // browser, for web and mail addresses only.
  using TWebAddressOpener = std::function<bool(const std::string& address)>;
  static void SetWebAddressOpener(TWebAddressOpener opener);

  // Raises EInvalidArgumentValue naming the parameter when the text still
  // holds a format placeholder ("%s " or "\"%d\"").
  static void CheckDialogText(std::string_view parameterName, const std::string& text);

  // The handlers the error and task-dialog slots of the core get.
  static void ShowErrorFromHandler(const std::exception& error, std::string_view additionalMessage, bool appendMessage);
  static int ShowTaskDialogFromHandler(TTaskDialogProperties& properties);

 private:
  static int ShowTaskDialog(TTaskDialogProperties& properties, bool checkTexts);
  static TQelDialogResult ShowErrorText(const std::string& title, const std::string& message, TQelDialogType dialogType,
                                        TQelDialogButtons buttons, TQelDialogResult defaultButton,
                                        const std::string& kbid, bool checkTexts);
};

}  // namespace qel
