#include "app/window/RibbonLayout.h"

#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>

#include <QtCore/QObject>
#include <QtGui/QAction>

#include "core/Translate.h"
#include "core/xml/XMLDocumentFiles.h"

namespace qel {

namespace {

using K = TRibbonControlKind;

TRibbonControl RlLarge(const char* pName, K pKind = K::Button, const char* pPart = "",
                       std::vector<TRibbonControl> pItems = {}) {
  return {QString::fromLatin1(pName), pKind, TRibbonControlSize::Large, QString::fromLatin1(pPart), std::move(pItems)};
}

TRibbonControl RlSmall(const char* pName, K pKind = K::Button, const char* pPart = "",
                       std::vector<TRibbonControl> pItems = {}) {
  return {QString::fromLatin1(pName), pKind, TRibbonControlSize::Small, QString::fromLatin1(pPart), std::move(pItems)};
}

std::vector<TRibbonControl> RlItems(K pKind, std::initializer_list<const char*> pNames) {
  std::vector<TRibbonControl> items;
  for (const char* name : pNames) items.push_back(RlSmall(name, pKind));
  return items;
}

TRibbonControl RlHeader(const char* pName, std::vector<TRibbonControl> pItems) {
  return RlSmall(pName, K::MenuHeader, "", std::move(pItems));
}

TRibbonGroup RlGroup(const char* pName, std::vector<TRibbonControl> pControls,
                     std::uint32_t pModes = kRibbonModeAlways) {
  return {QString::fromLatin1(pName), pModes, std::move(pControls)};
}

TRibbonControl RlThumbnails() {
  return RlLarge("CmdToggleThumbnails", K::SplitButton, "ToggleThumbnailViewAction",
                 RlItems(K::Toggle, {"ShowThumbnailsActionExtraLarge", "ShowThumbnailsActionLarge",
                                     "ShowThumbnailsActionMedium", "ShowThumbnailsActionSmall",
                                     "ShowThumbnailsActionDisabled"}));
}

TRibbonGroup RlSortGroup() {
  return RlGroup("GrpSort",
                 {RlLarge("SortColumnCollectionAction", K::Gallery), RlSmall("SortAscendingAction", K::Toggle),
                  RlSmall("SortDescendingAction", K::Toggle), RlSmall("AutoSortAction", K::Toggle)});
}

TRibbonGroup RlOptionsGroup(bool pElevated) {
  std::vector<TRibbonControl> start = RlItems(K::Toggle, {"AlwaysStartAsAdminAction"});
  if (pElevated) start.push_back(RlSmall("SkipUACAction", K::Toggle));
  for (const char* name : {"AutoStartAction", "DisableSplashScreenAction"}) start.push_back(RlSmall(name, K::Toggle));
  TRibbonControl application = RlLarge(
      "ApplicationAction", K::DropDown, "",
      {RlHeader("HdrStart", std::move(start)),
       RlHeader("HdrExplorer", RlItems(K::Toggle, {"ShowStartContextMenuEntry", "ShowSearchContextMenuEntry"})),
       RlHeader("HdrMinimize", RlItems(K::Toggle, {"RunAsTrayIconAction", "MinimizeOnOpenFile"})),
       RlHeader("HdrAppearance", RlItems(K::Toggle, {"DarkThemeAction", "LightThemeAction", "AutoThemeAction"})),
       RlHeader("HdrShortcut", RlItems(K::Button, {"HotkeyAction"})),
       RlHeader("HdrProductImprovement", RlItems(K::Toggle, {"InAppStatisticsAction"}))});
  TRibbonControl options = RlLarge(
      "OptionsAction", K::DropDown, "",
      {RlHeader("HdrSearch", RlItems(K::Toggle, {"HighlightingAction", "EnableHistory", "MatchNormalizedTextAction"})),
       RlHeader("HdrMisc", RlItems(K::Toggle, {"ShowStartButtonAction", "AutoCheckDrives", "ProcessFileChangesAction",
                                               "AzureRegistrationAction", "CoreholdConfigurationAction"}))});
  return RlGroup("GrpOptions",
                 {std::move(application), RlLarge("LanguageCollectionAction", K::Gallery), std::move(options)},
                 pElevated ? kRibbonModeElevated : kRibbonModeUnelevated);
}

TRibbonControl RlExportMenu() {
  return RlLarge("CmdExport", K::SplitButton, "ExportAction",
                 RlItems(K::Button, {"ExportAsTextAction", "ExportAsCsvAction", "ExportAsExcelAction",
                                     "ExportAsHtmlAction", "ExportAsPdfAction"}));
}

TRibbonLayout RlBuild() {
  TRibbonLayout layout;
  layout.Tabs.push_back(
      {QStringLiteral("TabHome"),
       {RlGroup("GrpStartStop",
                {RlLarge("StartSearchAction"), RlLarge("StopSearchAction"), RlLarge("ResetSearchAction")},
                kRibbonModeStartButton),
        RlGroup("GrpFilter", {RlSmall("IncludeFilesAction", K::Toggle), RlSmall("IncludeFoldersAction", K::Toggle),
                              RlLarge("FileGroupsCollectionAction", K::Gallery)}),
        RlGroup("GrpSearch", {RlLarge("IncludeZipFilesAction", K::Toggle)}),
        RlGroup("GrpDateFilters", {RlSmall("DateAccessedCheckBoxAction", K::DateRow, "DateAccessedIntervalAction"),
                                   RlSmall("DateCreatedCheckBoxAction", K::DateRow, "DateCreatedIntervalAction"),
                                   RlSmall("DateModifiedCheckBoxAction", K::DateRow, "DateModifiedIntervalAction")}),
        RlGroup("GrpSizeFilters",
                {RlLarge("SizefilterToggleAction", K::SplitButton, "SizefilterAction",
                         {RlHeader("",
                                   RlItems(K::Toggle, {"SizefilterEmptyAction", "SizefilterTinyAction",
                                                       "SizefilterSmallAction", "SizefilterMediumAction",
                                                       "SizefilterLargeAction", "SizefilterHugeAction",
                                                       "SizefilterGiganticAction", "SizefilterCustomAction"})),
                          RlHeader("", RlItems(K::Button, {"SizefilterCustomizeAction"}))})}),
        RlGroup("GrpResultList", {RlThumbnails()}),
        RlSortGroup(),
        RlGroup("GrpMySearches", {RlLarge("SavedSearchesCollectionAction", K::Gallery)}),
        RlGroup("GrpDebug", {RlLarge("WriteOptionsAction")}, kRibbonModeDebugLog)}});
  layout.Tabs.push_back(
      {QStringLiteral("TabOperations"),
       {RlGroup("GrpOpen", {RlLarge("OpenInExplorerAction"), RlSmall("OpenAction"), RlSmall("OpenPropertiesAction")}),
        RlGroup("GrpClipboard", {RlLarge("CopyPathToClipboardAction"), RlSmall("CopyNameToClipboardAction"),
                                 RlSmall("CopySearchResultsAction"), RlSmall("CutSearchResultsAction")}),
        RlGroup("GrpOrganize", {RlLarge("DeleteAction"), RlSmall("BulkRenameAction"), RlSmall("MoveCheckedAction")}),
        RlGroup("GrpSelect", {RlSmall("SelectAllSearchResultsAction"), RlSmall("SelectNoneAction"),
                              RlSmall("InvertSelectionAction")}),
        RlGroup("GrpExport", {RlExportMenu()})}});
  layout.Tabs.push_back(
      {QStringLiteral("TabView"),
       {RlGroup("GrpUnit", {RlSmall("UnitMixedAction", K::Toggle), RlSmall("UnitTBAction", K::Toggle),
                            RlSmall("UnitGBAction", K::Toggle), RlSmall("UnitMBAction", K::Toggle),
                            RlSmall("UnitKBAction", K::Toggle), RlSmall("UnitBytesAction", K::Toggle)}),
        RlGroup("GrpResultList",
                {RlLarge("CmdDateTimeFormat", K::DropDown, "",
                         RlItems(K::Toggle, {"ShowDateAction", "ShowDateWithTimeShortAction",
                                             "ShowDateWithTimeLongAction"})),
                 RlLarge("CmdFontSize", K::DropDown, "",
                         RlItems(K::Toggle, {"FontSizeSmallAction", "FontSizeMediumAction", "FontSizeLargeAction",
                                             "FontSizeExtraLargeAction"})),
                 RlLarge("VisibleColumnsCollectionAction", K::Gallery), RlThumbnails()}),
        RlSortGroup(),
        RlGroup("GrpShowOrHide", {RlSmall("ContentSearchAction", K::Toggle), RlSmall("ShowCheckboxAction", K::Toggle),
                                  RlSmall("ShowFilePreviewAction", K::Toggle)})}});
  layout.Tabs.push_back(
      {QStringLiteral("TabOptions"),
       {RlOptionsGroup(false), RlOptionsGroup(true),
        RlGroup("GrpFilterOptions",
                {RlLarge("CmdExcludeFilter", K::SplitButton, "ExcludeFilterAction",
                         {RlSmall("UseExcludeFilterAction", K::Toggle), RlSmall("CustomizeExcludeFilterAction")}),
                 RlSmall("OpenFileGroupsAction"), RlSmall("OpenContentFilterAction")}),
        RlGroup("GrpTools", {RlLarge("PortableAction")}),
        RlGroup("GrpApplication", {RlLarge("StartAsAdminAction")}, kRibbonModeUnelevated)}});
  layout.Tabs.push_back(
      {QStringLiteral("TabHelp"),
       {RlGroup("GrpHelp",
                {RlLarge("ShowHelpAction"), RlLarge("ShowKnowledgeBaseAction"), RlLarge("GiveFeedbackAction")}),
        RlGroup("GrpVersion",
                {RlLarge("AboutAction"), RlLarge("CheckForUpdateAction"), RlLarge("WhatsNewAction")})}});

  layout.ApplicationMenu = {
      RlSmall("SelectSearchDirectoryAction"),
      RlSmall("DummySplitButton", K::DropDown, "",
              {RlHeader("GrpSearchField", RlItems(K::Button, {"RefreshResultsAction", "RefreshIndexAction"}))}),
      RlSmall("NewInstanceAction"),
      RlHeader("", {}),
      RlSmall("ExportAction", K::SplitButton, "ExportAction",
              {RlHeader("HdrFile", RlItems(K::Button, {"ExportAsTextAction", "ExportAsCsvAction", "ExportAsExcelAction",
                                                      "ExportAsHtmlAction", "ExportAsPdfAction"})),
               RlHeader("HdrClipboard", RlItems(K::Button, {"CopySearchResultsToClipBoard"}))}),
      RlSmall("PrintSearchResults", K::SplitButton, "PrintSearchResults",
              {RlHeader("HdrPrint", RlItems(K::Button, {"PrintSearchResults", "FilePrintSetup"}))}),
      RlHeader("", {}),
      RlSmall("ShowHelpAction", K::SplitButton, "ShowHelpAction",
              RlItems(K::Button, {"ShowHelpAction", "AboutAction"})),
      RlSmall("StdActionExit")};
  layout.HelpAction = QStringLiteral("RibbonHelpAction");
  return layout;
}

struct TRlCaption {
  const char* Name;
  const char* Caption;
};

constexpr TRlCaption kRlCaptions[] = {
    {"TabHome", "&Home"},
    {"TabOperations", "Ope&rations"},
    {"TabView", "&View"},
    {"TabOptions", "&Options"},
    {"TabHelp", "Hel&p"},
    {"GrpStartStop", "Start / Stop"},
    {"GrpFilter", "File Filters"},
    {"GrpSearch", "Search"},
    {"GrpDateFilters", "&Date filters"},
    {"GrpSizeFilters", "File size filters"},
    {"GrpResultList", "Result list"},
    {"GrpSort", "Sort"},
    {"GrpMySearches", "My searches"},
    {"GrpDebug", "Debug"},
    {"GrpOpen", "Open"},
    {"GrpClipboard", "Clipboard"},
    {"GrpOrganize", "Organize"},
    {"GrpSelect", "Select"},
    {"GrpExport", "Export"},
    {"GrpUnit", "Unit"},
    {"GrpShowOrHide", "Show or hide"},
    {"GrpOptions", "Options"},
    {"GrpFilterOptions", "Filter options"},
    {"GrpTools", "Tools"},
    {"GrpApplication", "Application"},
    {"GrpHelp", "Help"},
    {"GrpVersion", "Version"},
    {"GrpSearchField", "Search field"},
    {"HdrStart", "Start"},
    {"HdrExplorer", "File manager"},
    {"HdrMinimize", "Minimization"},
    {"HdrAppearance", "Appearance"},
    {"HdrShortcut", "Keyboard hotkey"},
    {"HdrProductImprovement", "Product improvement"},
    {"HdrSearch", "Search"},
    {"HdrMisc", "Miscellaneous"},
    {"HdrFile", "Export to file"},
    {"HdrClipboard", "Export to Clipboard"},
    {"HdrPrint", "Print"},
    {"CmdDateTimeFormat", "&Date/Time format"},
    {"CmdFontSize", "&Font size"},
    {"CmdExport", "&Export"},
    {"CmdExcludeFilter", "E&xclude filter"},
    {"CmdToggleThumbnails", "Thumbnails"},
    {"ApplicationAction", "&Application"},
    {"OptionsAction", "&Miscellaneous"},
    {"SizefilterToggleAction", "File size filters"},
    {"DummySplitButton", "Search field"},
};

}  // namespace

const TRibbonLayout& MainWindowRibbonLayout() {
  static const TRibbonLayout layout = RlBuild();
  return layout;
}

void CreateRibbonCaptionActions(QObject& pActions) {
  for (const TRlCaption& entry : kRlCaptions) {
    const QString name = QString::fromLatin1(entry.Name);
    if (pActions.findChild<QAction*>(name) != nullptr) continue;
    auto* action = new QAction(QString::fromStdString(Translate(entry.Caption)), &pActions);
    action->setObjectName(name);
  }
}

bool ReadRibbonMinimized(const std::string& pFileName) {
  const std::unique_ptr<pugi::xml_document> document = ReadXMLDocumentFromFile(pFileName, true);
  if (!document) return false;
  return document->child("RibbonOptions").child("Minimized").text().as_bool(false);
}

bool WriteRibbonMinimized(const std::string& pFileName, bool pMinimized) {
  std::unique_ptr<pugi::xml_document> document = ReadXMLDocumentFromFile(pFileName, false);
  if (!document) document = std::make_unique<pugi::xml_document>();
  pugi::xml_node root = document->child("RibbonOptions");
  if (!root) root = document->append_child("RibbonOptions");
  pugi::xml_node minimized = root.child("Minimized");
  if (!minimized) minimized = root.append_child("Minimized");
  minimized.text().set(pMinimized ? "true" : "false");
  return WriteXMLDocumentToFile(document.get(), pFileName);
}

}  // namespace qel
