#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include "app/crash/CrashReportDialog.h"
#include "app/crash/CrashReporter.h"
#include "app/crash/FreezeWatch.h"
#include "app/crash/ReportingApplication.h"

#include "export/ExcelExport.h"
#include "export/HtmlExports.h"
#include "export/TextExports.h"
#include "export/mail/CdoMessageSender.h"
#include "export/mail/EmailExport.h"
#include "export/mail/MapiMessage.h"
#include "export/mail/SmtpMetaMail.h"
#include "app/window/MainWindow.h"
#include "app/window/StartupCertificates.h"
#include "app/window/StartupSequence.h"
#include "app/window/StartupSlots.h"
#include "app/window/StartupSwitches.h"
#include "app/window/SurveyPrompt.h"
#include "app/window/UpdateInstallation.h"
#include "cloud/ADAuthenticationProviderService.h"
#include "cloud/AzureBlobStorageService.h"
#include "cloud/SharePointAuthentication.h"
#include "cloud/SharePointRegistrations.h"
#include "cloud/IndexServerEnumerator.h"
#include "cloud/SharePointSearchEnumerator.h"

#include "core/CommandLine.h"
#include "core/Core.h"
#include "core/MainThreadQueue.h"
#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/files/File.h"
#include "core/logging/CommonMessageManager.h"
#include "core/net/CurlEasy.h"
#include "core/logging/Console.h"
#include "core/logging/Debug.h"
#include "core/logging/ErrorDialog.h"
#include "core/logging/ExceptionHandler.h"
#include "core/logging/ExceptionLogUtils.h"
#include "core/logging/LogFileServices.h"
#include "core/logging/SecretMask.h"
#include "core/logging/TaskDialog.h"
#include "core/logging/WindowsEventLog.h"
#include "core/paths/KnownFolders.h"
#include "core/paths/Path.h"
#include "core/security/CryptProvider.h"
#include "core/security/FileSecurityTransfer.h"
#include "core/security/NetworkServices.h"
#include "core/security/OpenSslCryptProvider.h"
#include "core/localization/Localization.h"
#include "core/system/SysUtils.h"
#include "core/system/WmiQuery.h"
#include "core/threading/AsyncProcedure.h"
#include "core/text/Format.h"
#include "core/Translate.h"
#include "platform/DebuggerAttached.h"
#include "platform/SystemInfo.h"
#include "core/text/StringUtils.h"
#include "core/threading/ThreadUtils.h"
#include "core/threading/WorkerPool.h"
#include "enumerators/DirectoryGroupsSearch.h"
#include "enumerators/EnumeratorFactory.h"
#include "enumerators/FileSystemRemoteStorageService.h"
#include "enumerators/FileSystemRootOperations.h"
#include "enumerators/NetworkPaths.h"
#include "enumerators/ShellRootOperations.h"
#include "enumerators/UserLoginHelper.h"
#include "enumerators/ZipOperations.h"
#include "fileops/MetaRootOperations.h"
#include "model/results/ColumnCaptionSuffix.h"
#include "model/results/ColumnInfoProviders.h"
#include "model/results/IntermediateValueSupplier.h"
#include "model/results/PresenterColumnSets.h"
#include "model/search/ContentReaderCheck.h"
#include "app/window/InstanceHandOver.h"
#include "ntfs/roots/MftEnumeratorRegistrations.h"
#include "ntfs/roots/MftServiceRegistrations.h"
#include "ntfs/search/MftSearch.h"
#include "ntfs/search/MftSearchServices.h"
#include "ntfs/search/RemoteSearchWorkItems.h"
#include "options/commandline/CommandLineHelp.h"
#include "options/commandline/CommandLineParser.h"
#include "options/commandline/CommandLineStartup.h"
#include "options/common/Telemetry.h"
#include "options/common/TelemetrySender.h"
#include "options/global/EncipheredProperties.h"
#include "options/global/GlobalOptions.h"
#include "options/locator/ServiceLocator.h"
#include "product/FileTypeGroupsProvider.h"
#include "product/ParameterFile.h"
#include "product/PolicyValues.h"
#include "product/SingleInstance.h"
#include "product/ContextMenuEntries.h"
#include "product/ContextMenuPackage.h"
#include "product/ExplorerCommandFactory.h"
#include "product/ExplorerVerbs.h"
#include "product/FileManagerActions.h"
#include "core/system/ElevatedStart.h"
#include "product/StartAsAdmin.h"
#include "product/Options.h"
#include "shell/ItemPropertyServices.h"
#include "shell/ChangeSource.h"
#include "shell/ItemVerbs.h"
#include "product/SystemColorScheme.h"
#include "platform/PathsEnvironment.h"
#include "platform/StandardStreams.h"
#include "shell/RecentDocuments.h"
#include "shell/ShellItemParser.h"
#include "shell/VirtualFolders.h"
#include "shell/controls/QMenuTracker.h"
#include "ui/export/ExportDialogs.h"
#include "ui/export/PDFExport.h"
#include "ui/export/ViewExports.h"
#include "ui/kit/ClipboardHandOver.h"
#include "ui/kit/ClipboardInstallation.h"
#include "ui/kit/CommandSlotsInstallation.h"
#include "ui/kit/ColorScheme.h"
#include "ui/kit/DialogInstallation.h"
#include "ui/kit/ExportQtServicesInstallation.h"
#include "ui/kit/PrinterPlatformQt.h"
#include "ui/kit/FileManagerProperties.h"
#include "ui/kit/FileOperationPrompt.h"
#include "ui/kit/Dialogs.h"
#include "ui/kit/PaletteColors.h"
#include "ui/locations/CoreholdConfigurationDialog.h"
#include "ui/locations/GoogleAuthHelper.h"
#include "ui/locations/ScanTargetBrowser.h"
#include "ui/locations/ScanTargetCards.h"
#include "ui/rename/RenameDialog.h"
#include "ui/kit/ProgressControls.h"
#include "ui/kit/QtMainThreadQueue.h"
#include "ui/kit/Resources.h"
#include "ui/kit/SplashScreen.h"
#include "ui/kit/SystemImageList.h"
#include "ui/kit/UIStyle.h"
#include "ui/web/WebView.h"

