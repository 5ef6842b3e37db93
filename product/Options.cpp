#include "product/Options.h"

#include <utility>

#include "core/CommandLine.h"
#include "core/Translate.h"
#include "core/system/SysUtils.h"
#include "core/text/StringUtils.h"
#include "filters/ContentExpressions.h"
#include "filters/MultiExpression.h"
#include "options/common/ProgramOptions.h"
#include "product/ExcludePatternList.h"
#include "product/ExplorerVerbs.h"
#include "product/FileMatchOptionsList.h"
#include "product/FileTypeGroupsProvider.h"
#include "product/FilterOptions.h"
#include "product/ParameterFile.h"
#include "product/ProductOptionsSlots.h"
#include "product/SingleInstance.h"

namespace tolvane {
namespace {

// What the entries start: the program on the folder, or a search in it.
constexpr std::string_view kProductContextMenuCommandGUID = "{24F6AE64-40A4-4EF1-82B3-089BBD61B978}";

// The captions are user texts, translated when the entries are asked for.
qel::TContextMenuData ProductContextMenuData(TVZContextMenuEntry key) {
  qel::TContextMenuData data;
  data.CommandName = std::string(ContextMenuEntryCommandName(key));
  data.CommandGUID = std::string(kProductContextMenuCommandGUID);
  switch (key) {
    case TVZContextMenuEntry::vzcm_start:
      data.Caption = qel::Translate("Start Tolvane");
      data.CommandLineParams = "/START \"%1\"";
      break;
    case TVZContextMenuEntry::vzcm_search:
      data.Caption = qel::Translate("Search with Tolvane");
      data.CommandLineParams = "\"%1\"";
      break;
  }
  return data;
}

const TGlobalOptions& ProductOptionsOf(const void* instance) {
  return dynamic_cast<const TGlobalOptions&>(*static_cast<const qel::TPersistent*>(instance));
}

std::shared_ptr<TGlobalOptions>& ProductOptionsInstance() {
  static std::shared_ptr<TGlobalOptions> instance;
  return instance;
}

}  // namespace

void TGlobalOptions::DeclareProperties(qel::TPropertyTable<TGlobalOptions>& table) {
  using T = TGlobalOptions;
  table.AddReadOnly("UserLogins", &T::GetUserLogins);
  table.Add("HighLightingMode", &T::GetHighLightingMode, &T::SetHighLightingMode);
  table.Add("DriveListPanelHeight", &T::fDriveListHeight);
  table.AddReadOnly("ContentPatterns", &T::GetContentPatterns);
  // The path lists are values: read back by assignment.
  table.Add("DriveListExcludes", &T::fDriveListExcludes);
  table.Add("SearchPaths", &T::fSearchPaths);
  table.Add("PinnedPaths", &T::fPinnedPaths);
  table.Add("SuggestedPaths", &T::GetSuggestedPaths, &T::SetSuggestedPaths);
  table.Add("ShowSuggestedInDriveList", &T::fShowSuggestedInDriveList);
  table.Add("IncludeCoreholdPaths", &T::fIncludeCoreholdPaths);
  table.Add("IsSuggestedPathsFeatureEnabled", &T::fIsSuggestedPathsFeatureEnabled);
  table.Add("IsPinColumnVisible", &T::fIsPinColumnVisible);
  table.Add("WaitForMft", &T::fWaitForMft);
  table.Add("TextListSeparator", &T::GetTextListSeparator, &T::SetTextListSeparator);
  table.Add("HistoryEnabled", &T::fIsHistoryEnabled);
  table.Add("MultipleInstances", &T::fMultipleInstances);
  table.Add("RunAsTrayIcon", &T::fRunAsTrayIcon);
  table.Add("ShowTrayIconOnMinimizeOnly", &T::fShowTrayIconOnMinimizeOnly);
  table.Add("AutoSort", &T::fAutoSort);
  table.Add("SortDirection", &T::fSortDirection);
  table.Add("MinimizeOnOpen", &T::fMinimizeOnOpen);
  table.Add("AutoCheckDrives", &T::fAutoCheckDrives);
  table.Add("ActivateShortcut", &T::fKeyboardShortcut);
  table.Add("SearchHistory", &T::GetSearchHistory, &T::SetSearchHistory);
  table.Add("ContentHistory", &T::GetContentHistory, &T::SetContentHistory);
  table.Add("SearchHistoryPatternsCount", &T::GetSearchHistoryPatternsCount, &T::SetSearchHistoryPatternsCount);
  table.Add("BalloonTipCount", &T::fBalloonTipCount);
  table.Add("ShowCheckBoxes", &T::GetShowCheckBoxes, &T::SetShowCheckBoxes);
  table.Add("ShowStartButton", &T::fShowStartButton);
  table.Add("ShowContentField", &T::fShowContentField);
  table.Add("ContentFieldWidth", &T::fContentFieldWidth);
  table.Add("FontSize", &T::fFontSize);
  table.Add("DisableSplashScreen", &T::GetDisableSplashScreen, &T::SetDisableSplashScreen);
  table.AddReadOnly("CustomSearchOptionsList", &T::GetCustomSearchOptionsList);
  table.Add("FilterOptions", &T::GetFilterOptions, &T::SetFilterOptions);
  table.Add("FileContentExtensions", &T::GetFileContentExtensions, &T::SetFileContentExtensions);
  table.Add("IsClient", &T::fIsClient);
  table.Add("StartMaximized", &T::fMaximized);
  table.Add("LastThumbnailMode", &T::fLastThumbnailMode);
  table.Add("UseAlternativeHotkeyMethod", &T::fAlternativeHotkeyMethod);
  table.Add("TextExtensions", &T::GetTextExtensions, &T::SetTextExtensions);
  table.AddReadOnly("FileTypes", &T::GetStoredFileTypes);
  table.Add("DefaultValueAutomaticUpdates", &T::GetDefaultValueAutomaticUpdates,
            &T::SetDefaultValueAutomaticUpdates);
  table.Add("EnableNotifications", &T::GetEnableNotifications, &T::SetEnableNotifications);
  table.Add("EstimatedItemCount", &T::GetEstimatedItemCount, &T::SetEstimatedItemCount);
  table.Add("ListPresenterColumns", &T::GetListPresenterColumns, &T::SetListPresenterColumns);
  table.Add("SortBy", &T::fSortBy);
  table.Add("MaximumThreads", &T::GetMaximumThreads, &T::SetMaximumThreads);
  table.Add("LastUsedFileOperationOptions", &T::fLastUsedFileOperationOptions);
  table.Add("LastExportPath", &T::GetLastExportPath, &T::SetLastExportPath);
  table.Add("LastReportType", &T::GetLastReportType, &T::SetLastReportType);
  table.Add("LastSelectedPath", &T::GetLastSelectedPath, &T::SetLastSelectedPath);
  table.Add("MatchNormalizedText", &T::GetMatchNormalizedText, &T::SetMatchNormalizedText);
  table.Add("UIStyle", &T::GetUIStyle, &T::SetUIStyle);
  table.Add("ShowIFilterNotRegisteredWarning", &T::GetShowIFilterNotRegisteredWarning,
            &T::SetShowIFilterNotRegisteredWarning);
  table.Add("Windows11LegacyContextMenu", &T::GetWindows11LegacyContextMenu, &T::SetWindows11LegacyContextMenu);
  // Values equal to the machine defaults stay out of the file, so that a
  // changed machine default reaches every user who did not choose otherwise.
  table.Add("UseIndexServer", &T::GetUseIndexServer, &T::SetUseIndexServer).Stored([](const void* instance) {
    return IsUseIndexServerStored(ProductOptionsOf(instance).IndexServerStoreInputs());
  });
  table.Add("IndexServerName", &T::GetIndexServerName, &T::SetIndexServerName).Stored([](const void* instance) {
    return IsIndexServerNameStored(ProductOptionsOf(instance).IndexServerStoreInputs());
  });
  table.Add("IndexServerPort", &T::GetIndexServerPort, &T::SetIndexServerPort).Stored([](const void* instance) {
    return IsIndexServerPortStored(ProductOptionsOf(instance).IndexServerStoreInputs());
  });
  table.Add("IndexServerRequestReadTimeout", &T::GetIndexServerRequestReadTimeout,
            &T::SetIndexServerRequestReadTimeout);
  table.Add("ThumbnailModes", &T::GetThumbnailModes, &T::SetThumbnailModes);
  table.Add("FollowLinkIfParentIsLink", &T::GetFollowLinkIfParentIsLink, &T::SetFollowLinkIfParentIsLink);
  table.Add("FollowLinkIfAllSiblingsAreLinks", &T::GetFollowLinkIfAllSiblingsAreLinks,
            &T::SetFollowLinkIfAllSiblingsAreLinks);
  table.Add("TraverseContainerFiles", &T::GetTraverseContainerFiles, &T::SetTraverseContainerFiles);
  table.Add("NextCSATDisplay", &T::GetNextCSATDisplay, &T::SetNextCSATDisplay);
}

qel::TGlobalOptionsConfig TGlobalOptions::ProductConfig() {
  return qel::TGlobalOptionsConfig::Create(std::string(qel::kProgramOptionsFileName), qel::TSaveBeforeDestroy::sbdNever,
                                           0, true);
}

TGlobalOptions::TGlobalOptions(const qel::TGlobalOptionsConfig& pConfig) : TQELDiskSpaceGlobalOptions(pConfig) {}

std::shared_ptr<TGlobalOptions> TGlobalOptions::GetInstance() {
  std::shared_ptr<TGlobalOptions>& instance = ProductOptionsInstance();
  if (!instance) instance = qel::New<TGlobalOptions>();
  return instance;
}

void TGlobalOptions::FreeInstance() noexcept {
  ProductOptionsInstance().reset();
  ClearContextMenuEntryCaches();
  TParameterFile::ResetCommandLine();
}

void TGlobalOptions::AfterConstruction() {
  // Before the command line's initialize moment, whose switches may ask for them.
  if (qel::TQelGlobalOptions::Instance() == this) InstallProductSlots();
  try {
    TQELDiskSpaceGlobalOptions::AfterConstruction();
  } catch (...) {
    if (qel::TQelGlobalOptions::Instance() == this) ResetProductSlots();
    throw;
  }
}

void TGlobalOptions::BeforeDestruction() {
  if (qel::TQelGlobalOptions::Instance() == this) ResetProductSlots();
  TQELDiskSpaceGlobalOptions::BeforeDestruction();
}

void TGlobalOptions::InstallProductSlots() {
  // The slots go with this object (BeforeDestruction), so they may hold it plainly.
  SetCurrentFilterOptionsSource([this] { return fFilterOptions; });
  SetOptionsSaveRequest([this] { WriteOptionsIfIntended(); });
}

void TGlobalOptions::ResetProductSlots() noexcept {
  SetCurrentFilterOptionsSource({});
  SetOptionsSaveRequest({});
}

// --- Steps of the options object ---

void TGlobalOptions::SetDefaultValues() {
  // The product's groups before the inherited defaults, which keep groups that exist.
  SetFileTypes(NewProductFileTypes());
  TQELDiskSpaceGlobalOptions::SetDefaultValues();
  fUserSID.Clear();

  fSearchPaths = {qel::Translate("Suggested paths")};
  fPinnedPaths.Clear();
  fSuggestedPaths = qel::New<TSuggestedPathsDictionary>(false);

  fAlternativeHotkeyMethod = false;
  fIsClient = false;
  fAutoStartFolder.Clear();
  fRunAsTrayIcon = true;
  fMaximized = false;
  fLastThumbnailMode = qel::TThumbnailMode::large;

  fDriveListExcludes.Clear();
  fSearchHistoryPatternsCount = 15;

  auto filterOptions = qel::New<TXQTFilterOptions>();
  AddDefaultExcludePatterns(*filterOptions->GetExcludePatterns());
  fFilterOptions = std::move(filterOptions);

  fSearchHistory = qel::New<qel::TRecentlyUsedStrings>(15);
  fContentHistory = qel::New<qel::TRecentlyUsedStrings>(15);

  qel::TStringExpression::SetSubFolderMode(0);

  // Reading replaces these masks instead of adding to them.
  fFileContentExtensions = qel::New<TCheckableItemsDictionary>(true);
  for (const std::string& mask : qel::SplitAndTrim(kDefaultFileContentExtensions, ";", true))
    fFileContentExtensions->AddOrSetValue(mask, true);

  SetDecimals(2);
  fKeyboardShortcut = 17;

  fContentPatterns = qel::New<qel::TPatternList>(true, qel::TPatternType::ptyInclude, false);

  fWaitForMft = false;
  fIsPinColumnVisible = true;
  SetDefaultValueAutomaticUpdates(true);
  SetLineHeight(24);

  fBalloonTipCount = 0;
  fDisableSplashScreen = false;
  fFontSize = 9;
  fShowTrayIconOnMinimizeOnly = false;
  fAutoSort = false;
  fShowCheckBoxes = false;
  fShowContentField = true;

  SetSendAnonymousUserStatistics(true);

  fContentFieldWidth = 590;
  fShowStartButton = false;
  fSortDirection = qel::TSortDirection::sdAscending;
  fMinimizeOnOpen = false;
  fAutoCheckDrives = false;
  fIsHistoryEnabled = true;

  SetDateTimeFormat(qel::TDateFormat::dfDateTimeShort);
  TQELCommonGlobalOptions::SetMaximumThreads(32);

  fIncludeCoreholdPaths = true;
  fIsSuggestedPathsFeatureEnabled = true;
  fShowSuggestedInDriveList = true;

  // The machine defaults, stored without announcing an index-server change.
  TQELDiskSpaceGlobalOptions::SetIndexServerName(GetDefaultIndexServerName());
  TQELDiskSpaceGlobalOptions::SetUseIndexServer(!GetIndexServerName().empty());
  TQELDiskSpaceGlobalOptions::SetIndexServerPort(GetDefaultIndexServerPort());
}

void TGlobalOptions::FreeOptionObjects() {
  fSearchPaths.Clear();
  fPinnedPaths.Clear();
  TQELDiskSpaceGlobalOptions::FreeOptionObjects();
}

bool TGlobalOptions::ReadOptions(bool pReadRegisteredObjects) {
  const bool read = TQELDiskSpaceGlobalOptions::ReadOptions(pReadRegisteredObjects);
  if (!InitialSettings() &&
      GetLastReadAppVersion().Lesser(qel::TVersion(kProductFileTypesMajor, kProductFileTypesMinor, 0, 0)))
    SetFileTypes(NewProductFileTypes());
  return read;
}

bool TGlobalOptions::InitialSettings() const { return GetLastReadAppVersion().Major() < 0; }

std::shared_ptr<qel::IMultiExpression> TGlobalOptions::GetContentIncludeFilter() const {
  std::shared_ptr<qel::IMultiExpression> result = qel::New<qel::TExpressionAnd>();
  std::string masks;
  for (const auto& [mask, checked] : fFileContentExtensions->Items())
    if (checked) masks += mask + ";";
  if (masks.empty()) return result;
  masks.pop_back();
  return result->CombineAnd(qel::New<qel::TFileTypeGroupExpression>(masks, qel::TStringOperator::Equals, false));
}

qel::TFileFilters TGlobalOptions::GetAvailableExportTypes() {
  using enum qel::TFileFilter;
  return {ffAllFiles, ffText, ffHtml, ffCsv, ffBmp, ffExcelSave};
}

// --- Registry-backed settings ---

std::string TGlobalOptions::GetSharepointDefaultPath() { return TRegistryBackedSettings::SharepointDefaultPath(); }
void TGlobalOptions::SetSharepointDefaultPath(const std::string& pValue) {
  TRegistryBackedSettings::SetSharepointDefaultPath(pValue);
}
std::string TGlobalOptions::GetDefaultIndexServerName() { return TRegistryBackedSettings::DefaultIndexServerName(); }
void TGlobalOptions::SetDefaultIndexServerName(const std::string& pValue) {
  TRegistryBackedSettings::SetDefaultIndexServerName(pValue);
}
std::int32_t TGlobalOptions::GetDefaultIndexServerPort() { return TRegistryBackedSettings::DefaultIndexServerPort(); }
void TGlobalOptions::SetDefaultIndexServerPort(std::int32_t pValue) {
  TRegistryBackedSettings::SetDefaultIndexServerPort(pValue);
}
bool TGlobalOptions::GetIndexServerAllowInsecureCertificates() const {
  return TRegistryBackedSettings::IndexServerAllowInsecureCertificates();
}
void TGlobalOptions::SetIndexServerAllowInsecureCertificates(bool pValue) {
  TRegistryBackedSettings::SetIndexServerAllowInsecureCertificates(pValue);
}
std::string TGlobalOptions::GetIndexServerCertificateThumbprint() const {
  return TRegistryBackedSettings::IndexServerCertificateThumbprint();
}
void TGlobalOptions::SetIndexServerCertificateThumbprint(const std::string& pValue) {
  if (TRegistryBackedSettings::SetIndexServerCertificateThumbprint(pValue)) FireIndexServerConfigChange();
}

bool TGlobalOptions::GetAlwaysStartAsAdministrator() const {
  return fAlwaysStartAsAdministrator.Get(GetCurrentUserSID());
}
void TGlobalOptions::SetAlwaysStartAsAdministrator(bool pValue) {
  fAlwaysStartAsAdministrator.Set(pValue, GetCurrentUserSID());
}

void TGlobalOptions::SetUseIndexServer(bool pValue) {
  if (pValue == GetUseIndexServer()) return;
  TQELDiskSpaceGlobalOptions::SetUseIndexServer(pValue);
  FireIndexServerConfigChange();
}
void TGlobalOptions::SetIndexServerName(const std::string& pValue) {
  if (pValue == GetIndexServerName()) return;
  TQELDiskSpaceGlobalOptions::SetIndexServerName(pValue);
  FireIndexServerConfigChange();
}
void TGlobalOptions::SetIndexServerPort(std::int32_t pValue) {
  if (pValue == GetIndexServerPort()) return;
  TQELDiskSpaceGlobalOptions::SetIndexServerPort(pValue);
  FireIndexServerConfigChange();
}

void TGlobalOptions::FireIndexServerConfigChange() {
  if (fOnIndexServerConfigChange) fOnIndexServerConfigChange(this);
}

TIndexServerStoreInputs TGlobalOptions::IndexServerStoreInputs() const {
  return TIndexServerStoreInputs::Gather(GetIndexServerName(), GetIndexServerPort(), GetUseIndexServer());
}

// --- Start-up settings ---

TContextMenuEntryCalls TGlobalOptions::ContextMenuCalls() const {
  const bool windows11 = Windows11ContextMenu();
  TContextMenuEntryCalls calls;
  calls.CurrentUserSid = [this] { return GetCurrentUserSID(); };
  calls.MenuItemRegistered = [windows11](TVZContextMenuEntry key, const std::string& classicKey, qel::HKEY root) {
    return qel::MenuItemRegistered(ProductContextMenuData(key), classicKey, root, windows11);
  };
  calls.RegisterExplorerMenuItem = [windows11](bool active, TVZContextMenuEntry key,
                                               const TContextMenuKeyProvider& keys, qel::HKEY root) {
    qel::RegisterExplorerMenuItem(active, ProductContextMenuData(key), 0, keys, root, windows11);
  };
  calls.RemoveExplorerContextMenuEntries = [](const std::vector<std::string>& keys, std::string_view commandName,
                                              qel::HKEY root) {
    qel::SetExplorerContextMenuEntries(false, keys, "", "", 0, commandName, root);
  };
  return calls;
}

bool TGlobalOptions::Windows11ContextMenu() const {
  return !qel::TSystem::IsPortable() && !GetWindows11LegacyContextMenu();
}

bool TGlobalOptions::HasContextMenuEntry(TVZContextMenuEntry pKey) const {
  return tolvane::HasContextMenuEntry(pKey, ContextMenuCalls());
}
void TGlobalOptions::SetContextMenuEntry(bool pActive, TVZContextMenuEntry pKey) const {
  tolvane::SetContextMenuEntry(pActive, pKey, ContextMenuCalls());
}
void TGlobalOptions::ProcessUninstall() const { tolvane::ProcessUninstall(ContextMenuCalls()); }

bool TGlobalOptions::SkipUAC() noexcept { return tolvane::SkipUAC(); }
bool TGlobalOptions::UseSingleInstance() const { return tolvane::UseSingleInstance(fMultipleInstances); }
void TGlobalOptions::SetCommandLine(std::string_view pCmdLine) { TParameterFile::SetCommandLine(pCmdLine); }
void TGlobalOptions::SaveCommandLineToFile(std::string_view pAdditionalParams) {
  TParameterFile::SaveCommandLineToFile(pAdditionalParams);
}
std::string TGlobalOptions::GetCommandLine(std::string_view pFileName, bool pDeleteAfterRead) {
  return TParameterFile::GetCommandLine(pFileName, pDeleteAfterRead);
}
std::string TGlobalOptions::GetParameterFilePath(std::string_view pFileName, bool pIgnoreOptionsPath) {
  return TParameterFile::GetParameterFilePath(pFileName, pIgnoreOptionsPath);
}

// --- Accessors ---

std::shared_ptr<qel::IFileTypeGroups> TGlobalOptions::NewProductFileTypes() const {
  return qel::New<qel::TVZFileTypes>(fFileTypeComparer);
}

std::shared_ptr<qel::IFileTypeGroups> TGlobalOptions::GetFileTypes() {
  if (!FileTypesField()) SetFileTypes(NewProductFileTypes());
  return GetStoredFileTypes();
}

std::shared_ptr<qel::IFileTypeGroups> TGlobalOptions::GetStoredFileTypes() const {
  std::shared_ptr<qel::IFileTypeGroups> groups = FileTypesField();
  if (groups) qel::SortFileTypeGroupsWhenUnordered(*groups, *fFileTypeComparer);
  return groups;
}

void TGlobalOptions::SetSendAnonymousUserStatistics(bool pValue) {
  // The statistics switch is process-wide; this object keeps no copy.
  TQELDiskSpaceGlobalOptions::SetSendAnonymousUserStatistics(pValue);
}

qel::TListSeparatorType TGlobalOptions::GetTextListSeparator() const {
  return GetMedia()->GetItem(qel::TMediaType::cmText)->GetListSeparatorEnum();
}
void TGlobalOptions::SetTextListSeparator(qel::TListSeparatorType pValue) {
  GetMedia()->GetItem(qel::TMediaType::cmText)->SetListSeparatorEnum(pValue);
}

void TGlobalOptions::SetSearchHistoryPatternsCount(std::int32_t pValue) {
  fSearchHistoryPatternsCount = pValue;
  if (fSearchHistory) fSearchHistory->SetMaxEntries(pValue);
  if (fContentHistory) fContentHistory->SetMaxEntries(pValue);
}

void TGlobalOptions::SetShowCheckBoxes(bool pValue) {
  SetAndNotify(fShowCheckBoxes, pValue, qel::TUpdateLevel::ualRepaint);
}

std::shared_ptr<IXQTFileMatchOptionsList> TGlobalOptions::GetCustomSearchOptionsList() const {
  if (!fCustomSearchOptionsList) fCustomSearchOptionsList = qel::New<TXQTFileMatchOptionsList>();
  return fCustomSearchOptionsList;
}

QEL_REGISTER_PERSISTENT_CLASS(TGlobalOptions);

}  // namespace tolvane
