#pragma once
// The product's options object: the one instance of the options tree that
// nearly every part of the program reads. It adds the options of the search
// program to those of the scanning-and-view layer: search, pinned and
// suggested paths, drive-list and search-box layout, tray and hotkey
// behaviour, the search and content histories, the filter options of the
// search box and the saved searches, the file-type groups, the masks searched
// for content and the index-server settings. It lives in "Settings.xml",
// which it reads at creation and never saves by itself: callers save
// explicitly (WriteOptionsIfIntended), and no backups are kept.
//
// Besides the file it reaches the settings that live in the registry (the
// machine-wide index-server and SharePoint defaults, the certificate
// thumbprint, "always start as administrator"), the two context-menu
// entries, the autostart entry, the kept command line and the
// single-instance rule.
//
// Created by the first GetInstance on the main thread; changed on the main
// thread. FileTypes is also read by search threads (through the file-type
// groups provider): a read sorts the shared list only when it is out of
// order, so readers never see it move.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Core.h"
#include "core/xml/PathListProperty.h"
#include "core/xml/RecentlyUsedStrings.h"
#include "filters/ExpressionInterfaces.h"
#include "filters/FileTypeGroups.h"
#include "filters/PatternMatchingEx.h"
#include "model/ResultModelTypes.h"
#include "model/SortOptions.h"
#include "product/AutoStart.h"
#include "product/CheckableItems.h"
#include "product/ContextMenuEntries.h"
#include "product/CurrentUserSid.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "product/MediaOptions.h"
#include "product/OptionsInterfaces.h"
#include "product/RegistryBackedSettings.h"

namespace tolvane {

// A hotkey: the 16-bit key code plus modifier bits.
using TShortCut = std::uint16_t;

// The content masks searched by default, each checked.
inline constexpr std::string_view kDefaultFileContentExtensions =
    "*.adoc;*.bat;*.bib;*.cmd;*.conf;*.cpp;*.cs;*.csproj;*.css;*.csv;*.dockerfile;*.dockerignore;*.doc;*.docm;"
    "*.docx;*.dot;*.dotm;*.dotx;*.eml;*.emlx;*.env;*.env.local;*.env.production;*.epub;*.fb2;*.gitignore;"
    "*.gitattributes;*.go;*.gradle;*.groovy;*.h;*.htaccess;*.htm;*.html;*.ini;*.ipynb;*.java;*.js;*.json;*.kts;"
    "*.log;*.md;*.mht;*.mhtml;*.msg;*.odp;*.ods;*.odt;*.one;*.onenote;*.ost;*.ots;*.ott;*.pas;*.pdf;*.php;*.pom;"
    "*.pot;*.potm;*.potx;*.pps;*.ppsm;*.ppsx;*.ppt;*.pptm;*.pptx;*.properties;*.ps1;*.py;*.r;*.rb;*.re;*.rst;*.rs;"
    "*.rtf;*.sh;*.shtml;*.sln;*.sql;*.swift;*.tex;*.toml;*.ts;*.tsx;*.tsv;*.txt;*.vcxproj;*.xla;*.xlam;*.xls;"
    "*.xlsb;*.xlsm;*.xlsx;*.xlt;*.xltm;*.xltx;*.xml;*.xhtml;*.yaml;*.yarn.lock;*.yml";

// Options files written before this program version get the product's
// default file-type groups again.
inline constexpr int kProductFileTypesMajor = 4;
inline constexpr int kProductFileTypesMinor = 5;

class TGlobalOptions : public qel::TQELDiskSpaceGlobalOptions {
  QEL_PERSISTENT_CLASS(TGlobalOptions, qel::TQELDiskSpaceGlobalOptions)

 public:
  static void DeclareProperties(qel::TPropertyTable<TGlobalOptions>& table);

  // "Settings.xml" (beside the program for a portable copy, else in the
  // program's folder of the user), read at creation, never saved at
  // destruction, no backups.
  [[nodiscard]] static qel::TGlobalOptionsConfig ProductConfig();

  explicit TGlobalOptions(const qel::TGlobalOptionsConfig& pConfig = ProductConfig());