// The browser engine's start with the application sets up OpenGL, whose
// drivers keep allocations for the life of the process: the leak checker of
// the sanitizer builds does not count what is allocated meanwhile.
#if defined(__SANITIZE_ADDRESS__)
#define TOLVANE_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVANE_LEAK_CHECKER 1
#endif
#endif
#ifdef TOLVANE_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
struct TUncountedAllocations {
  TUncountedAllocations() { __lsan_disable(); }
  ~TUncountedAllocations() { __lsan_enable(); }
  TUncountedAllocations(const TUncountedAllocations&) = delete;
  TUncountedAllocations& operator=(const TUncountedAllocations&) = delete;
};
#else
struct TUncountedAllocations {};
#endif

namespace {

constexpr std::string_view kHomepage = "https://www.tolvane.com";

// The satisfaction survey in the web view, zoomed to 82 %; true when the
// user completed it.
bool ShowSurveyDialog(const std::string& address) {
  if (!qel::TQelWebView::IsWebView2Available()) return false;
  try {
    return qel::TQelWebView::CreateWebViewDialog(address, 82, 750, 600, {}, true) == qel::TModalResult::mrOk;
  } catch (const qel::EInvalidOperation& error) {
    qel::TCommonMessageManager::WriteDebug("The survey could not be shown", error);
    return false;
  }
}

void ReportUnhandled(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (std::exception& e) {
    if (!qel::TExceptionHandler::DefaultExceptionHandler(e)) {
      qel::TCommonMessageManager::WriteError("Unhandled error", e);
      qel::TConsole::WriteError(e.what());
    }
  }
}

// The log files reach the user's folders, name repairs and backups through
// the layers above the logging.
void InstallLogFileServices() {
  qel::TLogFileServices services;
  services.DocumentsFolder = [] { return qel::GetSpecialFolderPath(qel::TQelShellFolder::SF_PERSONAL); };
  services.DesktopFolder = [] { return qel::GetSpecialFolderPath(qel::TQelShellFolder::SF_DESKTOPDIRECTORY); };
  services.ValidFilePath = [](std::string_view path) { return qel::TPath::GetValidFilePath(path); };
  services.CreateBackup = [](const std::string& path, int count) { qel::TFile::CreateBackup(path, count, nullptr); };
  qel::SetLogFileServices(std::move(services));
}

// Values of options stored enciphered are secrets wherever a command line is
// logged, whatever their names. The names come first, so that the values
// after them are registered as secrets too. The password of an smb:// URL
// among the arguments is a secret before the first line is logged.
void ProtectSecrets() {
  for (const auto& name : qel::EncipheredPropertyNames(tolvane::TGlobalOptions::StaticClassInfo()))
    qel::RegisterSecretSwitch(name);
  qel::ProtectCommandLineSecrets(qel::ProcessArguments());
  for (const auto& argument : qel::ProcessArguments()) (void)qel::TakeSmbSignIn(argument);
}

// The services that units find through the service locator; registered
// before it is built.
void RegisterServices() {
  qel::TQelGlobalContainer::RegisterType<qel::ICryptProvider, qel::TOpenSslCryptProvider>().AsSingleton();
  qel::InstallFileSecurityTransfer();
  qel::InstallNetworkServices();
  // Named here as well, so that the linker keeps the units that register them.
  qel::RegisterFileTypeGroupsProvider();
  qel::RegisterColumnInfoProviders();
  qel::RegisterDSMIntermediateValueSupplier();
  qel::InstallRelativeViewTypeCaptionSuffix();
  qel::RegisterFileSystemRemoteStorageService();
  // The operations on result items of local folders and of archives.
  qel::RegisterFileSystemRootOperations();
  qel::RegisterZipOperations();
  // A file opened inside an archive is extracted first, then opened like any file.
  qel::SetZipOpenFileHandler(qel::OpenPathInDefaultProgram);
  // Command-line parameters that name no file or folder may name a shell item.
  qel::InstallShellItemParser();
  // Files the program opens are remembered where desktops list recent files.
  qel::InstallRecentDocumentHandler();
  // The chooser of search locations (a folder dialog for now).
  qel::InstallScanTargetBrowser();
  // The namespace's root: home, the mounted file systems, the network, the
  // trash and the bookmarks.
  qel::InstallDesktopRootFolder();
  qel::InstallDirectoryGroups();
  // The shell's items answer the properties of result items and their item ID lists.
  qel::InstallShellPropertyServices();
  // Files the program writes are told to the shell's change notifiers.
  qel::InstallShellChangeNotifier();
  // Result items of local folders also offer "Open with" and "Properties".
  qel::InstallItemVerbs();
  // The context-menu entries: the new-style ones in the user's hive, and the
  // file managers' own files that follow every change of them.
  tolvane::InstallExplorerCommandFactory();
  tolvane::InstallFileManagerActions(true);
  // Before the options are read: the stored column sets are read into list
  // column sets of their presenters.
  qel::InstallPresenterColumnSets();
  // In one place, because the order of registration is the order in which
  // the factory asks the enumerator classes.
  qel::RegisterProgramEnumerators();
  qel::RegisterMftEnumerators();
  // Commands on result items of any roots, with the file-operation engine's
  // logs, questions and undo scripts for deletion and compression.
  qel::RegisterMetaRootOperations();
  // The exporters behind the save dialog's file types.
  qel::RegisterTextExporters();
  qel::RegisterHtmlExporters();
  qel::RegisterExcelExporter();
  qel::RegisterPdfExporter();
  // The printer and the print preview, made by the print entry point.
  qel::RegisterPrintExporters();
  // The e-mail report and its senders: SMTP over libcurl, the desktop's mail
  // program, and the hand-over's switches of an elevated start.
  qel::RegisterEmailExporters();
  qel::RegisterMailServices();
  qel::InstallCdoMessageSender();
  qel::RegisterMapiHandOverSwitches();
  // The storage service of Azure blob containers (no enumerator reaches it yet).
  qel::RegisterAzureRemoteStorageService();
  // The sign-in methods of SharePoint sites, by authentication type, and the
  // Azure AD provider their Azure AD method asks.
  qel::RegisterSharePointAuthenticationTypes();
  qel::RegisterADAuthenticationProvider();
  // SharePoint sites and hosts as scan targets, their service and root operations.
  qel::RegisterSharePointStorage();
  // The scan-target dialog's Azure card reads web addresses of blob containers.
  qel::SetConvertToInternalURL([](const qel::TURL& webAddress, qel::TURL& internalURL) {
    internalURL = qel::TAzureRemoteStorageService::ConvertToInternalURL(webAddress);
    return !internalURL.Host.empty();
  });
  // Searches of shares are answered by the central index server when one is in use.
  qel::SetIndexServerEnumeratorFactory([](const qel::TExpressionPtr& search, const qel::TExpressionPtr& exclude,
                                          const std::string& path, const qel::THierarchicalEnumeratorOptions&,
                                          qel::TSearchFilterFlags flags) {
    return qel::TIndexServerEnumerator::CreateForSearch(
        search, exclude, path,
        {flags.Contains(qel::TSearchFilterFlag::FilesFilter), flags.Contains(qel::TSearchFilterFlag::FoldersFilter)});
  });
  // Searches of SharePoint sites go to Microsoft Graph.
  qel::SetSharepointSearchEnumeratorFactory(
      [](const qel::TExpressionPtr& search, const std::string& path, const qel::THierarchicalEnumeratorOptions& options) {
        return qel::TSharePointSearchEnumerator::CreateForSearch(search, path, options);
      });
}

// A refused command line: an error dialog with Close when a GUI runs,
// standard error otherwise. The message quotes the user's own switches, so
// it is shown as it is.
void ReportCommandLineError(const std::string& message, int /*exitCode*/) {
  if (QApplication::instance() == nullptr) {
    qel::TConsole::WriteError(message);
    return;
  }
  auto properties = qel::TTaskDialogProperties::Minimal({}, message);
  properties.IconType = qel::TQelDialogIcon::diError;
  properties.CommonButtons = {qel::TQelDialogButton::dbClose};
  properties.DefaultButton = qel::mrClose;
  (void)qel::ShowTaskDialog(properties);
}

// The program's side of each start-up step; the order and the early ends are
// RunStartupSequence's.
class TProgramStartup final : public qel::TStartupSteps {
 public:
  explicit TProgramStartup(bool gui) : fGui(gui) {}

