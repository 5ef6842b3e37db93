/*
 * Builds a mail from the configured template, fills its body from a report written to a temporary
 * file, and sends it while the exporter is being released. The constructor fixes the transport and
 * the message, PerformExport adds settings, subject and body, and BeforeDestruction checks the
 * mail again and hands a copy to a work item. Errors before the release reach the caller as
 * exceptions; later ones go to the result notifier or an error dialog. The two hooks for subject
 * and result are shared by the whole process.
 */
#include "export/mail/EmailExport.h"

#include "core/CommandLine.h"
#include "core/ProductInfo.h"
#include "core/Slot.h"
#include "core/Translate.h"
#include "core/dates/DateUtils.h"
#include "core/dates/FileTime.h"
#include "core/files/File.h"
#include "core/files/TemporaryFiles.h"
#include "core/files/TextEncoding.h"
#include "core/logging/ErrorDialog.h"
#include "core/logging/TaskDialog.h"
#include "core/text/Placeholders.h"
#include "core/text/StringUtils.h"
#include "core/threading/WorkerPool.h"
#include "export/ExportOptionsAccess.h"
#include "export/mail/MailSendWorkerItem.h"
#include "export/mail/MapiMessage.h"
#include "export/mail/SmtpMetaMail.h"
#include "model/ProgressControl.h"
#include "model/results/PresenterExports.h"
#include "options/locator/ServiceLocator.h"
#include "platform/PathsEnvironment.h"

namespace qel {

namespace {

// constinit has both slots ready before any dynamic initialisation, so a hook can be installed at
// any time. An empty slot means the default behaviour.
constinit TSlot<TSubjectPathShortener> gSubjectPathShortener;
constinit TSlot<TMailResultNotifier> gMailResultNotifier;

// The width a scan path may take in a subject, in pixels of the form's font.
constexpr int kSubjectPathWidth = 200;
// No delay, no minimise button.
constexpr TProgressDialogOptions kSendProgressOptions = pdoNoDelay | pdoNoMinimize;

std::string ReplaceAnyCase(const std::string& text, std::string_view placeholder, const std::string& value) {
  return StringReplace(text, placeholder, value, {TReplaceFlag::rfReplaceAll, TReplaceFlag::rfIgnoreCase});
}

// %NAME% of a variable the environment holds becomes its value; anything
// else between percent signs stays.
std::string ExpandEnvironmentVariables(const std::string& text) {
  std::string result;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('%', pos);
    const std::size_t close = open == std::string::npos ? std::string::npos : text.find('%', open + 1);
    // Fewer than two percent signs are left, so no name can follow and the rest is copied below:
    // "100%" stays whole.
    if (close == std::string::npos) break;
    const std::string name = text.substr(open + 1, close - open - 1);
    const auto value = name.empty() ? std::nullopt : platform::GetEnvironmentValue(name);
    result += text.substr(pos, open - pos);
    if (value) {
      result += *value;
      // Goes on behind the closing sign of the source text, so percent signs inside the inserted
      // value are not expanded again.
      pos = close + 1;
    } else {
      // The closing sign may open the next name.
      result += '%' + name;
      // In "5% off %HOME%" the first pair encloses " off ", which is no variable. Its closing sign
      // is looked at again and opens HOME.
      pos = close;
    }
  }
  return result + text.substr(std::min(pos, text.size()));
}

std::string ExportTitleOrApplicationTitle() {
  const auto* options = ExportProgramOptions();
  if (options != nullptr && !options->GetExportTitle().empty()) return options->GetExportTitle();
  return TProductInfo::Title();
}

std::shared_ptr<IMail> ConfiguredMail() {
  const auto* options = ExportProgramOptions();
  return options != nullptr ? options->GetMail() : nullptr;
}

// Taken from the options and not from the exporter's mail, whose format CreateMailBody and
// MoveBodyIntoAttachment may change. Text when nothing is configured.
TMailFormat ConfiguredFormat() {
  const auto mail = ConfiguredMail();
  return mail ? mail->GetFormat() : TMailFormat::mfText;
}

// Asked once, by the constructor; a later change of the options does not move an exporter that
// already exists.
TEmailTransportType ConfiguredTransport() {
  // Without a user interface nobody is there to press Send in a mail program.
  if (IsNoGui()) return TEmailTransportType::ettSmtp;
  const auto* options = ExportProgramOptions();
  return options != nullptr ? options->GetEmailTransportType() : TEmailTransportType::ettMapi;
}

std::shared_ptr<ISmtpTransportSettings> ConfiguredSmtpSettings() {
  const auto* options = ExportProgramOptions();
  if (options != nullptr && options->GetMailTransportSettings()) return options->GetMailTransportSettings();
  // Empty settings instead of null: the SMTP paths dereference the result without asking, and
  // their validity check then tells what is lacking.
  return New<TSmtpTransportSettings>();
}

// The body file's text without its byte-order mark.
std::string ReadBodyText(const std::string& path) {
  const TBytes bytes = TFile::ReadAllBytes(path);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t preambleLength = 0;
  // FromPreamble also sets preambleLength, which the next line cuts off. Without a mark the bytes
  // are taken as they are.
  if (const auto encoding = TTextEncoding::FromPreamble(text, preambleLength))
    return encoding->GetString(text.substr(preambleLength));
  return std::string(text);
}

// An error is shown whatever showSuccess says; the flag only governs the good news.
void DefaultMailResult(const std::string& errorMessage, bool showSuccess) {
  if (!errorMessage.empty()) {
    ShowErrorDialog(EMailException(errorMessage));
    return;
  }
  if (!showSuccess) return;
  auto properties = TTaskDialogProperties::Information({}, Translate("The email was sent successfully."));
  static_cast<void>(ShowTaskDialog(properties));
}

void NotifyMailResult(const std::string& errorMessage, bool showSuccess) {
  if (const auto notifier = gMailResultNotifier.Get())
    notifier(errorMessage, showSuccess);
  else
    DefaultMailResult(errorMessage, showSuccess);
}

}  // namespace

