#pragma once
// The e-mail report: an exporter of the mail medium that writes the exported
// lists as the body of a mail (plain text or HTML, through one of the two
// body exporters), attaches the chart pictures and other files the body
// needs, and sends the mail when the last reference to the exporter goes.
// It goes by SMTP or to the desktop's mail program, as the options say;
// without a user interface always by SMTP, at once on the releasing thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export/HtmlExports.h"
#include "export/TextExports.h"
#include "product/MailSettings.h"

namespace qel {

// The files an exporter wrote beside its own (chart pictures).
class IHasAdditionalFiles : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::vector<std::string> GetAdditionalFiles() const = 0;
};

// The key of the "The email was sent successfully." message's "do not show again".
inline constexpr std::string_view kMailSentMessageId = "{FE324FF7-6EAF-4383-BBDF-17FC31E8B07B}";

// Shortens a display path to a width in pixels for a subject; installed by
// the user interface. Default: the path unshortened.
using TSubjectPathShortener = std::function<std::string(const std::string& pPath, int pMaxWidth)>;
void SetSubjectPathShortener(TSubjectPathShortener pShortener);

// Tells the user that a mail went out (pErrorMessage empty) or why it did
// not. Default: an error dialog, or an information dialog when pShowSuccess.
using TMailResultNotifier = std::function<void(const std::string& pErrorMessage, bool pShowSuccess)>;
void SetMailResultNotifier(TMailResultNotifier pNotifier);

// The configured subject with "%DATE%" (any case) as today's short date,
// %NAME% environment variables expanded and "%SCANPATH%" (any case) as the
// root's display path, shortened to 200 pixels; without a root or with an
// empty path the placeholder stays.
[[nodiscard]] std::string ReplaceSubjectPlaceholders(const std::string& pSubject,
                                                     const std::shared_ptr<IHierarchicalObject>& pRootFolder);

class TEmailExportBase : public TBaseExport {
 public:
  // The transport, a message of it filled from the options' template; a
  // non-empty pMailTo replaces the recipients, pAttachments are added.
  TEmailExportBase(std::string pMailTo, bool pShowDialogs, std::vector<std::string> pAttachments = {});

  [[nodiscard]] TMediaType MediaType() const override { return TMediaType::cmMail; }
  // SMTP: EInvalidMailSettings when the settings or the mail are not valid.
  // Desktop mail program: the presenter pass (which writes nothing).
  void PerformExport(const TExportSettings& pExportSettings) override;
  // Ends the export, then validates and sends.
  void BeforeDestruction() override;

  [[nodiscard]] const std::shared_ptr<IMail>& GetMail() const noexcept { return fMail; }
  [[nodiscard]] TEmailTransportType GetTransportType() const noexcept { return fEmailTransportType; }

 protected:
  // Fills the mail's body and attachments.
  virtual void CreateMailBody() = 0;
  void ExportItem(const TExportItem&, const TExportItemFlags&, const IViewTypeColumnsPtr&,
                  const TExportViewModel&) override {}
  void ApplySubjectPlaceholders();
  [[nodiscard]] bool ExportCancelled() const;
  // The settings of this export; set by PerformExport.
  [[nodiscard]] const TExportSettings& MailExportSettings() const noexcept { return fMailExportSettings; }
  void SetMailExportSettings(const TExportSettings& pSettings) { fMailExportSettings = pSettings; }

 private:
  void ValidateAndSend();
  void Send();

  std::shared_ptr<IMail> fMail;
  TEmailTransportType fEmailTransportType = TEmailTransportType::ettMapi;
  std::shared_ptr<ISmtpTransportSettings> fTransportSettings;
  std::string fConfiguredSubject;
  bool fShowDialogs = false;
  TExportSettings fMailExportSettings;
};

class TEmailExport : public TEmailExportBase {
 public:
  using TEmailExportBase::TEmailExportBase;

  // The body through the body exporter of the configured format, then the
  // checks of the base; a cancelled export writes no body and sends nothing.
  void PerformExport(const TExportSettings& pExportSettings) override;

  // A new private temporary file "<title>_Report.<html|txt>" (blanks as "_").
  [[nodiscard]] static std::string GetEmailBodyFile();
  // Sends a prepared mail with the configured transport; an empty subject
  // takes the configured one.
  static void SendTo(const std::string& pBody, const std::string& pRecipients,
                     const std::vector<std::string>& pAttachments, const std::string& pSubject);

  [[nodiscard]] const std::string& GetMailBodyFile() const noexcept { return fMailBodyFile; }

 protected:
  void CreateMailBody() override;
  void ExportPresenter(const std::shared_ptr<IInterface>&) override {}

 private:
  std::string fMailBodyFile;
};

// The text body: lists as formatted text; a chart as a PNG beside the body file.
class TEmailTextBodyExport : public TFormattedTextExport, public virtual IHasAdditionalFiles {
 public:
  using TFormattedTextExport::TFormattedTextExport;
  [[nodiscard]] TMediaType MediaType() const override { return TMediaType::cmMail; }
  void AddAdditonalFile(const std::string& pFilePath) { fAdditionalFiles.push_back(pFilePath); }
  [[nodiscard]] std::vector<std::string> GetAdditionalFiles() const override { return fAdditionalFiles; }

 protected:
  void ExportPresenter(const std::shared_ptr<IInterface>& pPresenter) override;

 private:
  std::vector<std::string> fAdditionalFiles;
};

// The HTML body: the static page; stand-alone (pictures embedded) when the
// report travels as an attachment of the simple mail body.
class TEmailHtmlBodyExport : public TStaticHTMLExport, public virtual IHasAdditionalFiles {
 public:
  explicit TEmailHtmlBodyExport(std::string pFilename, bool pUseFileFolderIcons = true);
  [[nodiscard]] TMediaType MediaType() const override { return TMediaType::cmMail; }
  [[nodiscard]] std::vector<std::string> GetAdditionalFiles() const override {
    return THTMLExport::GetAdditionalFiles();
  }
};

// "IExportMaster" + "EMAIL", + "EMAILTEXT" and + "EMAILHTML" in the service container.
void RegisterEmailExporters();

}  // namespace qel