  [[nodiscard]] bool ProcessSwitch(std::string_view name) const override {
    return qel::TQelCommandLineParser::FindSwitch(name);
  }
  [[nodiscard]] bool EffectiveSwitch(std::string_view name) const override {
    return qel::TQelCommandLineParser::FindSwitch(name, fEffectiveCommandLine);
  }

  void SetProductInformation() override {
    qel::TProductInfo::Assign("Tolvane", "", false, "XQT", 0);
    // An installer's or the context-menu package's start reports no usage.
    qel::TTelemetry::SetInstallMode(ProcessSwitch("INSTALL") || ProcessSwitch("UNINSTALL") ||
                                    ProcessSwitch("REGISTERPACKAGE") || ProcessSwitch("UNREGISTERPACKAGE") ||
                                    ProcessSwitch("REMOVECONTEXTMENU"));
    qel::InstallTelemetrySender();
    qel::SoftwareIsOutDatedSlot.Install([] {
      const qel::TQelGlobalOptions* const options = qel::TQelGlobalOptions::Instance();
      return options != nullptr && options->SoftwareIsOutDated();
    });
    const std::string arguments = qel::JoinStrings(qel::MaskSecretArguments(qel::ProcessArguments()), " ");
    qel::TCommonMessageManager::WriteInformation(
        "Starting %s with arguments: %s", {qel::TProductInfo::ProductName(qel::TProductInfo::piVersion), arguments});
  }
  void BuildContainer() override {
    RegisterServices();
    // The index engine registers last (its search first) and builds the container.
    qel::RegisterMftSearchServices();
    qel::BuildMftServices();
    qel::InstallCommandLineErrorHandler(ReportCommandLineError);
  }
  // The clean-up lives with the options; nothing is read from the options
  // file for it and nothing is written back.
  void ProcessUninstall() override {
    // The files are removed below, here and now: no refresh is queued on a
    // worker that the ending program would not wait for.
    qel::SetContextMenuChangeHandler({});
    tolvane::TGlobalOptions::GetInstance()->ProcessUninstall();
    tolvane::InstallContextMenuPackage(false, false);
    // Whichever kind of entries made them, the file managers' files go too.
    static_cast<void>(tolvane::RemoveFileManagerActions());
  }
  bool EnsureSupportedSystem() override { return qel::TSystem::EnsureMinOSSupport(kHomepage); }
  bool CreateOptions() override {
    // Creating the options fires the command line's initialize moment.
    fOptions = tolvane::TGlobalOptions::GetInstance();
    if (qel::ApplicationTerminating()) return false;
    qel::TQelCommandLineParser::RegisterGlobalOptionsProperties(fOptions);
    // Before any service asks for its server: an administrator's addresses.
    qel::ApplyServerPolicyValues();
    InstallCrashReporter();
    // A downloaded update replaces the program's folder when the options go.
    qel::InstallUpdateInstallation();
    if (fGui) qel::InstallUIStyle(fOptions->GetUIStyle());
    // The switches are all registered now; sign-ins on worker threads read
    // their values from this one reading.
    qel::TUserLoginHelper::TakeSwitchValues();
    if (!qel::FireCommandLineMoment(qel::TTimeMoment::tmCreate)) return false;
    // An elevated start handed a mail over: this start sends it and ends,
    // before any window.
    if (ProcessSwitch("SENDMAPIMAIL")) {
      static_cast<void>(qel::RunMapiHandOver(qel::ProcessArguments()));
      return false;
    }
    fEffectiveCommandLine = tolvane::TParameterFile::ProcessCommandLine();
    return true;
  }
  // The index server's settings dialog alone, for the elevated restart.
  void ShowConfigurationDialogOnly() override {
    if (fGui) qel::ShowCoreholdConfigurationDialogOnly(fOptions);
  }
  bool GuardSingleInstance(bool check) override {
    // Only a start with a window meets a running one.
    fSingle = qel::RunSingleInstanceGuard(
        qel::TProductInfo::Title(), fGui && check && tolvane::UseSingleInstance(fOptions->GetMultipleInstances()),
        fEffectiveCommandLine);
    return fSingle.EndThisStart;
  }
  // The switches of installers and administrators that change the options
  // once. "/LANGUAGE" has reached the options already as they were read.
  void ApplyOneShotSwitches() override {
    // An installer's run ends right after its switches: it writes the file
    // managers' files itself, not on a worker that the end would not wait for.
    const bool installing = EffectiveSwitch("INSTALL") || EffectiveSwitch("INSTALLCERTIFICATE");
    if (installing) tolvane::InstallFileManagerActions(false);
    if (EffectiveSwitch("REGISTERPACKAGE")) tolvane::InstallContextMenuPackage(true, installing);
    if (EffectiveSwitch("UNREGISTERPACKAGE")) tolvane::InstallContextMenuPackage(false, false);
    if (EffectiveSwitch("INSTALL_AUTOSTART")) fOptions->CreateAutoStartShortCut();
    if (EffectiveSwitch("INSTALL_CONTEXTMENU")) {
      fOptions->SetContextMenuEntry(true, tolvane::TVZContextMenuEntry::vzcm_search);
      fOptions->SetContextMenuEntry(true, tolvane::TVZContextMenuEntry::vzcm_start);
    }
    for (const std::string_view name : {"AADApplicationID", "AADRedirectURI"}) {
      const std::string value = qel::TQelCommandLineParser::FindPathAfterSwitch(name, fEffectiveCommandLine);
      if (value.empty()) continue;
      if (name == "AADApplicationID")
        fOptions->SetAADApplicationID(value);
      else
        fOptions->SetAADRedirectURI(value);
    }
    if (EffectiveSwitch("SharepointDefault"))
      tolvane::TGlobalOptions::SetSharepointDefaultPath(
          qel::TQelCommandLineParser::FindPathAfterSwitch("SharepointDefault", fEffectiveCommandLine));
    ApplyIndexServerSwitches();
    if (ProcessSwitch("INSTALLCERTIFICATE")) InstallPublisherCertificatesAsAsked();
  }
  [[nodiscard]] bool AlwaysStartAsAdministrator() const override { return fOptions->GetAlwaysStartAsAdministrator(); }
  [[nodiscard]] bool IsAdministrator() const override { return qel::TSystem::IsAdministrator(); }
  void RestartElevated() override {
    if (!qel::StartElevated({}, qel::CurrentCommandLineParameters()) && fGui)
      static_cast<void>(qel::TDialog::ShowUACElevationError());
  }
  [[nodiscard]] bool SplashScreenDisabled() const override { return !fGui || fOptions->GetDisableSplashScreen(); }
  void ShowSplashScreen() override { qel::TSplashScreen::Show(); }
  void CreateMainWindow() override {
    if (!fGui) {
      qel::TConsole::Write(qel::TProductInfo::ProductName(qel::TProductInfo::piVersion) + "\n");
      return;
    }
    // The printers are asked of Qt's print support, which needs the application.
    qel::InstallQtPrinterPlatform();
    // From here the program shows its main window: what the window and its
    // parts store while they are made and used is saved.
    qel::NoteMainFormShown();
    // The survey prompt and the out-of-memory text of the crash reports.
    qel::SetMainWindowServices(qel::New<qel::TProgramMainWindowServices>(&ShowSurveyDialog));
    fForm = std::make_unique<qel::TMainForm>(qel::TMftSearch::Instance(), fOptions);
    qel::TQELFormCore::SetMainForm(fForm.get());
    // "/TRAY" (the autostart entry's), "/MINIMIZED" and "/MAXIMIZED" decide
    // how the window first shows.
    fForm->WindowRestore().ShowAsAsked(
        qel::StartWindowShow(fEffectiveCommandLine, fOptions->GetStartMaximized()));
    qel::TTelemetry::AddEvent("AppStart_Main", 0);
    // A main thread that answers no event for a minute is reported frozen.
    fFreezeWatch = std::make_unique<qel::TFreezeWatch>(std::chrono::seconds(60));
    ShowPendingCrashReport();
    fForm->HandleCommandLineParameters();
    fForm->EnsureSearchPath();
    if (fSingle.Guard) qel::InstallInstanceHandOverReceiver(*fForm, *fSingle.Guard);
  }
  void RunEventLoop() override {
    if (!fForm) return;
    QApplication::exec();
    fFreezeWatch.reset();
    fForm->Dispose();
    qel::TQELFormCore::SetMainForm(nullptr);
    fForm.reset();
    qel::SetMainWindowServices(nullptr);
  }
  void ReleaseGuard() override { fSingle.Guard.reset(); }

