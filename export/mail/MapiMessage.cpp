/*
 * Sends a mail through the desktop's xdg-email program. Send gives the mail to that program
 * directly or, when the process is elevated, starts this program again without elevation and
 * passes the mail on the command line, with the body in a temporary file. In the second process
 * RunMapiHandOver rebuilds the mail from those arguments and goes straight to SendToMailProgram.
 * The writing and the reading side have to agree on the switch names and on each being followed by
 * its value.
 */
#include "export/mail/MapiMessage.h"

#include <algorithm>
#include <array>

#include "core/CommandLine.h"
#include "core/Slot.h"
#include "core/Translate.h"
#include "core/files/File.h"
#include "core/files/TemporaryFiles.h"
#include "core/files/TextEncoding.h"
#include "core/logging/Debug.h"
#include "core/logging/ErrorDialog.h"
#include "core/security/Process.h"
#include "core/system/SysUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "options/commandline/CommandLineParser.h"
#include "platform/Process.h"
#include "platform/SystemInfo.h"

namespace qel {

namespace {

// Replaceable parts of the hand-over. While they are empty, Send asks TSystem::IsAdministrator and
// HandOver uses TProcess::StartNonElevated.
constinit TSlot<TMailElevationQuery> gElevationQuery;
constinit TSlot<TMailHandOverStarter> gHandOverStarter;

constexpr std::string_view kMailProgram = "xdg-email";
// The names are in upper case because arguments are upper-cased before the lookup. A new name also
// needs a branch in ApplyHandOverValue and an add call in MapiHandOverArguments.
constexpr std::array<std::string_view, 5> kHandOverSwitches = {"EMAILTO", "EMAILSUBJECT", "EMAILFORMAT",
                                                               "EMAILCONTENTFILE", "EMAILATTACHMENT"};

// The body file's text by its byte-order mark; without one it is UTF-8, as
// every file this program writes for mail.
std::string ReadBodyFile(const std::string& path) {
  const TBytes bytes = TFile::ReadAllBytes(path);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t preambleLength = 0;
  // The mark's length is cut off before decoding, or the mark would become the first character of
  // the body.
  if (const auto encoding = TTextEncoding::FromPreamble(text, preambleLength))
    return encoding->GetString(text.substr(preambleLength));
  return std::string(text);
}

// The switch's name when the argument is one of the hand-over's; empty otherwise.
std::string HandOverSwitchName(const std::string& argument) {
  // For example, "/emailto" gives "EMAILTO", while "/NOGUI" and a plain value give an empty
  // string.
  if (!TQelCommandLineParser::StartsWithSwitchIndicator(argument)) return {};
  const std::string name = AsciiUpperCase(TQelCommandLineParser::RemoveSwitchIndicator(argument));
  return std::find(kHandOverSwitches.begin(), kHandOverSwitches.end(), name) != kHandOverSwitches.end() ? name
                                                                                                        : std::string();
}

// Repeated switches overwrite the earlier value, except attachments, which add up. A body file or
// attachment that doesn't exist is passed over silently.
void ApplyHandOverValue(TMapiMessage& message, const std::string& name, const std::string& value) {
  if (name == "EMAILTO") {
    message.SetMailTo(value);
  } else if (name == "EMAILSUBJECT") {
    message.SetSubject(value);
  } else if (name == "EMAILFORMAT") {
    // The exact case only, as the sending start writes it.
    message.SetFormat(value == "HTML" ? TMailFormat::mfHtml : TMailFormat::mfText);
  } else if (name == "EMAILCONTENTFILE") {
    if (!TFile::Exists(value)) return;
    // An HTML file name overrides an earlier EMAILFORMAT, which the sending side writes before the
    // content file.
    if (TFile::IsHtmlFileName(value)) message.SetFormat(TMailFormat::mfHtml);
    message.SetBody(ReadBodyFile(value));
  } else if (name == "EMAILATTACHMENT") {
    if (!TFile::Exists(value)) return;
    auto attachments = message.GetAttachments();
    attachments.push_back(value);
    message.SetAttachments(std::move(attachments));
  }
}

}  // namespace

void SetMailElevationQuery(TMailElevationQuery pQuery) { gElevationQuery.Install(std::move(pQuery)); }
void SetMailHandOverStarter(TMailHandOverStarter pStarter) { gHandOverStarter.Install(std::move(pStarter)); }

std::string NoMailClientText() { return Translate("No Simple MAPI client installed, cannot send the message"); }

// Builds the options first and the recipients as plain arguments at the end. Empty subjects and
// bodies are left out together with their option.
std::vector<std::string> XdgEmailArguments(const IMail& pMail) {
  std::vector<std::string> arguments = {"--utf8"};
  if (const std::string subject = pMail.GetSubject(); !subject.empty()) {
    arguments.emplace_back("--subject");
    arguments.push_back(subject);
  }
  if (const std::string body = pMail.GetBody(); !body.empty()) {
    arguments.emplace_back("--body");
    arguments.push_back(body);
  }
  for (const auto& attachment : pMail.GetAttachments()) {
    arguments.emplace_back("--attach");
    arguments.push_back(attachment);
  }
  for (const auto& recipient : SplitMailAddresses(pMail.GetMailTo())) {
    // xdg-email would take such an address for an option, so the whole mail is refused before the
    // program starts.
    if (recipient.starts_with('-')) throw EMailException(InvalidMailAddressText(false));
    arguments.push_back(recipient);
  }
  return arguments;
}

// Changes the mail itself: its body becomes the first attachment, and a short text takes its
// place. This is how an HTML report gets through, since xdg-email takes its body as plain text.
void MoveBodyIntoAttachment(IMail& pMail) {
  const bool html = pMail.GetFormat() == TMailFormat::mfHtml;
  // HTML is moved whatever its size. Plain text is moved when it exceeds kMaxMailProgramBody
  // bytes; a body of exactly that size stays.
  if (!html && pMail.GetBody().size() <= kMaxMailProgramBody) return;
  // A private folder of its own: a fixed name in a shared folder could be
  // planted or read by another user.
  const std::string page = TTemporaryFiles::Get(html ? "html" : "txt", "Report", true);
  // Has to happen before SetBody below replaces the text.
  TFile::WriteAllText(page, pMail.GetBody());
  auto attachments = pMail.GetAttachments();
  attachments.insert(attachments.begin(), page);
  pMail.SetAttachments(std::move(attachments));
  pMail.SetFormat(TMailFormat::mfText);
  pMail.SetBody(Translate("Please find the scan report and additional charts attached."));
}

std::vector<std::string> MapiHandOverArguments(const IMail& pMail, const std::string& pBodyFile) {
  std::vector<std::string> arguments = {"/NOGUI", "/SENDMAPIMAIL"};
  const auto add = [&arguments](std::string_view name, std::string value) {
    arguments.push_back("/" + std::string(name));
    arguments.push_back(std::move(value));
  };
  if (const std::string to = pMail.GetMailTo(); !to.empty()) add("EMAILTO", to);
  if (const std::string subject = pMail.GetSubject(); !subject.empty()) add("EMAILSUBJECT", subject);
  add("EMAILFORMAT", MailFormatText(pMail.GetFormat()));
  add("EMAILCONTENTFILE", pBodyFile);
  for (const auto& attachment : pMail.GetAttachments()) add("EMAILATTACHMENT", attachment);
  return arguments;
}

std::span<const std::string_view> MapiHandOverSwitches() { return kHandOverSwitches; }

// Makes the general parser pass over switches that ReadMapiHandOver reads itself. SENDMAPIMAIL is
// registered apart because it has no value after it.
void RegisterMapiHandOverSwitches() {
  const auto parser = TQelCommandLineParser::GetInstance();
  parser->RegisterParametersToIgnore({"SENDMAPIMAIL"});
  const std::vector<std::string> names(kHandOverSwitches.begin(), kHandOverSwitches.end());
  parser->RegisterParametersToIgnore(std::span<const std::string>(names), true);
}

// The format is checked before the mail takes either path, because MoveBodyIntoAttachment later
// turns HTML into text with an attachment and the combination could no longer be recognised.
void TMapiMessage::Send() {
  if (GetFormat() == TMailFormat::mfHtml && !GetAttachments().empty())
    throw EInvalidOperation(Translate("MAPI mails in HTML format must not contain any attachments."));
  const auto elevated = gElevationQuery.Get();
  if (elevated ? elevated() : TSystem::IsAdministrator())
    HandOver();
  else
    SendToMailProgram();
}

void TMapiMessage::HandOver() {
  const std::string program = platform::ExecutableFilePath();
  // The desktop's mail program runs for the user, not for root; without one
  // (or without a way to start this program again) nothing is handed over.
  if (platform::FindProgramInPath(kMailProgram).empty() || program.empty()) {
    // On this path a missing mail program is shown in a dialog and Send returns normally, whereas
    // SendToMailProgram throws.
    ShowErrorDialog(EMailException(NoMailClientText()));
    return;
  }
  // The file has to outlive this call, because the started process reads it later.
  const std::string bodyFile = TTemporaryFiles::Get("");
  TFile::WriteAllText(bodyFile, GetBody());
  const auto arguments = MapiHandOverArguments(*this, bodyFile);
  // The starter receives the arguments as a list. The default start takes one string, so each
  // argument is quoted there; a subject such as "My scan" then stays a single argument.
  if (const auto starter = gHandOverStarter.Get()) {
    starter(program, arguments);
    return;
  }
  std::string parameters;
  for (const auto& argument : arguments)
    parameters += (parameters.empty() ? "" : " ") + QuoteArgumentForShell(argument);
  TProcess::StartNonElevated(QuoteArgumentForShell(program), parameters, {});
}

void TMapiMessage::SendToMailProgram() {
  // Must come before XdgEmailArguments, which reads the changed body and attachments. The message
  // keeps these changes after sending.
  MoveBodyIntoAttachment(*this);
  const std::string program = platform::FindProgramInPath(kMailProgram);
  if (program.empty()) throw EMailException(NoMailClientText());
  int exitCode = 0;
  const std::uint32_t error = platform::RunProcessAndWait(program, XdgEmailArguments(*this), &exitCode);
  // The first value reports a failure to run the program, the second the program's own answer. The
  // user sees the same text for both; the debug log tells them apart.
  if (error != 0 || exitCode != 0) {
    TDebug::DebugLogFmt("xdg-email failed: error %d, exit code %d", {static_cast<int>(error), exitCode});
    throw EMailException(NoMailClientText());
  }
}

void TMapiMessage::SendMail(const std::string& pSendTo, const std::string& pSubject, const std::string& pBody,
                            bool pShowWindow) {
  std::vector<std::string> recipients;
  SplitQuotedToStrings(StringReplace(pSendTo, ",", ";", {TReplaceFlag::rfReplaceAll}), recipients, ';');
  SendMail(recipients, pSubject, pBody, pShowWindow);
}

// Exceptions from Send reach the caller.
void TMapiMessage::SendMail(const std::vector<std::string>& pSendTo, const std::string& pSubject,
                            const std::string& pBody, bool pShowWindow) {
  const auto message = New<TMapiMessage>();
  message->SetMailTo(JoinStrings(pSendTo, ";"));
  message->SetBody(pBody);
  message->SetSubject(pSubject);
  message->SetShowMapiClientWindow(pShowWindow);
  message->Send();
}

std::shared_ptr<TMapiMessage> ReadMapiHandOver(std::span<const std::string> pArguments) {
  const auto message = New<TMapiMessage>();
  for (std::size_t i = 0; i + 1 < pArguments.size(); ++i) {
    const std::string name = HandOverSwitchName(pArguments[i]);
    if (name.empty()) continue;
    ApplyHandOverValue(*message, name, pArguments[i + 1]);
    // Steps over the value, so that a subject reading "/EMAILTO" isn't taken for a switch.
    ++i;
  }
  return message;
}

// True means that xdg-email ran and answered 0. A body file that is missing leaves the body empty,
// so nothing is sent in that case either.
bool RunMapiHandOver(std::span<const std::string> pArguments) {
  const auto message = ReadMapiHandOver(pArguments);
  if (message->GetSubject().empty() || message->GetBody().empty()) {
    TDebug::DebugLog("The mail hand-over holds no subject or no body: nothing is sent.");
    return false;
  }
  message->SetShowMapiClientWindow(true);
  try {
    // Repeats the check from Send, which is bypassed here: calling Send would ask about elevation
    // again and could start yet another process.
    if (message->GetFormat() == TMailFormat::mfHtml && !message->GetAttachments().empty())
      throw EInvalidOperation(Translate("MAPI mails in HTML format must not contain any attachments."));
    message->SendToMailProgram();
    return true;
  } catch (const EMailException& e) {
    ShowErrorDialog(e);
  } catch (const EOSError& e) {
    ShowErrorDialog(e);
  } catch (const EInvalidOperation& e) {
    ShowErrorDialog(e);
  }
  return false;
}

}  // namespace qel
