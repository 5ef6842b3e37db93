#pragma once
// The mail that the user's desktop mail program sends: its compose window
// opens through xdg-email (xdg-utils), filled with subject, body,
// attachments and recipients. The mail program has no HTML body: an HTML
// mail goes as text with its page attached as "Report.html".
//
// A program that runs as root does not start the user's mail program
// itself: it writes the body to a private temporary file and starts itself
// unelevated with the hand-over switches ("/NOGUI /SENDMAPIMAIL /EMAILTO …
// /EMAILSUBJECT … /EMAILFORMAT … /EMAILCONTENTFILE … /EMAILATTACHMENT …"),
// one argument per value, so that the receiving start reads back exactly
// what was sent, blanks and quotes included.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "product/MailSettings.h"

namespace qel {

class IMapiMessage : public virtual IMail {
 public:
  virtual void SetShowMapiClientWindow(bool pValue) = 0;
  [[nodiscard]] virtual bool GetShowMapiClientWindow() const = 0;
};

class TMapiMessage : public TMail, public virtual IMapiMessage {
 public:
  // No sender, the default subject, text, the compose window shown.
  TMapiMessage() = default;

  // The mail program uses its own sender.
  void SetMailFrom(const std::string&) override {}
  [[nodiscard]] std::string GetMailFrom() const override { return {}; }
  void SetShowMapiClientWindow(bool pValue) override { fShowMapiClientWindow = pValue; }
  [[nodiscard]] bool GetShowMapiClientWindow() const override { return fShowMapiClientWindow; }

  // EInvalidOperation for HTML with attachments; as root the hand-over,
  // otherwise SendToMailProgram.
  void Send() override;
  // Opens the mail program's compose window through xdg-email, whoever
  // runs; EMailException when there is none or it failed.
  void SendToMailProgram();

  // pSendTo's "," become ";"; then split at ";" (double quotes group an item).
  static void SendMail(const std::string& pSendTo, const std::string& pSubject, const std::string& pBody,
                       bool pShowWindow);
  static void SendMail(const std::vector<std::string>& pSendTo, const std::string& pSubject, const std::string& pBody,
                       bool pShowWindow);

 private:
  void HandOver();

  bool fShowMapiClientWindow = true;
};

// Whether a mail must be handed over to an unelevated start; default:
// TSystem::IsAdministrator. Tests install their own.
using TMailElevationQuery = std::function<bool()>;
void SetMailElevationQuery(TMailElevationQuery pQuery);
// Starts the program unelevated with the hand-over's arguments; default:
// TProcess::StartNonElevated with one shell word per argument.
using TMailHandOverStarter =
    std::function<void(const std::string& pProgram, const std::vector<std::string>& pArguments)>;
void SetMailHandOverStarter(TMailHandOverStarter pStarter);

// "No Simple MAPI client installed, cannot send the message" (translated).
[[nodiscard]] std::string NoMailClientText();

// xdg-email's arguments for the mail: "--utf8", the subject and the body
// when not empty, one "--attach" per file, then the recipients.
// EMailException for a recipient that xdg-email would take for an option.
[[nodiscard]] std::vector<std::string> XdgEmailArguments(const IMail& pMail);

// The longest body the mail program is given on its command line: it
// hands the body on inside a percent-encoded mailto address, which may grow
// to three times its size, and one argument may hold 128 KiB.
inline constexpr std::size_t kMaxMailProgramBody = 32 * 1024;

// An HTML body moves into "Report.html" (UTF-8 with byte-order mark) in a
// new private temporary folder, inserted as the first attachment; the mail
// becomes text with the fixed note as its body. A text body longer than
// kMaxMailProgramBody moves into "Report.txt" the same way; a shorter one stays.
void MoveBodyIntoAttachment(IMail& pMail);

// The hand-over's arguments after the program: "/NOGUI", "/SENDMAPIMAIL",
// then each switch followed by its value as one argument.
[[nodiscard]] std::vector<std::string> MapiHandOverArguments(const IMail& pMail, const std::string& pBodyFile);

// The switches that the hand-over adds, without indicator.
[[nodiscard]] std::span<const std::string_view> MapiHandOverSwitches();
// Lets the program's command line carry "SENDMAPIMAIL" and the hand-over's
// switches with their values: they are neither reported nor taken for paths.
void RegisterMapiHandOverSwitches();

// The receiving start: the mail the hand-over's switches describe (the
// value after each switch taken as it stands); a missing content or
// attachment file is left out.
[[nodiscard]] std::shared_ptr<TMapiMessage> ReadMapiHandOver(std::span<const std::string> pArguments);
// Reads the mail and, when it has a subject and a body, gives it to the
// mail program (never handed over again, even when this start still runs
// as root: that would start itself without end); a failure
// goes to the error dialog (the debug log and standard error without a
// user interface). Whether the mail was handed to a mail program.
bool RunMapiHandOver(std::span<const std::string> pArguments);

}  // namespace qel