  [[nodiscard]] const std::shared_ptr<tolvane::TGlobalOptions>& Options() const noexcept { return fOptions; }

 private:
  // Crash reports lie beside the options; a crash starts the program again
  // with the switch that shows its report.
  void InstallCrashReporter() {
    qel::TQelCommandLineParser::GetInstance()->RegisterParametersToIgnore(
        {std::string(qel::kShowBugReportSwitch), "IGNOREATTACHEDDEBUGGER"}, false);
    qel::TExceptionLogUtils::Configure(qel::platform::IsDebuggerAttached(), ProcessSwitch("IGNOREATTACHEDDEBUGGER"));
    qel::TExceptionLogUtils::SetBugReportFolder(
        std::filesystem::path(fOptions->GetXMLFileName()).parent_path().string());
    qel::TCrashReporterSettings settings;
    settings.ReportFolder = std::filesystem::path(fOptions->GetXMLFileName()).parent_path().string();
    settings.RestartProgram = qel::platform::ExecutableFilePath();
    settings.RestartArguments = {"/" + std::string(qel::kShowBugReportSwitch)};
    settings.NoGui = !fGui || qel::IsNoGui();
    if (fGui) {
      settings.AskUser = &qel::ShowCrashReportDialog;
      settings.ApologiseForOutdatedBuild = [] {
        (void)qel::TDialog::ShowError(
            qel::TExceptionLogUtils::GetProductName(),
            qel::Translate("Please accept our apologies, an error occurred.\r\nPlease check if a newer version of "
                           "the software is available."),
            qel::TQelDialogType::dtError, {qel::TQelDialogButton::dbClose}, qel::TQelDialogResult::drClose, {});
      };
      settings.TellOutOfMemory = &qel::AskAboutOutOfMemory;
    }
    qel::TCrashReporter::Install(std::move(settings));
    // The graphics cards' names are read from the disk, away from the window.
    (void)qel::TAsyncProcedure::CreateAndQueue([] {
      qel::TExceptionLogUtils::SetGraphicsCardText(qel::VideoControllerNames());
      qel::TCrashReporter::RefreshReportFields();
    });
  }
  // The report of the crash before this start, once the window shows.
  void ShowPendingCrashReport() {
    auto report = qel::TCrashReporter::TakePendingReport();
    if (!report) return;
    QTimer::singleShot(0, fForm.get(), [text = std::move(*report)] {
      qel::ApplyCrashAction(static_cast<int>(qel::TCrashReporter::ShowPendingReport(text)));
    });
  }