void SetSubjectPathShortener(TSubjectPathShortener pShortener) { gSubjectPathShortener.Install(std::move(pShortener)); }
void SetMailResultNotifier(TMailResultNotifier pNotifier) { gMailResultNotifier.Install(std::move(pNotifier)); }

std::string ReplaceSubjectPlaceholders(const std::string& pSubject,
                                       const std::shared_ptr<IHierarchicalObject>& pRootFolder) {
  const std::string today = TDateUtils::DateTimeToString(TUTCDateTime::Now().ToLocal(), false, true);
  // The date goes in first, so that an environment variable named DATE cannot take the
  // placeholder's place.
  std::string subject = ExpandEnvironmentVariables(ReplaceAnyCase(pSubject, "%DATE%", today));
  if (!pRootFolder) return subject;
  std::string path = pRootFolder->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPath));
  if (path.empty()) return subject;
  if (const auto shorten = gSubjectPathShortener.Get()) path = shorten(path, kSubjectPathWidth);
  // The path goes in last, after the variables were expanded: a folder name with percent signs in
  // it is left as it is.
  return ReplaceAnyCase(subject, "%SCANPATH%", path);
}

TEmailExportBase::TEmailExportBase(std::string pMailTo, bool pShowDialogs, std::vector<std::string> pAttachments)
    : fEmailTransportType(ConfiguredTransport()), fShowDialogs(pShowDialogs) {
  // fTransportSettings is set for SMTP only and stays null for the mail program, so each use of it
  // must stand behind a check of the transport.
  switch (fEmailTransportType) {
    case TEmailTransportType::ettSmtp:
      fTransportSettings = ConfiguredSmtpSettings();
      fMail = New<TSmtpMetaMail>(fTransportSettings);
      break;
    case TEmailTransportType::ettMapi: fMail = New<TMapiMessage>(); break;
    default: throw EUnknownEnumException::CreateFor(fEmailTransportType);
  }
  // The template comes before the arguments below, as assigning it later would overwrite the
  // recipients and attachments they set.
  if (const auto configured = ConfiguredMail()) fMail->AssignMail(*configured);
  // Kept with its placeholders, because the root folder is not known yet. ApplySubjectPlaceholders
  // starts from this text again once PerformExport has the settings.
  fConfiguredSubject = fMail->GetSubject();
  if (!pMailTo.empty()) fMail->SetMailTo(pMailTo);
  if (!pAttachments.empty()) {
    auto attachments = fMail->GetAttachments();
    attachments.insert(attachments.end(), pAttachments.begin(), pAttachments.end());
    fMail->SetAttachments(std::move(attachments));
  }
  ApplySubjectPlaceholders();
}

// Replaces whatever subject the mail holds by then. A subject set by hand must therefore come
// after the last call, as in SendTo.
void TEmailExportBase::ApplySubjectPlaceholders() {
  fMail->SetSubject(ReplaceSubjectPlaceholders(fConfiguredSubject, fMailExportSettings.HierarchicalObject()));
}

// An export without a progress control counts as not cancelled.
bool TEmailExportBase::ExportCancelled() const {
  return fMailExportSettings.Progress && fMailExportSettings.Progress->IsCancellationRequested();
}