  // The product's options object, made by the first call. Raises what
  // construction raises; the instance stays unset then.
  [[nodiscard]] static std::shared_ptr<TGlobalOptions> GetInstance();
  // Lets go of the instance and forgets the kept context-menu answers and
  // command line (the end of the program, tests).
  static void FreeInstance() noexcept;

  // Becoming the options instance installs the filter-options and save
  // slots of this library; they are reset when the object goes.
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // --- Steps of the options object ---
  void SetDefaultValues() override;
  void FreeOptionObjects() override;
  // Options written by a program below 4.5 get the default file-type groups.
  bool ReadOptions(bool pReadRegisteredObjects) override;

  // No options file has been read yet.
  [[nodiscard]] bool InitialSettings() const;
  // An AND that limits a content search to the checked masks of
  // FileContentExtensions: one file-type-group condition holding them all,
  // or nothing when none is checked.
  [[nodiscard]] std::shared_ptr<qel::IMultiExpression> GetContentIncludeFilter() const;
  [[nodiscard]] static qel::TFileFilters GetAvailableExportTypes();

  // --- Registry-backed settings ---
  [[nodiscard]] static std::string GetSharepointDefaultPath();
  static void SetSharepointDefaultPath(const std::string& pValue);
  [[nodiscard]] static std::string GetDefaultIndexServerName();
  static void SetDefaultIndexServerName(const std::string& pValue);
  [[nodiscard]] static std::int32_t GetDefaultIndexServerPort();
  static void SetDefaultIndexServerPort(std::int32_t pValue);
  [[nodiscard]] bool GetIndexServerAllowInsecureCertificates() const override;
  void SetIndexServerAllowInsecureCertificates(bool pValue) override;
  [[nodiscard]] std::string GetIndexServerCertificateThumbprint() const override;
  // A value that goes to the user's settings is an index-server change.
  void SetIndexServerCertificateThumbprint(const std::string& pValue) override;
  // Read once from the user's class hive, then kept.
  [[nodiscard]] bool GetAlwaysStartAsAdministrator() const override;
  void SetAlwaysStartAsAdministrator(bool pValue) override;

  // Fired (Sender = this object) when the index-server connection changes.
  [[nodiscard]] const qel::TNotifyEvent& GetOnIndexServerConfigChange() const noexcept {
    return fOnIndexServerConfigChange;
  }
  void SetOnIndexServerConfigChange(qel::TNotifyEvent pValue) { fOnIndexServerConfigChange = std::move(pValue); }
  // Setting the current value changes nothing and fires nothing.
  void SetUseIndexServer(bool pValue) override;
  void SetIndexServerName(const std::string& pValue) override;
  void SetIndexServerPort(std::int32_t pValue) override;

  // --- Start-up settings ---
  [[nodiscard]] std::string GetCurrentUserSID() const { return fUserSID.Get(); }
  [[nodiscard]] bool HasContextMenuEntry(TVZContextMenuEntry pKey) const;
  void SetContextMenuEntry(bool pActive, TVZContextMenuEntry pKey) const;
  // The uninstall clean-up: both context-menu entries removed.
  void ProcessUninstall() const;
  // The new-style entries (read by the file managers' actions through the
  // context-menu launcher) unless this copy is portable or the user asked for
  // the classic verbs.
  [[nodiscard]] bool Windows11ContextMenu() const override;
  [[nodiscard]] std::string GetAutoStartFolder() { return fAutoStartFolder.GetAutoStartFolder(); }
  void CreateAutoStartShortCut() { fAutoStartFolder.CreateAutoStartShortCut(); }
  void DeleteAutoStartShortcut() { fAutoStartFolder.DeleteAutoStartShortcut(); }
  // There is no elevated-start task here.
  [[nodiscard]] static bool SkipUAC() noexcept;
  [[nodiscard]] bool UseSingleInstance() const;
  static void SetCommandLine(std::string_view pCmdLine);
  static void SaveCommandLineToFile(std::string_view pAdditionalParams);
  [[nodiscard]] static std::string GetCommandLine(std::string_view pFileName, bool pDeleteAfterRead);
  [[nodiscard]] static std::string GetParameterFilePath(std::string_view pFileName, bool pIgnoreOptionsPath);