  void ApplyIndexServerSwitches() {
    const qel::TStartupIndexServer current{.UseIndexServer = fOptions->GetUseIndexServer(),
                                           .Name = fOptions->GetIndexServerName(),
                                           .Port = fOptions->GetIndexServerPort(),
                                           .DefaultName = tolvane::TGlobalOptions::GetDefaultIndexServerName(),
                                           .DefaultPort = tolvane::TGlobalOptions::GetDefaultIndexServerPort(),
                                           .AllowInsecureCertificates =
                                               fOptions->GetIndexServerAllowInsecureCertificates()};
    const auto changes = qel::IndexServerSwitchChanges(current, qel::ProcessArguments());
    // The defaults first: whether a value is stored depends on them.
    if (changes.DefaultName) tolvane::TGlobalOptions::SetDefaultIndexServerName(*changes.DefaultName);
    if (changes.DefaultPort) tolvane::TGlobalOptions::SetDefaultIndexServerPort(*changes.DefaultPort);
    if (changes.CertificateThumbprint) fOptions->SetIndexServerCertificateThumbprint(*changes.CertificateThumbprint);
    if (changes.AllowInsecureCertificates)
      fOptions->SetIndexServerAllowInsecureCertificates(*changes.AllowInsecureCertificates);
    if (changes.Name) fOptions->SetIndexServerName(*changes.Name);
    if (changes.Port) fOptions->SetIndexServerPort(*changes.Port);
    if (changes.UseIndexServer) fOptions->SetUseIndexServer(*changes.UseIndexServer);
    ImportIndexServerCertificate();
  }