void TEmailExportBase::PerformExport(const TExportSettings& pExportSettings) {
  fMailExportSettings = pExportSettings;
  if (fEmailTransportType == TEmailTransportType::ettSmtp) {
    // The settings come first: when both are invalid, the caller hears about the server and not
    // about the mail. Throwing does not stop the release from trying again and reporting through
    // the notifier.
    if (!fTransportSettings->IsValid()) throw EInvalidMailSettings(fTransportSettings->ErrorMessage());
    if (!fMail->IsValid()) throw EInvalidMailSettings(fMail->ErrorMessage());
    return;
  }
  TBaseExport::PerformExport(pExportSettings);
}

void TEmailExportBase::BeforeDestruction() {
  TBaseExport::BeforeDestruction();
  // The last reference may go anywhere: no exception leaves here.
  try {
    // Also reached when PerformExport threw or was never called; SendTo relies on the latter.
    ValidateAndSend();
  } catch (const std::exception& e) {
    ShowErrorDialog(e);
  }
}

void TEmailExportBase::ValidateAndSend() {
  // A cancelled export ends without a word: no mail and no call of the notifier.
  if (ExportCancelled()) return;
  if (fEmailTransportType == TEmailTransportType::ettSmtp) {
    // Both checks run before either result is used, so the message can hold both reasons, the
    // mail's first. Trim drops the line break that is left over when one of them is empty.
    const bool mailValid = fMail->IsValid();
    const bool settingsValid = fTransportSettings->IsValid();
    if (!mailValid || !settingsValid) {
      NotifyMailResult(Trim(fMail->ErrorMessage() + "\n" + fTransportSettings->ErrorMessage()), false);
      return;
    }
  }
  Send();
}

void TEmailExportBase::Send() {
  std::shared_ptr<IMail> sender;
  std::shared_ptr<IQelProgressControl> progress;
  if (fEmailTransportType == TEmailTransportType::ettSmtp) {
    // A new message and not fMail itself: the work item may still be sending when this exporter is
    // gone.
    sender = New<TSmtpMetaMail>(fTransportSettings);
    progress = CreateProgressControl(
        kSendProgressOptions,
        TProgressDialogStrings::Create(Translate("Sending email report ..."), Translate("Sending email"),
                                       Translate("Processing"), {}, {}));
    progress->SetMarquee(true);
    progress->Show();
  } else {
    // No progress control here; it stays null, which onDone has to test for.
    sender = New<TMapiMessage>();
    // The mail program takes no HTML body: the page travels as an attachment.
    if (fMail->GetFormat() == TMailFormat::mfHtml && !fMail->GetAttachments().empty())
      MoveBodyIntoAttachment(*fMail);
  }
  // Must follow MoveBodyIntoAttachment, which changes fMail; assigned earlier, the sender would
  // still carry the HTML body.
  sender->AssignMail(*fMail);
  const bool showSuccess = fShowDialogs && fEmailTransportType == TEmailTransportType::ettSmtp;
  // Captures the progress and the flag by value and never this, since the exporter may be
  // destroyed before the worker is done.
  const auto onDone = [progress, showSuccess](const std::shared_ptr<IWorkItem>& item) {
    if (progress && !progress->IsCancellationRequested()) progress->Close();
    const auto result = std::dynamic_pointer_cast<IHasErrorMessage>(item);
    // An item that offers no error message counts as sent.
    NotifyMailResult(result ? result->ErrorMessage() : std::string(), showSuccess);
  };
  const auto item = New<TMailSendWorkerItem>(sender, onDone, progress);
  if (IsNoGui()) {
    // Both steps are called by hand on this thread, so the mail is dealt with before the release
    // ends, without the pool.
    item->DoWork();
    item->Finished();
  } else {
    TWorkerPool::GlobalInstance()->AddWorkItem(item, TPriority::Normal);
  }
}

std::string TEmailExport::GetEmailBodyFile() {
  std::string prefix = ExportTitleOrApplicationTitle() + "_" + Translate("Report");
  // The title "Weekly scan" gives the prefix "Weekly_scan_Report". Only blanks are replaced.
  for (char& c : prefix)
    if (c == ' ') c = '_';
  return TTemporaryFiles::Get(ConfiguredFormat() == TMailFormat::mfHtml ? "html" : "txt", prefix, true);
}

void TEmailExport::PerformExport(const TExportSettings& pExportSettings) {
  // The settings must be in place first: the subject takes its root from them, and CreateMailBody
  // its progress and presenters. The body must precede the base call, which checks the finished
  // mail.
  SetMailExportSettings(pExportSettings);
  ApplySubjectPlaceholders();
  CreateMailBody();
  if (!ExportCancelled()) TEmailExportBase::PerformExport(pExportSettings);
}

