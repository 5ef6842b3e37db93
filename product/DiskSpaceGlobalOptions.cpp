/*
 * Holds the disk space product's settings on top of the common options: their defaults, the names
 * they are declared under, the upgrade of older settings and the accessors. SetDefaultValues fills
 * the fields and creates the sub-objects, ReadOptions reads stored values and then migrates them,
 * and FreeOptionObjects lets the sub-objects go. Many setters pass an update level to SetAndNotify
 * or Changed, while others just store. Rights, portable copies, elevation and registry work are
 * handed to free functions of the qel namespace. Context-menu changes reach the registry through
 * the global instance; another options object merely remembers them.
 */
#include "product/DiskSpaceGlobalOptions.h"

#include <clocale>
#include <cmath>
#include <memory>
#include <string_view>

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "filters/ContentExpressions.h"
#include "filters/MultiExpression.h"
#include "model/ViewTypeColumns.h"
#include "options/commandline/CommandLineParser.h"
#include "product/ExplorerVerbs.h"
#include "product/OptionRights.h"
#include "product/PolicyValues.h"
#include "product/PortableInstance.h"
#include "product/StartAsAdmin.h"
#include "product/SystemColorScheme.h"

namespace qel {
namespace {

// Size and allocated are the two columns that the rules below accept as a measure of size, for the
// expand level as well as for percentages.
constexpr TShellColumnId kDsmAllocatedColumn = TViewTypeHelper::ToMetaData(TViewType::vt_Allocated);
constexpr TShellColumnId kDsmSizeColumn = TViewTypeHelper::ToMetaData(TViewType::vt_Size);
// 50 times 1,048,576. It only means something together with a column, which is why
// fFinalExpandLevel carries both the value and its MetaData.
constexpr std::int64_t kDsmDefaultFinalExpandSize = 52428800;

// Folders and file collections: what the views expand by default.
constexpr THierarchicalObjectTypes kDsmFoldersAndCollections{THierarchicalObjectType::htFolder,
                                                          THierarchicalObjectType::htFileCollection};

// Compares column ids, because the settings keep columns as TShellColumnId and not as TViewType.
// An empty list gives false.
bool IsDsmViewTypeColumn(const TShellColumnId& column, std::initializer_list<TViewType> viewTypes) {
  for (const TViewType viewType : viewTypes)
    if (column == TViewTypeHelper::ToMetaData(viewType)) return true;
  return false;
}

bool IsDsmSizeOrAllocatedColumn(const TShellColumnId& column) {
  return column == kDsmSizeColumn || column == kDsmAllocatedColumn;
}

// The format settings carry no currency; the user's locale names it.
std::string DsmLocaleCurrencyText() {
  // localeconv returns a pointer to static storage that later locale calls may overwrite, so the
  // symbol is copied into the returned string at once. In the plain "C" locale the symbol is
  // empty.
  const std::lconv* conventions = std::localeconv();
  return conventions != nullptr && conventions->currency_symbol != nullptr ? conventions->currency_symbol : "";
}

// The switch alone, or followed by a true value, turns the mode on.
bool DsmReadOnlySwitchGiven() {
  if (!TQelCommandLineParser::FindSwitch("READONLY")) return false;
  // Preset to true so that the bare switch counts as on; only a value given after the switch can
  // turn it to false.
  bool value = true;
  TQelCommandLineParser::FindBooleanValueAfterSwitch("READONLY", value);
  return value;
}

// "/REMOVECONTEXTMENU" switches the global options' context-menu entries off,
// which removes both verbs. It is registered on the shared parser when an
// options object of this class is made, not while the program's units are
// initialised: the shared parser must not exist before main has set up the
// process's arguments and the command line's own globals.
void RegisterDsmRemoveContextMenuSwitch() {
  constexpr std::string_view name = "REMOVECONTEXTMENU";
  // KnowsSwitch belongs to the concrete parser class, hence the cast below. If the cast gives
  // null, the switch is registered without that check.
  const auto parser = TQelCommandLineParser::GetInstance();
  // Registering again would replace the action and, after tmCreate, run it again.
  if (const auto shared = std::dynamic_pointer_cast<TQelCommandLineParser>(parser); shared && shared->KnowsSwitch(name))
    return;
  parser->RegisterCmdLineSwitch(
      name,
      [](const std::shared_ptr<ICommandLineItem>&) {
        // The object is looked up when the action runs instead of being captured, so the parser
        // never holds a pointer to the object whose constructor registered the switch. What
        // Instance() returns is the global object, so the setter takes its registry branch.
        TQELDiskSpaceGlobalOptions::Instance().SetContextMenuEntries({TContextMenuEntry::None});
      },
      TTimeMoments{TTimeMoment::tmCreate}, TValueExpected::veNo, true, {}, false);
}

}  // namespace

// Ties each property name to its accessors, so a value set by name takes the same path, including
// any notification, as one set in code. A property added here also needs its default in
// SetDefaultValues.
void TQELDiskSpaceGlobalOptions::DeclareProperties(TPropertyTable<TQELDiskSpaceGlobalOptions>& table) {
  using T = TQELDiskSpaceGlobalOptions;
  table.Add("UseRibbonUI", &T::GetUseRibbonUI, &T::SetUseRibbonUI);
  table.Add("ExportFontSize", &T::GetExportFontSize, &T::SetExportFontSize);
  table.Add("PrefetchFiles", &T::GetPrefetchFiles, &T::SetPrefetchFiles);
  table.Add("UnloadFiles", &T::GetUnloadFiles, &T::SetUnloadFiles);
  table.Add("ShowDrivesPanel", &T::GetShowDrivesPanel, &T::SetShowDrivesPanel);
  table.Add("DateTimeFormat", &T::GetDateTimeFormat, &T::SetDateTimeFormat);
  table.Add("SizeUnit", &T::GetSizeUnit, &T::SetSizeUnit);
  table.Add("Decimals", &T::GetDecimals, &T::SetDecimals);
  table.Add("AclStringFormat", &T::GetAclStringFormat, &T::SetAclStringFormat);
  table.Add("EnableDragDrop", &T::GetEnableDragDrop, &T::SetEnableDragDrop);
  table.Add("TreemapEnableDragDrop", &T::GetTreemapEnableDragDrop, &T::SetTreemapEnableDragDrop);
  table.Add("ShowGridLines", &T::GetShowGridLines, &T::SetShowGridLines);
  table.Add("PDFEmbedFonts", &T::GetPDFEmbedFonts, &T::SetPDFEmbedFonts);
  table.Add("ThemedContextMenus", &T::GetThemedContextMenus, &T::SetThemedContextMenus);
  table.Add("SSHTimeOut", &T::GetSSHTimeOut, &T::SetSSHTimeOut);
  table.Add("IncludeColumnHeaderWhenResizing", &T::GetIncludeColumnHeaderWhenResizing,
            &T::SetIncludeColumnHeaderWhenResizing);
  // Bound to the field itself, so access by name does not pass through GetRenamingRules and
  // SetRenamingRules.
  table.Add("RenamingRules", &T::fRenamingRules);
  table.AddReadOnly("Media", &T::GetMedia);
  // The predicate answers false for every object, so the line height can be reached by name but is
  // not marked for storing.
  table.Add("LineHeight", &T::GetLineHeight, &T::SetLineHeight).Stored([](const void*) { return false; });
}

TQELDiskSpaceGlobalOptions::TQELDiskSpaceGlobalOptions(const TGlobalOptionsConfig& pConfig)
    : TQELCommonGlobalOptions(pConfig) {
  RegisterDsmRemoveContextMenuSwitch();
}

TQELDiskSpaceGlobalOptions& TQELDiskSpaceGlobalOptions::Instance() {
  // The cast gives null in two cases, when no global options object is set and when the one set is
  // of another class; both end in the exception. Callers therefore get a valid reference or no
  // return at all.
  auto* options = dynamic_cast<TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
  if (options == nullptr)
    throw EInvalidOperation("TGlobalOptions.Instance must be assigned when calling this method, but it is not assigned.");
  return *options;
}

// --- Steps of the options object ---

void TQELDiskSpaceGlobalOptions::SetDefaultValues() {
  // The common defaults come first, so that what this layer sets afterwards wins wherever both
  // touch the same setting.
  TQELCommonGlobalOptions::SetDefaultValues();
  // MigrateSettingsFormat compares this version with the one read, so it has to be set before
  // options are read.
  SetCurrentVersion(TVersion(kSettingsFormatVersion, 0, 0, 0));

  fUseRibbonUI = true;
  fExportFontSize = 32;
  fPrefetchFiles = false;
  fUnloadFiles = false;
  fShowDrivesPanel = true;
  fDateTimeFormat = TDateFormat::dfDate;
  fEnableDragDrop = true;
  fTreemapEnableDragDrop = true;
  fShowGridLines = false;
  fPDFEmbedFonts = false;
  fThemedContextMenus = true;
  fSSHTimeOut = 60000;
  fIncludeColumnHeaderWhenResizing = false;
  fDefaultLineHeight = 22;

  // Created only when missing: logins already held survive a return to the defaults. The same
  // pattern below keeps other sub-objects alive, and with them the references that callers may
  // hold.
  if (!fUserLogins) fUserLogins = New<TUserLoginDictionary>();
  fHighLightingMode = THighlight::hlDefault;
  fTextExtensions = "*.asc;*.latex;*.log;*.nfo;*.tex;*.txt;*.1st;*.csv;*.xml;;*.csv;*.xml;*.eml";
  if (!fFileTypes) fFileTypes = New<TStandardFileTypes>(New<TFileTypeGroupComparer>());
  fDefaultValueAutomaticUpdates = false;
  // Replaced on each call, unlike the objects that are created only when missing, so earlier
  // estimates are forgotten.
  fEstimatedItemCount = New<TEstimatedItemCountDictionary>();
  fSortBy = kDsmAllocatedColumn;
  fLastUsedFileOperationOptions = {};
  fLastExportPath.clear();
  fLastReportType = TFileFilter::ffExcelSave;
  fLastSelectedPath.clear();
  fMatchNormalizedText = false;
  fUIStyle = TUIStyle::Auto;
  fShowIFilterNotRegisteredWarning = true;
  fWindows11LegacyContextMenu = false;
  fUseIndexServer = false;
  fIndexServerName.clear();
  fIndexServerPort = 5149;
  fIndexServerRequestReadTimeout = 30000;
  if (!fThumbnailModes) fThumbnailModes = New<TSerializableGUIDIntegerDictionary>();
  // A new dictionary is created with its initial flag; an existing one is kept and each of its
  // column sets is initialised again in place. Entries without a column set are skipped.
  if (!fListPresenterColumns)
    fListPresenterColumns = New<TPresenterColumnsDictionary>(InitialPresenterColumnsFlag());
  else
    for (const auto& [presenter, columns] : fListPresenterColumns->Items())
      if (columns) columns->Initialize(true);
  fTraverseContainerFiles = false;

  fGroupScans = false;
  fEnableMultitenantRegistration = true;
  fLimitElementHighlightColor = ColorFromRGB(255, 255, 208);
  fExportTitle.clear();
  fChartOtherSliceColor = ColorFromRGB(192, 192, 192);
  fHistoryShowTypes = {THistoryShowType::st_size, THistoryShowType::st_alloc};
  fHistoryShowTotalDiskSpace = false;
  fChartTreemap3D = false;
  fTreeMap2DMinimumSize = 20;
  fSizeArrayTreemapMinimumSize = 5;
  fChartShowPointsInLineSeries = false;
  fChartShowZeroInHistory = false;
  fChartHistoryShowMarks = true;
  fChartHistoryEqualizeSeries = false;
  fChartHistoryIgnoreExcludePattern = false;
  fChartShowLegend = false;
  fChartShowLabels = true;
  // View mode, sort column, percentage column and expand level all start on the allocated column.
  // SetViewMode later moves the percentage column and, between size and allocated, the expand
  // level along with the view.
  fViewMode = kDsmAllocatedColumn;
  fFilteredViewType = TShellColumnId();
  fChartShowFreeSpace = true;
  fChartShowCosts = false;
  fChartShowGrid = false;
  fChartTypeOnChartPageID = 0;
  fChartSegmentZoom = false;
  fChart3D = false;
  fChartVerticalGrid = true;
  fColorForCompressed = true;
  fColorFullCompressed = ColorFromRGB(32, 32, 255);
  fColorPartialCompressed = ColorFromRGB(0, 0, 160);
  fColorForLongPaths = false;
  fChartHorizontalGrid = true;
  fChartShowGradient = false;
  fChartSegmentGradient = false;
  fChartFreeSpaceColor = ColorFromRGB(192, 0, 192);
  fChartOtherSliceValue = 1;
  fChartSegmentsPerInterval = 10;
  fChartShowLongTooltips = false;
  fShowDetailsColumnsInTree = false;
  fShowPrecedingValuesInNameColumn = true;
  fFileAgeStatistics = true;
  fRestrictedMode = false;
  // Starts with the value 52,428,800 measured in the allocated column, for folders and file
  // collections but not for single files.
  fFinalExpandLevel =
      TRecursionLevel::Create(kDsmAllocatedColumn, kDsmDefaultFinalExpandSize, false, kDsmFoldersAndCollections, nullptr);
  fExpandFilesItems = false;
  fDefaultViewTypeForPercent = kDsmAllocatedColumn;
  fBoldFactor = 15;
  fBoldFactorType = TBoldFactorType::bftPercent;
  fLastListExportType = TFileFilter::ffExcelSave;
  fHTMLStyleSheet.clear();
  // An existing object keeps its contents here; ResetColumnSets is what puts its columns back.
  if (!fColumns) fColumns = New<TViewTypeColumns>();
  fOpenSavedFiles = true;
  fDefaultScreenMediaType = TMediaType::cmScreen;
  if (!fMediaSettings) fMediaSettings = New<TMediaOptions>();
  fDefaultExcelExportFileW.clear();
  fDefaultExcelExportSheetName.clear();
  fEmailTransportType = TEmailTransportType::ettMapi;
  if (!fMail) fMail = New<TCdoMessage>();
  // Both transport objects are made anew on every call, so their earlier values are gone
  // afterwards, while the message object in fMail is kept.
  fCdoTransportSettings = New<TCdoTransportSettings>();
  fMailTransportSettings = New<TSmtpTransportSettings>();
  fAuthTypesToTest = {TAuthType::atSTSWithoutAssertion, TAuthType::atHTTP, TAuthType::atSTSWithAssertion,
                      TAuthType::atADAL};
  // Asked of the command line on every call, so returning to the defaults does not end the
  // read-only mode of a program started with the switch.
  fReadOnlyMode = DsmReadOnlySwitchGiven();
  fChartColorizeColor = kNoColor;
  fGroupExtensionsByFileType = true;
  fExportGroupsExpanded = false;
  fShowDetailsPlain = false;
  fOrientationLandscape = false;
  fOptionsTabIndex = 0;
  fFolderDateBasedOnFilesOnly = false;
  fDetermineIconsOnFileExt = true;
  fTooltipStyle = TTooltipStlye::LongText;
  fHideSmallFolders = false;
  fHideEmptyFolders = false;
  fHierarchicalEnumeratorOptions = {THierarchicalEnumeratorFlag::heoUseBackupPrivilege};
  fShowInidcatorBarsInTree = true;
  if (!fFileAges) fFileAges = New<TFileAges>(true);
  fIndicatorBarColor1 = ColorFromRGB(255, 244, 204);
  fIndicatorBarColor2 = ColorFromRGB(255, 204, 0);
  fRefreshInterval = 10000;
  fUpdateRightPane = true;
  fEmailIfResultsFound = false;
  if (!fCustomColumnsMapper) fCustomColumnsMapper = New<TColumnsMapper>();
  fSingleThreadedFileOperations = false;
  fTreeMapAdditionalOptions = {TTreeMapAdditionalOption::tmoColorizeExtensionGroups,
                               TTreeMapAdditionalOption::tmoShowExtensions,
                               TTreeMapAdditionalOption::tmoColorizeExtensions,
                               TTreeMapAdditionalOption::tmoColorizeSingleFiles,
                               TTreeMapAdditionalOption::tmoShowLeafCaptions,
                               TTreeMapAdditionalOption::tmoShowNonLeafCaptions,
                               TTreeMapAdditionalOption::tmoHighlightCellBorders,
                               TTreeMapAdditionalOption::tmoShowLegend};
  fTreeMapCellPadding = 3;
  fTreeMapBorderWidth = 1;
  fWrapOverviewPanel = false;
  fRenamingRules.clear();
  fCheckAllMatchingPatterns = New<TPatternList>();
  fAutoCheckResults = false;
  fSaveDuplicatesWithGroups = true;
  fShowCheckBoxesInDetails = false;
  fTouchMode = TTouchMode::tmAuto;
  fMaxThrottleWaitTime = 10;
  fNumberOfTopFiles = 100;
  fUseSizeOnStorageforCompare = true;
  fUseSimpleMailBody = false;
  fVisibleDriveListCustomColumns.clear();
  fDriveListShowShellObjectNames = false;
  fCostViewType = TViewType::vt_Name;
  fDefaultCostPerGB = 1;
  // Put together once and kept as plain text, so a later change of locale or language does not
  // alter it. A locale without a currency symbol gives just "/" and the translated word for year.
  fDefaultCostUnit = DsmLocaleCurrencyText() + "/" + Translate("year");
  fCloseAfterExport = true;
  fShowFirstRunWizard = false;
  fIndexServerReachable = true;
  fIndexServerAllowInsecureCertificates = false;
  fShowSmallChartLabels = true;
  fSaveGoogleDriveToken = true;

  // Sets the colours of the free-space and the other slice once more, to the same values as above,
  // because it also has to work when called on its own. A change to either default must be made in
  // both places.
  ResetChartColors();
  // The group names are stored as translated at this moment. GetContentIncludeExpression builds
  // its comparisons from the stored default includes, so those carry the language that was active
  // here.
  fFileContentExcludedGroups = {Translate("Audio"),          Translate("Videos"), Translate("Images"),
                                Translate("Virtualization"), Translate("System"), Translate("Database")};
  fFileContentDefaultIncludes = {Translate("Text"), Translate("Office")};
  // Assigned to the field and not through SetContextMenuEntries, so restoring the defaults leaves
  // the registry alone. The empty set stands for "not decided yet", not for "switched off".
  fContextMenuEntries = {};
}

// Gives up this object's references before the common layer gives up its own. Afterwards
// GetFileTypes makes a new object on demand, and GetFilesInTree and GetAppendtoFiles answer false.
// The other accessors that use fMediaSettings require it to exist, so they must wait until
// SetDefaultValues has run again.
void TQELDiskSpaceGlobalOptions::FreeOptionObjects() {
  fColumns.reset();
  fListPresenterColumns.reset();
  fThumbnailModes.reset();
  fMediaSettings.reset();
  fFileTypes.reset();
  fCdoTransportSettings.reset();
  fMailTransportSettings.reset();
  fMail.reset();
  fFileAges.reset();
  fUserLogins.reset();
  fCustomColumnsMapper.reset();
  TQELCommonGlobalOptions::FreeOptionObjects();
}

// Migration has to follow the read, since it corrects the values just read. It does not influence
// the result, which is that of the common layer.
bool TQELDiskSpaceGlobalOptions::ReadOptions(bool pReadRegisteredObjects) {
  const bool read = TQELCommonGlobalOptions::ReadOptions(pReadRegisteredObjects);
  // Without a file there is nothing of an older format to migrate.
  if (GetLastReadVersion().IsValid()) MigrateSettingsFormat(GetLastReadVersion());
  return read;
}

// Each step tests the version that was read. With a current version of 4 or higher, a file of
// format 2 gets the legend step, if its chart legend was on, and the mail step; format 3 gets the
// mail step only, and format 4 neither. The PDF step has no version test and runs on every call.
void TQELDiskSpaceGlobalOptions::MigrateSettingsFormat(const TVersion& pReadVersion) {
  const int current = GetCurrentVersion().Major();
  // Format 2 kept the tree map's legend in the chart flag.
  if (pReadVersion.Major() <= 2 && current >= 3 && fChartShowLegend)
    fTreeMapAdditionalOptions.Include(TTreeMapAdditionalOption::tmoShowLegend);
  // A PDF document cannot be appended to.
  if (fMediaSettings) fMediaSettings->GetItem(TMediaType::cmPDF)->SetAppendtoFiles(false);
  // Format 3 sent mail through CDO; its settings become those of SMTP.
  if (pReadVersion.Major() <= 3 && current >= 4 && fCdoTransportSettings && fMailTransportSettings)
    fMailTransportSettings->AssignSettings(*fCdoTransportSettings);
}

// Copies the common part first and then this layer's sub-objects. A source of another class
// contributes the common part only.
void TQELDiskSpaceGlobalOptions::Assign(const TInterfacedPersistentRefCount& pValue) {
  TQELCommonGlobalOptions::Assign(pValue);
  const auto* source = dynamic_cast<const TQELDiskSpaceGlobalOptions*>(&pValue);
  // The check for the same object is needed: the estimated counts are cleared below before they
  // are copied, so an object assigned to itself would lose them.
  if (source == nullptr || source == this) return;
  // Contents are copied between two existing objects instead of sharing the pointer, so later
  // changes to one options object do not show in the other. Where either side has no object, the
  // target stays as it was.
  if (fColumns && source->fColumns) fColumns->Assign(source->fColumns);
  if (fListPresenterColumns && source->fListPresenterColumns)
    fListPresenterColumns->Assign(source->fListPresenterColumns->Items());
  if (fThumbnailModes && source->fThumbnailModes) fThumbnailModes->Assign(source->fThumbnailModes->Items());
  if (fFileTypes && source->fFileTypes) fFileTypes->AssignGroups(source->fFileTypes.get());
  if (fFileAges && source->fFileAges) fFileAges->Assign(source->fFileAges);
  if (fCustomColumnsMapper && source->fCustomColumnsMapper)
    fCustomColumnsMapper->Assign(source->fCustomColumnsMapper->Items());
  if (fEstimatedItemCount && source->fEstimatedItemCount) {
    // Cleared first, so that entries the source does not have disappear here too.
    fEstimatedItemCount->Clear();
    for (const auto& entry : *source->fEstimatedItemCount) fEstimatedItemCount->AddOrSetValue(entry.Key, entry.Value);
  }
  if (fMailTransportSettings && source->fMailTransportSettings)
    fMailTransportSettings->AssignSettings(*source->fMailTransportSettings);
}

void TQELDiskSpaceGlobalOptions::ResetToFactorySettings() {
  TQELCommonGlobalOptions::ResetToFactorySettings();
  // SetDefaultValues leaves an existing fColumns untouched, so the column sets need this step of
  // their own.
  ResetColumnSets();
}

void TQELDiskSpaceGlobalOptions::ResetColumnSets() {
  if (fColumns) fColumns->Initialize(true);
  if (fListPresenterColumns)
    for (const auto& [presenter, columns] : fListPresenterColumns->Items())
      if (columns) columns->Initialize(true);
}

// --- Operations ---

bool TQELDiskSpaceGlobalOptions::IsDarkMode() const {
  // With Auto the desktop's colour scheme is asked on every call. The colour getters that depend
  // on this method can therefore change their answers without any option being set.
  switch (GetUIStyle()) {
    case TUIStyle::Dark:
    case TUIStyle::DarkDirectoryTree:
      return true;
    case TUIStyle::Auto:
      return SystemUsesDarkColorScheme();
    default:
      return false;
  }
}

std::vector<std::string> TQELDiskSpaceGlobalOptions::GetSupportedProtocols() const {
  if (IsSimpleMode()) return {"file", "sharepoint:", "outlook:"};
  // The enumerators register their protocols above this layer.
  return {};
}

// Starts from an empty "and" expression and adds one group expression per default include, two
// with the defaults. CombineAnd returns the expression to go on with, so its result must be taken
// over in each round. An empty list yields the bare starting expression.
std::shared_ptr<IMultiExpression> TQELDiskSpaceGlobalOptions::GetContentIncludeExpression() const {
  std::shared_ptr<IMultiExpression> result = New<TExpressionAnd>();
  for (const std::string& group : fFileContentDefaultIncludes)
    result = result->CombineAnd(New<TFileTypeGroupExpression>(group, TStringOperator::Equals, false));
  return result;
}

void TQELDiskSpaceGlobalOptions::AddOrSetUserLogin(const std::string& pIdentifier, const std::string& pPassword) {
  // Needs the dictionary, which exists from SetDefaultValues until FreeOptionObjects. An
  // identifier that is already known gets the new password.
  GetUserLogins()->AddOrSetValue(pIdentifier, pPassword);
}

// Restores every chart colour this layer knows: the single colour, the two special slices, the
// custom slice colours, which are emptied, and the palette.
void TQELDiskSpaceGlobalOptions::ResetChartColors() {
  SetUniChartColor(ColorFromRGB(144, 185, 240));
  fChartOtherSliceColor = ColorFromRGB(192, 192, 192);
  fChartFreeSpaceColor = ColorFromRGB(192, 0, 192);
  GetCustomSliceColors()->Items().clear();
  auto colors = GetChartColor();
  // An existing palette is emptied and refilled in place, so whoever holds the list sees the new
  // colours; a list is created only when there is none.
  if (!colors) {
    colors = New<TQelColorList>();
    SetChartColor(colors);
  }
  // Without this, a second reset would append the thirteen colours again behind the old ones.
  colors->Clear();
  for (const TColor color :
       {ColorFromRGB(34, 124, 157), ColorFromRGB(23, 195, 178), ColorFromRGB(255, 203, 119),
        ColorFromRGB(254, 249, 239), ColorFromRGB(254, 109, 115), ColorFromRGB(198, 235, 190),
        ColorFromRGB(169, 219, 184), ColorFromRGB(124, 165, 184), ColorFromRGB(56, 54, 154), ColorFromRGB(2, 8, 135),
        ColorFromRGB(240, 130, 66), ColorFromRGB(224, 0, 49), ColorFromRGB(59, 31, 111)})
    colors->Add(color);
}

bool TQELDiskSpaceGlobalOptions::IsElementVisible(const std::string& /*pElementName*/) const { return true; }

// The decision lies in a free function that sees just the two modes. The qel:: is required here
// and in the methods below, because inside the class the member of the same name hides the free
// function.
bool TQELDiskSpaceGlobalOptions::AllowDeleteHistoryPoints() const {
  return qel::AllowDeleteHistoryPoints(GetRestrictedMode(), GetReadOnlyMode());
}
bool TQELDiskSpaceGlobalOptions::AllowRelocateHistory() const {
  return qel::AllowRelocateHistory(GetRestrictedMode(), GetReadOnlyMode());
}
bool TQELDiskSpaceGlobalOptions::AllowClearHistory() const {
  return qel::AllowClearHistory(GetRestrictedMode(), GetReadOnlyMode());
}
bool TQELDiskSpaceGlobalOptions::AllowRenaming() const {
  return qel::AllowRenaming(GetRestrictedMode(), GetReadOnlyMode());
}
// Depends on the drag-and-drop option alone; restricted and read-only mode are not passed on.
bool TQELDiskSpaceGlobalOptions::AllowDragDrop() const { return qel::AllowDragDrop(GetEnableDragDrop()); }
bool TQELDiskSpaceGlobalOptions::PerformDefaultActionsOnFiles() const {
  return qel::PerformDefaultActionsOnFiles(GetRestrictedMode(), GetReadOnlyMode());
}

// Compares addresses, not contents: a second object with equal settings is not the global one.
bool TQELDiskSpaceGlobalOptions::IsGlobalInstance() const noexcept { return TQelGlobalOptions::Instance() == this; }

bool TQELDiskSpaceGlobalOptions::Windows11ContextMenu() const { return false; }
void TQELDiskSpaceGlobalOptions::ApplyContextMenuEntriesToRegistry(TContextMenuEntries pEntries) {
  // The free function gets the wanted set, the set known so far and whether this is the global
  // instance. What it returns, and not the request itself, becomes the stored set.
  fContextMenuEntries = qel::ApplyContextMenuEntriesToRegistry(pEntries, fContextMenuEntries, IsGlobalInstance());
}
bool TQELDiskSpaceGlobalOptions::IsNOGUISwitchGiven() const { return HasSwitch("NOGUI"); }
std::vector<std::string> TQELDiskSpaceGlobalOptions::GetPortableProgramFiles() const {
  return DefaultPortableProgramFiles();
}
std::vector<std::string> TQELDiskSpaceGlobalOptions::GetPortableSettingsFiles() const {
  return DefaultPortableSettingsFiles(GetXMLFileName());
}
void TQELDiskSpaceGlobalOptions::CleanUpPortableInstance() {}
bool TQELDiskSpaceGlobalOptions::CreatePortableInstance(const std::string& pDestination) {
  // The settings files and the settings folder are both derived from the current XML file name, so
  // the copy follows the file in use at the time of the call.
  return qel::CreatePortableInstance(
      pDestination, {GetPortableProgramFiles(), GetPortableSettingsFiles(), PortableSettingsFolder(GetXMLFileName())});
}

bool TQELDiskSpaceGlobalOptions::CheckStartAsAdmin() {
  // The callback lets the check switch the option off again through the regular setter. It
  // captures this, so it is valid only as long as this object.
  return qel::CheckStartAsAdmin(GetAlwaysStartAsAdministrator(), [this] { SetAlwaysStartAsAdministrator(false); });
}

void TQELDiskSpaceGlobalOptions::RestartAsAdmin(std::span<const std::string> pRootPaths) {
  qel::RestartAsAdmin(pRootPaths);
}

// --- Properties this layer stores ---

void TQELDiskSpaceGlobalOptions::SetShowDrivesPanel(bool pValue) { fShowDrivesPanel = pValue; }
void TQELDiskSpaceGlobalOptions::SetDateTimeFormat(TDateFormat pValue) {
  SetAndNotify(fDateTimeFormat, pValue, TUpdateLevel::ualRepaint);
}

// The size format is held by the common options; listeners read it when notified.
void TQELDiskSpaceGlobalOptions::SetSizeUnit(TSizeUnit pValue) {
  TSizeFormat format = GetSizeFormat();
  // An unchanged unit ends here, so listeners are not disturbed. Otherwise the complete format
  // record is written back with one member altered, which keeps the decimals and the include-unit
  // setting as they were.
  if (format.SizeUnit == pValue) return;
  format.SizeUnit = pValue;
  SetSizeFormat(format);
  Changed(TUpdateLevel::ualQuick);
}

void TQELDiskSpaceGlobalOptions::SetDecimals(std::int32_t pValue) {
  TSizeFormat format = GetSizeFormat();
  if (format.Decimals == pValue) return;
  format.Decimals = pValue;
  // Has to come before Changed, because a listener that reads the format while being notified
  // would otherwise still get the old number of decimals.
  SetSizeFormat(format);
  Changed(TUpdateLevel::ualQuick);
}

TAclStringFormat TQELDiskSpaceGlobalOptions::GetAclStringFormat() const noexcept { return qel::AclStringFormat(); }
void TQELDiskSpaceGlobalOptions::SetAclStringFormat(TAclStringFormat pValue) noexcept {
  // The format is kept behind free functions, not in a field of this object. Without the qel:: the
  // call would find this method again and never end.
  qel::SetAclStringFormat(pValue);
}

bool TQELDiskSpaceGlobalOptions::GetEnableDragDrop() const { return fEnableDragDrop; }
// Stores without a notification; AllowDragDrop picks the new value up the next time it is asked.
// The treemap's own switch below does notify.
void TQELDiskSpaceGlobalOptions::SetEnableDragDrop(bool pValue) { fEnableDragDrop = pValue; }
void TQELDiskSpaceGlobalOptions::SetTreemapEnableDragDrop(bool pValue) {
  SetAndNotify(fTreemapEnableDragDrop, pValue, TUpdateLevel::ualConfigChanged);
}
void TQELDiskSpaceGlobalOptions::SetShowGridLines(bool pValue) {
  SetAndNotify(fShowGridLines, pValue, TUpdateLevel::ualQuick);
}
bool TQELDiskSpaceGlobalOptions::GetThemedContextMenus() const { return fThemedContextMenus; }
void TQELDiskSpaceGlobalOptions::SetThemedContextMenus(bool pValue) { fThemedContextMenus = pValue; }
void TQELDiskSpaceGlobalOptions::SetLineHeight(std::int32_t pValue) {
  SetAndNotify(fDefaultLineHeight, pValue, TUpdateLevel::ualConfigChanged);
}

// --- Properties the product's option set stores ---

std::shared_ptr<TUserLoginDictionary> TQELDiskSpaceGlobalOptions::GetUserLogins() const { return fUserLogins; }

std::shared_ptr<IFileTypeGroups> TQELDiskSpaceGlobalOptions::GetFileTypes() {
  // Creates the object on demand, so callers get a valid one even before SetDefaultValues or after
  // FreeOptionObjects.
  if (!fFileTypes) fFileTypes = New<TStandardFileTypes>(New<TFileTypeGroupComparer>());
  return fFileTypes;
}

void TQELDiskSpaceGlobalOptions::SetSortBy(const TShellColumnId& pValue) {
  SetAndNotify(fSortBy, pValue, TUpdateLevel::ualQuick);
}
void TQELDiskSpaceGlobalOptions::SetMatchNormalizedText(bool pValue) {
  SetAndNotify(fMatchNormalizedText, pValue, TUpdateLevel::ualFull);
}
TUIStyle TQELDiskSpaceGlobalOptions::GetUIStyle() const { return fUIStyle; }
void TQELDiskSpaceGlobalOptions::SetUIStyle(TUIStyle pValue) {
  SetAndNotify(fUIStyle, pValue, TUpdateLevel::ualConfigChanged);
}
bool TQELDiskSpaceGlobalOptions::GetUseIndexServer() const { return fUseIndexServer; }
void TQELDiskSpaceGlobalOptions::SetUseIndexServer(bool pValue) { fUseIndexServer = pValue; }
void TQELDiskSpaceGlobalOptions::SetIndexServerName(const std::string& pValue) { fIndexServerName = pValue; }
void TQELDiskSpaceGlobalOptions::SetIndexServerPort(std::int32_t pValue) { fIndexServerPort = pValue; }

// The enumerator flag says "don't follow", so the option is its negation. The default flags do not
// contain it, which makes this option true at first; setting it to false includes the flag. The
// option for sibling links works the same way.
bool TQELDiskSpaceGlobalOptions::GetFollowLinkIfParentIsLink() const {
  return !GetHierarchicalEnumeratorOptions().Contains(THierarchicalEnumeratorFlag::heoDontFollowLinksIfParentIsLink);
}
void TQELDiskSpaceGlobalOptions::SetFollowLinkIfParentIsLink(bool pValue) {
  SetEnumeratorFlag(THierarchicalEnumeratorFlag::heoDontFollowLinksIfParentIsLink, !pValue);
}
bool TQELDiskSpaceGlobalOptions::GetFollowLinkIfAllSiblingsAreLinks() const {
  return !GetHierarchicalEnumeratorOptions().Contains(
      THierarchicalEnumeratorFlag::heoDontFollowLinksIfAllSiblingsAreLinks);
}
void TQELDiskSpaceGlobalOptions::SetFollowLinkIfAllSiblingsAreLinks(bool pValue) {
  SetEnumeratorFlag(THierarchicalEnumeratorFlag::heoDontFollowLinksIfAllSiblingsAreLinks, !pValue);
}
bool TQELDiskSpaceGlobalOptions::GetTraverseContainerFiles() const { return fTraverseContainerFiles; }

// --- Properties kept in memory only ---

std::string TQELDiskSpaceGlobalOptions::GetAADApplicationID() const { return qel::GetAADApplicationID(); }
void TQELDiskSpaceGlobalOptions::SetAADApplicationID(const std::string& pValue) { qel::SetAADApplicationID(pValue); }
std::string TQELDiskSpaceGlobalOptions::GetAADRedirectURI() const { return qel::GetAADRedirectURI(); }
void TQELDiskSpaceGlobalOptions::SetAADRedirectURI(const std::string& pValue) { qel::SetAADRedirectURI(pValue); }
bool TQELDiskSpaceGlobalOptions::GetDisableSiteCollections() const { return qel::GetDisableSiteCollections(); }
void TQELDiskSpaceGlobalOptions::SetDisableSiteCollections(bool pValue) { qel::SetDisableSiteCollections(pValue); }

// Has no stored value behind it: the colour follows from IsDarkMode at each call.
TColor TQELDiskSpaceGlobalOptions::GetGroupBackgroundColor() const {
  return IsDarkMode() ? ColorFromRGB(76, 93, 105) : ColorFromRGB(171, 194, 209);
}
void TQELDiskSpaceGlobalOptions::SetHistoryShowTypes(THistoryShowTypes pValue) {
  SetAndNotify(fHistoryShowTypes, pValue, TUpdateLevel::ualConfigChanged);
}
void TQELDiskSpaceGlobalOptions::SetChartTreemap3D(bool pValue) { fChartTreemap3D = pValue; }
void TQELDiskSpaceGlobalOptions::SetChartHistoryShowMarks(bool pValue) {
  SetAndNotify(fChartHistoryShowMarks, pValue, TUpdateLevel::ualConfigChanged);
}
// This flag states the option directly, without the negation used for the two link options above.
// It is not among the default flags, so the option starts as false.
bool TQELDiskSpaceGlobalOptions::GetFollowReparsePoints() const {
  return GetHierarchicalEnumeratorOptions().Contains(THierarchicalEnumeratorFlag::heoFollowLinks);
}
void TQELDiskSpaceGlobalOptions::SetFollowReparsePoints(bool pValue) {
  SetEnumeratorFlag(THierarchicalEnumeratorFlag::heoFollowLinks, pValue);
}
bool TQELDiskSpaceGlobalOptions::GetTrackSharePointFileVersions() const {
  return GetHierarchicalEnumeratorOptions().Contains(THierarchicalEnumeratorFlag::heoTrackSharepointFileVersions);
}
void TQELDiskSpaceGlobalOptions::SetTrackSharePointFileVersions(bool pValue) {
  SetEnumeratorFlag(THierarchicalEnumeratorFlag::heoTrackSharepointFileVersions, pValue);
}
void TQELDiskSpaceGlobalOptions::SetChartShowLegend(bool pValue) { fChartShowLegend = pValue; }
void TQELDiskSpaceGlobalOptions::SetChartShowLabels(bool pValue) {
  SetAndNotify(fChartShowLabels, pValue, TUpdateLevel::ualConfigChanged);
}
// Takes the way through SetViewMode, so view types that method does not accept are ignored here as
// well.
void TQELDiskSpaceGlobalOptions::SetViewType(TViewType pValue) { SetViewMode(TViewTypeHelper::ToMetaData(pValue)); }

// Changes the view and keeps two dependent settings in step. From allocated to size, the
// percentage column and an expand level measured in allocated both become size. From there to
// files, the percentage column becomes files and the expand level stays on size. From files to
// percent, the percentage column falls back to size.
void TQELDiskSpaceGlobalOptions::SetViewMode(const TShellColumnId& pValue) {
  using enum TViewType;
  // Columns other than these four are dropped silently, and setting the current mode again does
  // not notify.
  if (!IsDsmViewTypeColumn(pValue, {vt_Allocated, vt_Size, vt_Files, vt_Percent}) || pValue == fViewMode) return;
  fViewMode = pValue;
  if (IsDsmViewTypeColumn(pValue, {vt_Allocated, vt_Size, vt_Files, vt_CDSize})) {
    fDefaultViewTypeForPercent = pValue;
    // The expand level follows only between size and allocated. Its value is an amount of storage,
    // which would make no sense as, say, a number of files.
    if (IsDsmSizeOrAllocatedColumn(fFinalExpandLevel.MetaData) && IsDsmSizeOrAllocatedColumn(pValue))
      fFinalExpandLevel.MetaData = pValue;
  } else if (!IsDsmSizeOrAllocatedColumn(fDefaultViewTypeForPercent)) {
    // Percentages need a size to compare.
    fDefaultViewTypeForPercent = kDsmSizeColumn;
  }
  // Sent after all dependent fields are set, so that listeners see a consistent state.
  Changed(TUpdateLevel::ualQuick);
}

void TQELDiskSpaceGlobalOptions::SetFilteredViewType(const TShellColumnId& pValue) {
  SetAndNotify(fFilteredViewType, pValue, TUpdateLevel::ualConfigChanged);
}
void TQELDiskSpaceGlobalOptions::SetChartShowFreeSpace(bool pValue) {
  SetAndNotify(fChartShowFreeSpace, pValue, TUpdateLevel::ualConfigChanged);
}
void TQELDiskSpaceGlobalOptions::SetChart3D(bool pValue) { fChart3D = pValue; }
void TQELDiskSpaceGlobalOptions::SetChartVerticalGrid(bool pValue) {
  SetAndNotify(fChartVerticalGrid, pValue, TUpdateLevel::ualConfigChanged);
}
bool TQELDiskSpaceGlobalOptions::GetColorForCompressed() const { return fColorForCompressed; }
void TQELDiskSpaceGlobalOptions::SetColorForCompressed(bool pValue) { fColorForCompressed = pValue; }
// In dark mode a fixed lighter colour is returned and the stored one is left untouched; it applies
// again as soon as the style is light. The partial colour below is treated alike.
TColor TQELDiskSpaceGlobalOptions::GetColorFullCompressed() const {
  return IsDarkMode() ? ColorFromRGB(153, 221, 255) : fColorFullCompressed;
}
TColor TQELDiskSpaceGlobalOptions::GetColorPartialCompressed() const {
  return IsDarkMode() ? ColorFromRGB(153, 187, 255) : fColorPartialCompressed;
}
void TQELDiskSpaceGlobalOptions::SetChartHorizontalGrid(bool pValue) {
  SetAndNotify(fChartHorizontalGrid, pValue, TUpdateLevel::ualConfigChanged);
}
void TQELDiskSpaceGlobalOptions::SetChartOtherSliceValue(std::int32_t pValue) {
  SetAndNotify(fChartOtherSliceValue, pValue, TUpdateLevel::ualConfigChanged);
}
void TQELDiskSpaceGlobalOptions::SetShowPrecedingValuesInNameColumn(bool pValue) {
  SetAndNotify(fShowPrecedingValuesInNameColumn, pValue, TUpdateLevel::ualConfigChanged);
}
void TQELDiskSpaceGlobalOptions::SetFileAgeStatistics(bool pValue) {
  SetAndNotify(fFileAgeStatistics, pValue, TUpdateLevel::ualConfigChanged);
}
void TQELDiskSpaceGlobalOptions::SetRestrictedMode(bool pValue) {
  SetAndNotify(fRestrictedMode, pValue, TUpdateLevel::ualConfigChanged);
}

void TQELDiskSpaceGlobalOptions::SetFinalExpandLevel(const TRecursionLevel& pValue) {
  // An equal level returns without a notification, whereas SetFinalExpandSize notifies on each
  // call.
  if (fFinalExpandLevel.Equals(pValue)) return;
  fFinalExpandLevel = pValue;
  Changed(TUpdateLevel::ualConfigChanged);
}

std::int64_t TQELDiskSpaceGlobalOptions::GetFinalExpandSize() const {
  // The level keeps its value as a double, so it is rounded to a whole number. In the default
  // rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  return static_cast<std::int64_t>(std::nearbyint(fFinalExpandLevel.Value));
}

void TQELDiskSpaceGlobalOptions::SetFinalExpandSize(std::int64_t pValue) {
  fFinalExpandLevel.Value = static_cast<double>(pValue);
  // A threshold needs a column that measures size. If the percentage column is neither size nor
  // allocated, for example files, the allocated column is taken.
  fFinalExpandLevel.MetaData = fDefaultViewTypeForPercent == kDsmSizeColumn ? kDsmSizeColumn : kDsmAllocatedColumn;
  Changed(TUpdateLevel::ualConfigChanged);
}

// The option has no field of its own; it is read from the object types included for the screen
// medium. Without media settings the answer is false.
bool TQELDiskSpaceGlobalOptions::GetFilesInTree() const {
  return fMediaSettings &&
         fMediaSettings->GetItem(TMediaType::cmScreen)->GetIncludedObjectTypes().Contains(THierarchicalObjectType::htFile);
}

void TQELDiskSpaceGlobalOptions::SetFilesInTree(bool pValue) {
  // Replaces the whole set of included types, so the result is folders and file collections, plus
  // files if wanted, whatever was included before.
  THierarchicalObjectTypes types = kDsmFoldersAndCollections;
  if (pValue) types.Include(THierarchicalObjectType::htFile);
  fMediaSettings->GetItem(TMediaType::cmScreen)->SetIncludedObjectTypes(types);
  SetFinalExpandLevel(fFinalExpandLevel);
}

// Unlike SetSizeUnit and SetDecimals, it neither compares with the old value nor calls Changed
// itself.
void TQELDiskSpaceGlobalOptions::SetIncludeUnit(TIncludeUnit pValue) {
  TSizeFormat format = GetSizeFormat();
  format.IncludeUnit = pValue;
  SetSizeFormat(format);
}

bool TQELDiskSpaceGlobalOptions::GetAppendtoFiles() const {
  // The text medium answers for the whole group that SetAppendtoFiles sets together. Without media
  // settings the answer is false.
  return fMediaSettings && fMediaSettings->GetItem(TMediaType::cmText)->GetAppendtoFiles();
}

void TQELDiskSpaceGlobalOptions::SetAppendtoFiles(bool pValue) {
  // Requires fMediaSettings, which the getter above does not.
  for (const TMediaType medium :
       {TMediaType::cmText, TMediaType::cmCSV, TMediaType::cmHTML, TMediaType::cmPDF, TMediaType::cmExcel})
    fMediaSettings->GetItem(medium)->SetAppendtoFiles(pValue);
}

void TQELDiskSpaceGlobalOptions::SetOpenSavedFiles(bool pValue) {
  SetAndNotify(fOpenSavedFiles, pValue, TUpdateLevel::ualConfigChanged);
}

std::shared_ptr<IMail> TQELDiskSpaceGlobalOptions::GetMail() const { return fMail; }
void TQELDiskSpaceGlobalOptions::SetMail(std::shared_ptr<IMail> pValue) { fMail = std::move(pValue); }
std::shared_ptr<ICdoTransportSettings> TQELDiskSpaceGlobalOptions::GetCdoTransportSettings() const {
  return fCdoTransportSettings;
}
void TQELDiskSpaceGlobalOptions::SetCdoTransportSettings(std::shared_ptr<ICdoTransportSettings> pValue) {
  fCdoTransportSettings = std::move(pValue);
  // Values set on the older CDO object are carried over to the SMTP settings, as the migration
  // does. The field is tested, not the parameter, because the parameter has been moved from; a
  // null argument leaves the SMTP settings as they are.
  if (fCdoTransportSettings && fMailTransportSettings) fMailTransportSettings->AssignSettings(*fCdoTransportSettings);
}
std::shared_ptr<ISmtpTransportSettings> TQELDiskSpaceGlobalOptions::GetMailTransportSettings() const {
  return fMailTransportSettings;
}
void TQELDiskSpaceGlobalOptions::SetMailTransportSettings(std::shared_ptr<ISmtpTransportSettings> pValue) {
  // Works in one direction only: the CDO settings are not updated from the new object.
  fMailTransportSettings = std::move(pValue);
}

void TQELDiskSpaceGlobalOptions::SetReadOnlyMode(bool pValue) {
  SetAndNotify(fReadOnlyMode, pValue, TUpdateLevel::ualConfigChanged);
}
void TQELDiskSpaceGlobalOptions::SetGroupExtensionsByFileType(bool pValue) {
  SetAndNotify(fGroupExtensionsByFileType, pValue, TUpdateLevel::ualConfigChanged);
}
bool TQELDiskSpaceGlobalOptions::GetShowSizeChangesIfCompared() const { return false; }
bool TQELDiskSpaceGlobalOptions::GetShowDetailsPlain() const { return false; }
void TQELDiskSpaceGlobalOptions::SetShowDetailsPlain(bool pValue) { fShowDetailsPlain = pValue; }

// One helper for all four sides: the member pointer selects the side of the printer medium's
// rectangle. The property's unit is ten times finer than the stored one, so a stored 12 is
// returned as 120.
std::int32_t TQELDiskSpaceGlobalOptions::PrintMargin(std::int32_t TRect::*pSide) const {
  return fMediaSettings->GetItem(TMediaType::cmPrinter)->GetPrintMargins().*pSide * 10;
}

void TQELDiskSpaceGlobalOptions::ApplyPrintMargin(std::int32_t TRect::*pSide, std::int32_t pValue) {
  const auto printer = fMediaSettings->GetItem(TMediaType::cmPrinter);
  TRect margins = printer->GetPrintMargins();
  // Integer division drops the remainder: 127 is stored as 12 and read back as 120. The rectangle
  // is a copy, so it must be handed back afterwards, and the other three sides keep their values.
  margins.*pSide = pValue / 10;
  printer->SetPrintMargins(margins);
}

std::int32_t TQELDiskSpaceGlobalOptions::GetPrintMarginLeft() const { return PrintMargin(&TRect::Left); }
void TQELDiskSpaceGlobalOptions::SetPrintMarginLeft(std::int32_t pValue) { ApplyPrintMargin(&TRect::Left, pValue); }
std::int32_t TQELDiskSpaceGlobalOptions::GetPrintMarginRight() const { return PrintMargin(&TRect::Right); }
void TQELDiskSpaceGlobalOptions::SetPrintMarginRight(std::int32_t pValue) { ApplyPrintMargin(&TRect::Right, pValue); }
std::int32_t TQELDiskSpaceGlobalOptions::GetPrintMarginTop() const { return PrintMargin(&TRect::Top); }
void TQELDiskSpaceGlobalOptions::SetPrintMarginTop(std::int32_t pValue) { ApplyPrintMargin(&TRect::Top, pValue); }
std::int32_t TQELDiskSpaceGlobalOptions::GetPrintMarginBottom() const { return PrintMargin(&TRect::Bottom); }
void TQELDiskSpaceGlobalOptions::SetPrintMarginBottom(std::int32_t pValue) {
  ApplyPrintMargin(&TRect::Bottom, pValue);
}

bool TQELDiskSpaceGlobalOptions::GetFolderDateBasedOnFilesOnly() const { return fFolderDateBasedOnFilesOnly; }
void TQELDiskSpaceGlobalOptions::SetFolderDateBasedOnFilesOnly(bool pValue) { fFolderDateBasedOnFilesOnly = pValue; }
void TQELDiskSpaceGlobalOptions::SetDetermineIconsOnFileExt(bool pValue) {
  SetAndNotify(fDetermineIconsOnFileExt, pValue, TUpdateLevel::ualConfigChanged);
}
void TQELDiskSpaceGlobalOptions::SetTooltipStyle(TTooltipStlye pValue) {
  SetAndNotify(fTooltipStyle, pValue, TUpdateLevel::ualConfigChanged);
}

THierarchicalEnumeratorFlags TQELDiskSpaceGlobalOptions::GetHierarchicalEnumeratorOptions() const {
  return fHierarchicalEnumeratorOptions;
}
void TQELDiskSpaceGlobalOptions::SetHierarchicalEnumeratorOptions(THierarchicalEnumeratorFlags pValue) {
  fHierarchicalEnumeratorOptions = pValue;
}

void TQELDiskSpaceGlobalOptions::SetEnumeratorFlag(THierarchicalEnumeratorFlag pFlag, bool pValue) {
  // Reads the full set, alters one flag and writes the set back, so the other flags stay as they
  // are. The setter it ends in just stores; nothing is notified from here.
  THierarchicalEnumeratorFlags flags = GetHierarchicalEnumeratorOptions();
  if (pValue)
    flags.Include(pFlag);
  else
    flags.Exclude(pFlag);
  SetHierarchicalEnumeratorOptions(flags);
}

void TQELDiskSpaceGlobalOptions::SetRefreshInterval(std::int32_t pValue) {
  SetAndNotify(fRefreshInterval, pValue, TUpdateLevel::ualConfigChanged);
}
void TQELDiskSpaceGlobalOptions::SetUpdateRightPane(bool pValue) {
  SetAndNotify(fUpdateRightPane, pValue, TUpdateLevel::ualConfigChanged);
}
bool TQELDiskSpaceGlobalOptions::GetSingleThreadedFileOperations() const { return fSingleThreadedFileOperations; }
void TQELDiskSpaceGlobalOptions::SetSingleThreadedFileOperations(bool pValue) {
  fSingleThreadedFileOperations = pValue;
}
void TQELDiskSpaceGlobalOptions::SetTreeMapAdditionalOptions(TTreeMapAdditionalOptions pValue) {
  SetAndNotify(fTreeMapAdditionalOptions, pValue, TUpdateLevel::ualConfigChanged);
}
void TQELDiskSpaceGlobalOptions::SetTreeMapCellPadding(std::int32_t pValue) {
  SetAndNotify(fTreeMapCellPadding, pValue, TUpdateLevel::ualConfigChanged);
}
void TQELDiskSpaceGlobalOptions::SetTreeMapBorderWidth(std::int32_t pValue) {
  SetAndNotify(fTreeMapBorderWidth, pValue, TUpdateLevel::ualConfigChanged);
}
TRenamingConfigurations TQELDiskSpaceGlobalOptions::GetRenamingRules() const { return fRenamingRules; }
void TQELDiskSpaceGlobalOptions::SetRenamingRules(const TRenamingConfigurations& pValue) { fRenamingRules = pValue; }
// Like many setters here, it names ualConfigChanged as the update level; the level tells listeners
// how far a change reaches, so a new setter has to choose its own.
void TQELDiskSpaceGlobalOptions::SetSaveDuplicatesWithGroups(bool pValue) {
  SetAndNotify(fSaveDuplicatesWithGroups, pValue, TUpdateLevel::ualConfigChanged);
}
TTouchMode TQELDiskSpaceGlobalOptions::GetTouchMode() const { return fTouchMode; }
void TQELDiskSpaceGlobalOptions::SetTouchMode(TTouchMode pValue) {
  SetAndNotify(fTouchMode, pValue, TUpdateLevel::ualConfigChanged);
}
std::int32_t TQELDiskSpaceGlobalOptions::GetMaxThrottleWaitTime() const { return fMaxThrottleWaitTime; }
void TQELDiskSpaceGlobalOptions::SetMaxThrottleWaitTime(std::int32_t pValue) { fMaxThrottleWaitTime = pValue; }
void TQELDiskSpaceGlobalOptions::SetUseSizeOnStorageforCompare(bool pValue) {
  SetAndNotify(fUseSizeOnStorageforCompare, pValue, TUpdateLevel::ualConfigChanged);
}
void TQELDiskSpaceGlobalOptions::SetCloseAfterExport(bool pValue) {
  SetAndNotify(fCloseAfterExport, pValue, TUpdateLevel::ualConfigChanged);
}
void TQELDiskSpaceGlobalOptions::SetShowFirstRunWizard(bool pValue) { fShowFirstRunWizard = pValue; }
bool TQELDiskSpaceGlobalOptions::GetIndexServerAllowInsecureCertificates() const {
  return fIndexServerAllowInsecureCertificates;
}
void TQELDiskSpaceGlobalOptions::SetIndexServerAllowInsecureCertificates(bool pValue) {
  fIndexServerAllowInsecureCertificates = pValue;
}
std::string TQELDiskSpaceGlobalOptions::GetIndexServerCertificateThumbprint() const { return {}; }
void TQELDiskSpaceGlobalOptions::SetIndexServerCertificateThumbprint(const std::string& /*pValue*/) {}
void TQELDiskSpaceGlobalOptions::SetShowSmallChartLabels(bool pValue) {
  SetAndNotify(fShowSmallChartLabels, pValue, TUpdateLevel::ualConfigChanged);
}
TContextMenuEntries TQELDiskSpaceGlobalOptions::GetContextMenuEntries() const { return fContextMenuEntries; }
void TQELDiskSpaceGlobalOptions::SetContextMenuEntries(TContextMenuEntries pValue) {
  // Just the global instance may touch the registry. Any other options object, such as one used
  // for editing a copy, records the wish in its field; the registry is reached when the set is
  // given to the global one.
  if (IsGlobalInstance())
    ApplyContextMenuEntriesToRegistry(pValue);
  else
    fContextMenuEntries = pValue;
}

}  // namespace qel