  // After the thumbprint switch, whose value it marks for full validation.
  // A file that cannot be imported is reported and the start goes on.
  void ImportIndexServerCertificate() {
    const auto import = qel::StartupCertificateImport(qel::ProcessArguments());
    if (!import) return;
    try {
      fOptions->SetIndexServerCertificateThumbprint(
          qel::ImportStartupCertificate(*import, fOptions->GetIndexServerCertificateThumbprint()));
    } catch (const qel::EOSError& e) {
      qel::ShowErrorDialog(e);
    } catch (const qel::EInvalidOperation& e) {
      // EInvalidArgumentValue as well.
      qel::ShowErrorDialog(e);
    }
  }

  // "/INSTALLCERTIFICATE" ends the start without a window once this is done.
  static void InstallPublisherCertificatesAsAsked() {
    if (!qel::InstallPublisherCertificates())
      static_cast<void>(qel::TDialog::ShowError(qel::PublisherCertificateFailureText(), qel::TQelDialogType::dtError,
                                                {qel::TQelDialogButton::dbClose}, qel::TQelDialogResult::drClose));
  }

  bool fGui;
  std::string fEffectiveCommandLine;
  std::shared_ptr<tolvane::TGlobalOptions> fOptions;
  qel::TSingleInstanceStart fSingle;
  std::unique_ptr<qel::TMainForm> fForm;
  std::unique_ptr<qel::TFreezeWatch> fFreezeWatch;
};

int Run(bool gui) {
  TProgramStartup startup(gui);
  qel::InstallStartupSlots({.Process = {},
                            .WriteOptions = [&startup] {
                              if (startup.Options()) startup.Options()->WriteOptions();
                            },
                            .ReleaseInstance = [&startup] { startup.ReleaseGuard(); },
                            .EndProgram = [] { QApplication::quit(); }});
  const qel::TStartupEnd end = qel::RunStartupSequence(startup);
  qel::PumpMainThreadQueue();
  // The options never save themselves: the end of the run does, unless the
  // command line, a run without user interface or a start that never showed
  // the main window says not to. A start that handed its command line over
  // or only cleaned up leaves them to the instance that runs.
  const bool ownsOptions = end != qel::TStartupEnd::HandedOver && end != qel::TStartupEnd::Uninstalled;
  if (ownsOptions && startup.Options()) startup.Options()->WriteOptionsIfIntended();
  return qel::ProcessExitCode();
}

// A window system to show windows on: an X or Wayland display. Without one
// (a console, a service) the program keeps to standard output and error.
bool DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (const auto value = qel::platform::GetEnvironmentValue(name); value && !value->empty()) return true;
  }
  return false;
}