  // --- Overridden accessors ---
  // The product's default groups when there are none, in caption order.
  [[nodiscard]] std::shared_ptr<qel::IFileTypeGroups> GetFileTypes() override;
  void SetSendAnonymousUserStatistics(bool pValue) override;

  // --- Properties ---
  [[nodiscard]] std::int32_t GetDriveListPanelHeight() const noexcept { return fDriveListHeight; }
  void SetDriveListPanelHeight(std::int32_t pValue) noexcept { fDriveListHeight = pValue; }
  [[nodiscard]] const std::shared_ptr<qel::IPatterns>& GetContentPatterns() const noexcept { return fContentPatterns; }
  // The three path lists: stored as "TQelPathList", read also from the older "TStringList" form.
  [[nodiscard]] const qel::TQelPathList& GetDriveListExcludes() const noexcept { return fDriveListExcludes; }
  void SetDriveListExcludes(qel::TQelPathList pValue) { fDriveListExcludes = std::move(pValue); }
  // The entry "Suggested paths" (in the user's language) stands for the suggested paths.
  [[nodiscard]] const qel::TQelPathList& GetSearchPaths() const noexcept { return fSearchPaths; }
  void SetSearchPaths(qel::TQelPathList pValue) { fSearchPaths = std::move(pValue); }
  [[nodiscard]] const qel::TQelPathList& GetPinnedPaths() const noexcept { return fPinnedPaths; }
  void SetPinnedPaths(qel::TQelPathList pValue) { fPinnedPaths = std::move(pValue); }
  [[nodiscard]] const std::shared_ptr<ISuggestedPaths>& GetSuggestedPaths() const noexcept { return fSuggestedPaths; }
  void SetSuggestedPaths(std::shared_ptr<ISuggestedPaths> pValue) { fSuggestedPaths = std::move(pValue); }
  [[nodiscard]] bool GetShowSuggestedInDriveList() const noexcept { return fShowSuggestedInDriveList; }
  void SetShowSuggestedInDriveList(bool pValue) noexcept { fShowSuggestedInDriveList = pValue; }
  [[nodiscard]] bool GetIncludeCoreholdPaths() const noexcept { return fIncludeCoreholdPaths; }
  void SetIncludeCoreholdPaths(bool pValue) noexcept { fIncludeCoreholdPaths = pValue; }
  [[nodiscard]] bool GetIsSuggestedPathsFeatureEnabled() const noexcept { return fIsSuggestedPathsFeatureEnabled; }
  void SetIsSuggestedPathsFeatureEnabled(bool pValue) noexcept { fIsSuggestedPathsFeatureEnabled = pValue; }
  [[nodiscard]] bool GetIsPinColumnVisible() const noexcept { return fIsPinColumnVisible; }
  void SetIsPinColumnVisible(bool pValue) noexcept { fIsPinColumnVisible = pValue; }
  [[nodiscard]] bool GetWaitForMft() const noexcept { return fWaitForMft; }
  void SetWaitForMft(bool pValue) noexcept { fWaitForMft = pValue; }
  // The separator of the text export settings; no field of its own.
  [[nodiscard]] qel::TListSeparatorType GetTextListSeparator() const;
  void SetTextListSeparator(qel::TListSeparatorType pValue);
  [[nodiscard]] bool GetHistoryEnabled() const noexcept { return fIsHistoryEnabled; }
  void SetHistoryEnabled(bool pValue) noexcept { fIsHistoryEnabled = pValue; }
  [[nodiscard]] bool GetMultipleInstances() const noexcept { return fMultipleInstances; }
  void SetMultipleInstances(bool pValue) noexcept { fMultipleInstances = pValue; }
  [[nodiscard]] bool GetRunAsTrayIcon() const noexcept { return fRunAsTrayIcon; }
  void SetRunAsTrayIcon(bool pValue) noexcept { fRunAsTrayIcon = pValue; }
  [[nodiscard]] bool GetShowTrayIconOnMinimizeOnly() const noexcept { return fShowTrayIconOnMinimizeOnly; }
  void SetShowTrayIconOnMinimizeOnly(bool pValue) noexcept { fShowTrayIconOnMinimizeOnly = pValue; }
  [[nodiscard]] bool GetAutoSort() const noexcept { return fAutoSort; }
  void SetAutoSort(bool pValue) noexcept { fAutoSort = pValue; }
  [[nodiscard]] qel::TSortDirection GetSortDirection() const noexcept { return fSortDirection; }
  void SetSortDirection(qel::TSortDirection pValue) noexcept { fSortDirection = pValue; }
  [[nodiscard]] bool GetMinimizeOnOpen() const noexcept { return fMinimizeOnOpen; }
  void SetMinimizeOnOpen(bool pValue) noexcept { fMinimizeOnOpen = pValue; }
  [[nodiscard]] bool GetAutoCheckDrives() const noexcept { return fAutoCheckDrives; }
  void SetAutoCheckDrives(bool pValue) noexcept { fAutoCheckDrives = pValue; }
  [[nodiscard]] TShortCut GetActivateShortcut() const noexcept { return fKeyboardShortcut; }
  void SetActivateShortcut(TShortCut pValue) noexcept { fKeyboardShortcut = pValue; }
  [[nodiscard]] const std::shared_ptr<qel::IRecentlyUsedStrings>& GetSearchHistory() const noexcept {
    return fSearchHistory;
  }
  void SetSearchHistory(std::shared_ptr<qel::IRecentlyUsedStrings> pValue) { fSearchHistory = std::move(pValue); }
  [[nodiscard]] const std::shared_ptr<qel::IRecentlyUsedStrings>& GetContentHistory() const noexcept {
    return fContentHistory;
  }
  void SetContentHistory(std::shared_ptr<qel::IRecentlyUsedStrings> pValue) { fContentHistory = std::move(pValue); }
  [[nodiscard]] std::int32_t GetSearchHistoryPatternsCount() const noexcept { return fSearchHistoryPatternsCount; }
  // Also the capacity of both histories.
  void SetSearchHistoryPatternsCount(std::int32_t pValue);
  [[nodiscard]] std::int32_t GetBalloonTipCount() const noexcept { return fBalloonTipCount; }
  void SetBalloonTipCount(std::int32_t pValue) noexcept { fBalloonTipCount = pValue; }
  [[nodiscard]] bool GetShowCheckBoxes() const noexcept { return fShowCheckBoxes; }
  // A repaint, only on a change.
  void SetShowCheckBoxes(bool pValue);
  [[nodiscard]] bool GetShowStartButton() const noexcept { return fShowStartButton; }
  void SetShowStartButton(bool pValue) noexcept { fShowStartButton = pValue; }
  [[nodiscard]] bool GetShowContentField() const noexcept { return fShowContentField; }
  void SetShowContentField(bool pValue) noexcept { fShowContentField = pValue; }
  [[nodiscard]] std::int32_t GetContentFieldWidth() const noexcept { return fContentFieldWidth; }
  void SetContentFieldWidth(std::int32_t pValue) noexcept { fContentFieldWidth = pValue; }
  [[nodiscard]] std::int32_t GetFontSize() const noexcept { return fFontSize; }
  void SetFontSize(std::int32_t pValue) noexcept { fFontSize = pValue; }
  [[nodiscard]] bool GetDisableSplashScreen() const noexcept { return fDisableSplashScreen; }
  void SetDisableSplashScreen(bool pValue) noexcept { fDisableSplashScreen = pValue; }
  // Made empty on first use.
  [[nodiscard]] std::shared_ptr<IXQTFileMatchOptionsList> GetCustomSearchOptionsList() const;
  [[nodiscard]] const std::shared_ptr<IXQTFilterOptions>& GetFilterOptions() const noexcept { return fFilterOptions; }
  void SetFilterOptions(std::shared_ptr<IXQTFilterOptions> pValue) { fFilterOptions = std::move(pValue); }
  // True: the mask is searched for content.
  [[nodiscard]] const std::shared_ptr<TCheckableItemsDictionary>& GetFileContentExtensions() const noexcept {
    return fFileContentExtensions;
  }
  void SetFileContentExtensions(std::shared_ptr<TCheckableItemsDictionary> pValue) {
    fFileContentExtensions = std::move(pValue);
  }
  [[nodiscard]] bool GetIsClient() const noexcept { return fIsClient; }
  void SetIsClient(bool pValue) noexcept { fIsClient = pValue; }
  [[nodiscard]] bool GetStartMaximized() const noexcept { return fMaximized; }
  void SetStartMaximized(bool pValue) noexcept { fMaximized = pValue; }
  [[nodiscard]] qel::TThumbnailMode GetLastThumbnailMode() const noexcept { return fLastThumbnailMode; }
  void SetLastThumbnailMode(qel::TThumbnailMode pValue) noexcept { fLastThumbnailMode = pValue; }
  [[nodiscard]] bool GetUseAlternativeHotkeyMethod() const noexcept { return fAlternativeHotkeyMethod; }
  void SetUseAlternativeHotkeyMethod(bool pValue) noexcept { fAlternativeHotkeyMethod = pValue; }