void TEmailExport::CreateMailBody() {
  // A mail that already has a body keeps it, and no report file is written for it.
  if (ExportCancelled() || !GetMail()->GetBody().empty()) return;
  fMailBodyFile = GetEmailBodyFile();
  std::shared_ptr<TFileStreamExport> bodyExport;
  if (ConfiguredFormat() == TMailFormat::mfText)
    bodyExport = New<TEmailTextBodyExport>(fMailBodyFile);
  else
    bodyExport = New<TEmailHtmlBodyExport>(fMailBodyFile, GetTransportType() == TEmailTransportType::ettSmtp);
  // Disposed on every way out: the file is complete and closed after it.
  // Disposing may fail too (a picture to embed is unreadable): on the
  // normal way that failure reaches the caller.
  try {
    bodyExport->PerformExport(MailExportSettings());
  } catch (...) {
    // A second failure while disposing is dropped, so that the rethrow below gives the caller the
    // first one.
    try {
      bodyExport->Dispose();
    } catch (const std::exception&) {
    }
    throw;
  }
  bodyExport->Dispose();
  // Cancelled while writing: the mail keeps its empty body and its attachments, and
  // ValidateAndSend will not send it.
  if (ExportCancelled()) return;
  auto attachments = GetMail()->GetAttachments();
  if (const auto additional = std::dynamic_pointer_cast<IHasAdditionalFiles>(bodyExport)) {
    const auto files = additional->GetAdditionalFiles();
    attachments.insert(attachments.end(), files.begin(), files.end());
  }
  const auto* options = ExportProgramOptions();
  if (options != nullptr && options->GetUseSimpleMailBody()) {
    GetMail()->SetBody(
        FormatPlaceholders(Translate("{0} - Please find your reports attached."), ExportTitleOrApplicationTitle()));
    // The report comes last, behind the template's attachments and the pictures.
    attachments.push_back(fMailBodyFile);
    // Left as HTML, the mail with its attachments would make Send move the one-line body into an
    // attachment too.
    if (GetTransportType() == TEmailTransportType::ettMapi) GetMail()->SetFormat(TMailFormat::mfText);
  } else {
    GetMail()->SetBody(ReadBodyText(fMailBodyFile));
  }
  GetMail()->SetAttachments(std::move(attachments));
}

void TEmailExport::SendTo(const std::string& pBody, const std::string& pRecipients,
                          const std::vector<std::string>& pAttachments, const std::string& pSubject) {
  // No dialogs, so success is not announced, but errors still are. PerformExport is not called, so
  // an invalid mail is reported on release and not thrown.
  const auto exporter = New<TEmailExport>(std::string(), false, pAttachments);
  TExportSettings settings;
  settings.Progress = New<TDummyProgressControl>();
  exporter->SetMailExportSettings(settings);
  exporter->GetMail()->SetBody(pBody);
  exporter->GetMail()->SetMailTo(pRecipients);
  // Without a root "%SCANPATH%" stays in the text. An empty argument leaves the subject that the
  // constructor worked out.
  if (!pSubject.empty()) exporter->GetMail()->SetSubject(ReplaceSubjectPlaceholders(pSubject, nullptr));
  // The mail leaves as the exporter goes, here.
}

void TEmailTextBodyExport::ExportPresenter(const std::shared_ptr<IInterface>& pPresenter) {
  // Text wins when a presenter offers both text and a picture; one that offers neither is left out
  // of the mail.
  if (Supports<IHasTextualRepresentation>(pPresenter)) {
    TFormattedTextExport::ExportPresenter(pPresenter);
    return;
  }
  const auto picture = Supports<IImageFileExportable>(pPresenter);
  if (!picture) return;
  const auto titled = Supports<IHasTitle>(pPresenter);
  const std::string file = GetImageFileName(titled ? titled->GetTitle() : std::string());
  // Listed only when the picture was really written, because each file in the list becomes an
  // attachment.
  if (picture->ExportImage(TExportOptions::Create(GetExportSettings().HierarchicalObject(), file)))
    AddAdditonalFile(file);
}

TEmailHtmlBodyExport::TEmailHtmlBodyExport(std::string pFilename, bool pUseFileFolderIcons)
    : TStaticHTMLExport(std::move(pFilename), pUseFileFolderIcons, [] {
        // Read in the initialiser, since the base class needs the flag when it is constructed.
        const auto* options = ExportProgramOptions();
        return options != nullptr && options->GetUseSimpleMailBody();
      }()) {}

void RegisterEmailExporters() {
  // The template arguments after the class are what Resolve must pass: recipients and dialog flag
  // here, the file name for the two body exporters.
  TQelGlobalContainer::RegisterType<IExportMaster, TEmailExport, std::string, bool>("EMAIL");
  TQelGlobalContainer::RegisterType<IExportMaster, TEmailTextBodyExport, std::string>(
      "EMAIL" + MailFormatText(TMailFormat::mfText));
  TQelGlobalContainer::RegisterType<IExportMaster, TEmailHtmlBodyExport, std::string>(
      "EMAIL" + MailFormatText(TMailFormat::mfHtml));
}

}  // namespace qel