// The dialogs, progress displays and clipboard of the user interface, in
// place of the console forms that a run without one keeps.
void InstallUserInterfaceServices() {
  qel::InstallDialogs();
  qel::SetKnowledgeBaseOpener(&qel::TDialog::OpenKnowledgeBaseArticle);
  qel::InstallPaletteColors();
  qel::InstallProgressControls();
  qel::InstallSystemClipboard();
  qel::InstallSystemImageList();
  // MIME types, picture sizes and file-type icons of the HTML pages.
  qel::InstallExportQtServices();
  // A long path in an e-mail subject is shortened to the font's width.
  qel::InstallSubjectPathShortener();
  qel::InstallProgramImages();
  qel::InstallCommandSlots();
  // The shell's copy engine asks before it replaces a file and after an error.
  qel::InstallFileOperationPrompt();
  // The shell's context menus show as Qt menus, with the busy cursor and
  // the Shift key of Qt.
  qel::InstallQMenuTracker();
  // The properties of items come from the desktop's file manager.
  qel::InstallFileManagerProperties();
  // F2 on several results, the list's Rename and "&Bulk Rename" open the bulk rename window.
  qel::InstallBulkRenameDialog();
  // The Google Drive dialog and the scan-target dialog's Google card sign in
  // in the browser, when the build names a Google registration.
  qel::InstallGoogleSignIn();
  qel::SetDarkColorSchemeQuery(qel::DesktopDarkColorSchemeQuery());
  // A sent e-mail report says so once, until "Do not show again" is ticked.
  qel::SetMailResultNotifier([](const std::string& error, bool showSuccess) {
    if (!error.empty())
      static_cast<void>(qel::TDialog::ShowError(error, qel::TQelDialogType::dtError, {qel::TQelDialogButton::dbClose},
                                                qel::TQelDialogResult::drClose));
    else if (showSuccess)
      qel::TDialog::ShowDoNotAskAgainDialog(qel::Translate("The email was sent successfully."),
                                            std::string(qel::kMailSentMessageId), qel::TQelDialogIcon::diInformation);
  });
}