 private:
  // The groups as the file stores them, in caption order; none are made.
  [[nodiscard]] std::shared_ptr<qel::IFileTypeGroups> GetStoredFileTypes() const;
  [[nodiscard]] std::shared_ptr<qel::IFileTypeGroups> NewProductFileTypes() const;
  [[nodiscard]] TIndexServerStoreInputs IndexServerStoreInputs() const;
  void FireIndexServerConfigChange();
  [[nodiscard]] TContextMenuEntryCalls ContextMenuCalls() const;
  void InstallProductSlots();
  void ResetProductSlots() noexcept;

  mutable TCurrentUserSid fUserSID;
  TAutoStart fAutoStartFolder;
  bool fAlternativeHotkeyMethod = false;
  bool fIsClient = false;
  bool fMaximized = false;
  std::shared_ptr<IXQTFilterOptions> fFilterOptions;
  std::int32_t fDriveListHeight = 0;
  qel::TQelPathList fDriveListExcludes;
  std::shared_ptr<qel::IPatterns> fContentPatterns;
  bool fWaitForMft = false;
  bool fIsHistoryEnabled = true;
  bool fRunAsTrayIcon = true;
  bool fShowTrayIconOnMinimizeOnly = false;
  qel::TQelPathList fSearchPaths;
  qel::TQelPathList fPinnedPaths;
  std::shared_ptr<ISuggestedPaths> fSuggestedPaths;
  bool fShowSuggestedInDriveList = true;
  bool fIncludeCoreholdPaths = true;
  bool fIsSuggestedPathsFeatureEnabled = true;
  bool fIsPinColumnVisible = true;
  std::int32_t fFontSize = 9;
  bool fDisableSplashScreen = false;
  bool fAutoSort = false;
  qel::TSortDirection fSortDirection = qel::TSortDirection::sdAscending;
  bool fMinimizeOnOpen = false;
  mutable TAlwaysStartAsAdministratorSetting fAlwaysStartAsAdministrator;
  bool fMultipleInstances = false;
  bool fAutoCheckDrives = false;
  TShortCut fKeyboardShortcut = 17;
  std::shared_ptr<qel::IRecentlyUsedStrings> fSearchHistory;
  std::shared_ptr<qel::IRecentlyUsedStrings> fContentHistory;
  std::int32_t fSearchHistoryPatternsCount = 15;
  std::int32_t fBalloonTipCount = 0;
  bool fShowCheckBoxes = false;
  bool fShowStartButton = false;
  bool fShowContentField = true;
  std::int32_t fContentFieldWidth = 590;
  mutable std::shared_ptr<IXQTFileMatchOptionsList> fCustomSearchOptionsList;
  qel::TThumbnailMode fLastThumbnailMode = qel::TThumbnailMode::large;
  qel::TNotifyEvent fOnIndexServerConfigChange;
  std::shared_ptr<TCheckableItemsDictionary> fFileContentExtensions;
  // The order of the file-type groups: captions, ignoring case.
  const std::shared_ptr<qel::TFileTypeGroupComparer> fFileTypeComparer = qel::New<qel::TFileTypeGroupComparer>();
};

}  // namespace tolvane