// The GUI's application object with the main-thread queue over its event
// loop; none in a run without user interface.
class TGuiApplication {
 public:
  TGuiApplication() {
    if (qel::IsNoGui() || !DisplayAvailable()) return;
    // Qt sees only the program's name: the command line is the program's
    // own, and switches such as "-style" must not change the window system.
    {
      [[maybe_unused]] const TUncountedAllocations driverAllocations;
      fApplication = std::make_unique<qel::TReportingApplication>(fArgc, fArgv);
    }
    QApplication::setApplicationName(QString::fromStdString(qel::TProductInfo::Title()));
    fQueue = std::make_unique<qel::TQtMainThreadQueueInstallation>();
    InstallUserInterfaceServices();
  }
  ~TGuiApplication() {
    fQueue.reset();
    fApplication.reset();
  }
  TGuiApplication(const TGuiApplication&) = delete;
  TGuiApplication& operator=(const TGuiApplication&) = delete;

  [[nodiscard]] bool Running() const noexcept { return fApplication != nullptr; }

 private:
  int fArgc = 1;
  char fProgram[8] = "tolvane";
  char* fArgv[2] = {fProgram, nullptr};
  std::unique_ptr<QApplication> fApplication;
  std::unique_ptr<qel::TQtMainThreadQueueInstallation> fQueue;
};

}  // namespace

int main(int argc, char* argv[]) {
  // Before anything opens a file, so that console text cannot land in one.
  qel::platform::EnsureStandardDescriptorsOpen();
  qel::SetMainThread();
  // Components that divide by zero or make NaN get values, not a signal.
  qel::TSystem::MaskFloatingPointExceptions();
  qel::SetProcessArguments({argv + 1, argv + argc});
  qel::SetUnhandledErrorHandler(ReportUnhandled);
  qel::TCurlEasy::InitialiseLibrary();
  InstallLogFileServices();
  ProtectSecrets();
  if (qel::TDebug::IsDebugLogActive()) qel::TDebug::EnsureInitialized();
  qel::TLocalization::Initialize();
  int exitCode = 1;
  if (qel::IsHelpRequest(qel::ProcessArguments())) {
    // Before a window or a running instance could be involved: help is
    // printed the same with or without a display.
    qel::TConsole::Write(qel::CommandLineHelpText(qel::TProductInfo::ProductName(qel::TProductInfo::piVersion)));
    exitCode = 0;
  } else {
    try {
      const TGuiApplication gui;
      exitCode = Run(gui.Running());
      // After the instance lock and the options: a run kept alive for its
      // copy holds nothing another start needs.
      if (gui.Running()) qel::ServeClipboardBeforeExit();
    } catch (...) {
      ReportUnhandled(std::current_exception());
    }
  }
  qel::SetApplicationTerminating(true);
  // What fails from here on is the end of a run that finished: no crash report.
  qel::TCrashReporter::Uninstall();
  // The last usage events, posted now since the program ends.
  try {
    qel::TTelemetry::Flush(false);
  } catch (const std::exception& error) {
    qel::TDebug::DebugLog(std::string("Telemetry: ") + error.what());
  }
  tolvane::TGlobalOptions::FreeInstance();
  qel::TQelCommandLineParser::FinalizeSharedInstance();
  // Pool threads that drew text (printing, PDF pages) hold Qt's per-thread
  // font caches until they end; ended later, from the pool's static, they
  // would find Qt's statics gone and leave their caches behind.
  qel::TWorkerPool::EndGlobalThreads();
  qel::TDebug::Finalize();
  qel::TWindowsEventLog::Finalize();
  qel::TMessageManager::Finalize();
  return exitCode;
}
