/*
 * Gathers accessor pairs, defaults and storage for one level of an options hierarchy. A property
 * takes one of three routes: an inline pair over a field, an out-of-line or virtual pair where a
 * change has consequences or a derived class may answer differently, or a view onto state kept
 * elsewhere, such as the inherited size format, the enumerator flag set, the media object or the
 * registry. SetAndNotify is the shared helper for setters that must announce a change: it stores
 * first and then calls the inherited Changed. The fields are grouped by who persists them, so a
 * new property has to be placed in the right group and declared by that layer. The same class
 * serves as the global options and as a copy being edited, and some setters act outside the object
 * only for the global one.
 */
#pragma once
// The options of the scanning and view layer: views and sort columns, size
// and date formats, colours, charts, export and print settings, mail
// transport, renaming rules, link following of the enumerators, drag and
// drop, touch and colour-scheme modes, the central index server,
// context-menu entries, stored logins and estimated item counts. It is the
// middle layer of the options tree: the product's option set derives from it
// and declares most of these properties for persistence itself; this layer
// stores only a few of its own.
//
// Setters that notify compare first and call Changed with their update level
// only on a real change. Properties are read from any thread and written on
// the main thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "columns/ShellColumnId.h"
#include "columns/ViewTypes.h"
#include "core/containers/DictionaryInterfaces.h"
#include "core/dates/DateTypes.h"
#include "core/security/AccessRights.h"
#include "core/xml/SerializableContainers.h"
#include "filters/ExpressionInterfaces.h"
#include "filters/FileTypeGroups.h"
#include "filters/PatternMatchingEx.h"
#include "model/ExportRecords.h"
#include "model/ColumnSetInterfaces.h"
#include "model/ColumnsMapper.h"
#include "model/FileAges.h"
#include "model/PresenterColumns.h"
#include "model/RecursionLevel.h"
#include "model/ResultModelTypes.h"
#include "options/common/CommonGlobalOptions.h"
#include "product/DiskSpaceOptionTypes.h"
#include "product/EstimatedItemCount.h"
#include "product/FileOperationSettings.h"
#include "product/MailSettings.h"
#include "product/MediaOptions.h"
#include "product/RenamingSettings.h"
#include "product/UserLogins.h"

namespace qel {

// The fields are private except for a small protected group, so a derived class works through the
// accessors. Where a getter is virtual, code inside this class should call it too rather than read
// the field, because an override may answer differently from what is stored.
class TQELDiskSpaceGlobalOptions : public TQELCommonGlobalOptions {
  // Names the class and its direct base a second time, so a change of the base in the class head
  // has to be repeated here.
  QEL_PERSISTENT_CLASS(TQELDiskSpaceGlobalOptions, TQELCommonGlobalOptions)

 public:
  // The settings format this layer writes; older files are migrated when read.
  static constexpr int kSettingsFormatVersion = 4;

  // Static, because the table describes the class and not one object: it can name accessors but
  // has no current values to look at. Declaring a field in this class does not make it persistent;
  // the property needs an entry in the table of this layer or of the derived option set.
  static void DeclareProperties(TPropertyTable<TQELDiskSpaceGlobalOptions>& table);

  // The base part is constructed before the fields below get their initial values, and virtual
  // calls made during that time do not reach the overrides of this class. Work that needs these
  // fields or overrides therefore belongs in this constructor or later.
  explicit TQELDiskSpaceGlobalOptions(const TGlobalOptionsConfig& pConfig = DefaultConfig());

  // The options object as this class; EInvalidOperation when there is none
  // (or it is of another class).
  [[nodiscard]] static TQELDiskSpaceGlobalOptions& Instance();

  // --- Steps of the options object ---
  void SetDefaultValues() override;
  // The media, mail, login and file-type options are held by shared pointers, so letting go of
  // them here gives up just this object's share. Code that copied such a pointer earlier keeps its
  // object alive, and code that asks a getter afterwards has to reckon with a null pointer.
  void FreeOptionObjects() override;
  // Migrates what older settings formats stored differently.
  bool ReadOptions(bool pReadRegisteredObjects) override;
  // The parameter is the general persistent type, so the source need not be of this class. The
  // properties of this layer can be read from it only once its actual class has been established.
  // A property added to this class also has to be considered here, or edited copies may lose it.
  void Assign(const TInterfacedPersistentRefCount& pValue) override;
  // Also resets the column sets to their defaults.
  void ResetToFactorySettings() override;

  // --- Operations ---
  // Dark, DarkDirectoryTree, or Auto while the system scheme is dark.
  [[nodiscard]] virtual bool IsDarkMode() const;
  // Fixed to false in this layer, so GetSupportedProtocols takes its answer from the registered
  // enumerators unless a derived class overrides this method.
  [[nodiscard]] virtual bool IsSimpleMode() const { return false; }
  // Not the opposite of IsSimpleMode: both are false here, so code has to ask for the mode it
  // means instead of negating the other one.
  [[nodiscard]] virtual bool IsExpertMode() const { return false; }
  // In simple mode "file", "sharepoint:" and "outlook:"; otherwise the
  // protocols of the registered enumerators.
  [[nodiscard]] virtual std::vector<std::string> GetSupportedProtocols() const;
  // An AND of one file-type-group test (Equals) per default content group.
  [[nodiscard]] std::shared_ptr<IMultiExpression> GetContentIncludeExpression() const;
  virtual void AddOrSetUserLogin(const std::string& pIdentifier, const std::string& pPassword);
  // The uniform colour, the other-slice and free-space colours, no custom
  // slice colours and the standard list of chart colours.
  virtual void ResetChartColors();
  // Whether an element of the user interface is shown.
  [[nodiscard]] virtual bool IsElementVisible(const std::string& pElementName) const;

  // --- Rights that the read-only and restricted modes take away ---
  [[nodiscard]] virtual bool AllowDeleteHistoryPoints() const;
  // Each right is a method of its own, so an override can withhold moving the history while
  // clearing it or deleting single points stays allowed.
  [[nodiscard]] virtual bool AllowRelocateHistory() const;
  [[nodiscard]] virtual bool AllowClearHistory() const;
  [[nodiscard]] virtual bool AllowRenaming() const;
  // A right that follows from the modes and therefore has no setter. It is a different question
  // from the property EnableDragDrop, which has a getter and setter of its own.
  [[nodiscard]] virtual bool AllowDragDrop() const;
  [[nodiscard]] virtual bool PerformDefaultActionsOnFiles() const;

  // --- Context menus, portable copies, start-up (effects outside the object) ---
  // Whether the new-style context-menu entries are used instead of the
  // classic verbs; false in this layer.
  [[nodiscard]] virtual bool Windows11ContextMenu() const;
  // Writes or removes the program's two verbs for the set and stores what
  // was written ({None} after a registry failure, shown in an error dialog).
  virtual void ApplyContextMenuEntriesToRegistry(TContextMenuEntries pEntries);
  [[nodiscard]] virtual bool IsNOGUISwitchGiven() const;
  [[nodiscard]] virtual std::vector<std::string> GetPortableProgramFiles() const;
  [[nodiscard]] virtual std::vector<std::string> GetPortableSettingsFiles() const;
  virtual void CleanUpPortableInstance();
  // Copies the portable program and settings files into the folder; false
  // when a copy failed.
  virtual bool CreatePortableInstance(const std::string& pDestination);
  // True when this process should end: it was started again as
  // administrator, or the user chose to close after the elevation failed.
  [[nodiscard]] bool CheckStartAsAdmin();
  // Starts the program again as administrator on the given scan roots.
  static void RestartAsAdmin(std::span<const std::string> pRootPaths);
  // The initial flag of the per-presenter column sets.
  [[nodiscard]] virtual bool InitialPresenterColumnsFlag() const { return false; }

  // --- Properties this layer stores ---
  [[nodiscard]] bool GetUseRibbonUI() const noexcept { return fUseRibbonUI; }
  // Assigns without comparing and without calling Changed, as the other setters with an inline
  // body do, so whoever sets the value also has to refresh what depends on it. Turning such a
  // setter into a notifying one means dropping noexcept, because an exception that leaves a
  // noexcept function ends the program.
  void SetUseRibbonUI(bool pValue) noexcept { fUseRibbonUI = pValue; }
  [[nodiscard]] std::int32_t GetExportFontSize() const noexcept { return fExportFontSize; }
  // The number is stored as given, with no range check, so the caller has to pass a usable size.
  void SetExportFontSize(std::int32_t pValue) noexcept { fExportFontSize = pValue; }
  [[nodiscard]] bool GetPrefetchFiles() const noexcept { return fPrefetchFiles; }
  void SetPrefetchFiles(bool pValue) noexcept { fPrefetchFiles = pValue; }
  [[nodiscard]] bool GetUnloadFiles() const noexcept { return fUnloadFiles; }
  void SetUnloadFiles(bool pValue) noexcept { fUnloadFiles = pValue; }
  [[nodiscard]] bool GetShowDrivesPanel() const noexcept { return fShowDrivesPanel; }
  virtual void SetShowDrivesPanel(bool pValue);
  [[nodiscard]] TDateFormat GetDateTimeFormat() const noexcept { return fDateTimeFormat; }
  void SetDateTimeFormat(TDateFormat pValue);
  // Reads a part of the inherited size format; no field of this class holds the unit. The same
  // goes for the decimals and the include unit.
  [[nodiscard]] TSizeUnit GetSizeUnit() const noexcept { return GetSizeFormat().SizeUnit; }
  // The unit, the decimals and the include unit are parts of one size-format value. A setter for
  // one part has to carry the other two over unchanged, or setting the unit would also reset the
  // number of decimals.
  virtual void SetSizeUnit(TSizeUnit pValue);
  [[nodiscard]] std::int32_t GetDecimals() const noexcept { return GetSizeFormat().Decimals; }
  virtual void SetDecimals(std::int32_t pValue);
  // The process-wide format of access-rights texts; not held here.
  [[nodiscard]] TAclStringFormat GetAclStringFormat() const noexcept;
  // Since the format belongs to the process, setting it through a copy being edited takes effect
  // at once for everybody, and discarding the copy does not bring the old format back.
  void SetAclStringFormat(TAclStringFormat pValue) noexcept;
  [[nodiscard]] virtual bool GetEnableDragDrop() const;
  virtual void SetEnableDragDrop(bool pValue);
  [[nodiscard]] bool GetTreemapEnableDragDrop() const noexcept { return fTreemapEnableDragDrop; }
  // Separate from SetEnableDragDrop: the treemap has a field of its own, so switching one of the
  // two leaves the other field as it was.
  void SetTreemapEnableDragDrop(bool pValue);
  [[nodiscard]] bool GetShowGridLines() const noexcept { return fShowGridLines; }
  void SetShowGridLines(bool pValue);
  [[nodiscard]] bool GetPDFEmbedFonts() const noexcept { return fPDFEmbedFonts; }
  void SetPDFEmbedFonts(bool pValue) noexcept { fPDFEmbedFonts = pValue; }
  [[nodiscard]] virtual bool GetThemedContextMenus() const;
  virtual void SetThemedContextMenus(bool pValue);
  // Milliseconds.
  [[nodiscard]] std::uint64_t GetSSHTimeOut() const noexcept { return fSSHTimeOut; }
  // Takes effect for code that reads the property afterwards; no notification tells running
  // connections about it. 60000 stands for one minute.
  void SetSSHTimeOut(std::uint64_t pValue) noexcept { fSSHTimeOut = pValue; }
  [[nodiscard]] bool GetIncludeColumnHeaderWhenResizing() const noexcept { return fIncludeColumnHeaderWhenResizing; }
  void SetIncludeColumnHeaderWhenResizing(bool pValue) noexcept { fIncludeColumnHeaderWhenResizing = pValue; }
  // Pixels.
  [[nodiscard]] std::int32_t GetLineHeight() const noexcept { return fDefaultLineHeight; }
  // Stored in fDefaultLineHeight: the property and its field have different names, so a search for
  // one does not find the other.
  void SetLineHeight(std::int32_t pValue);

  // --- Properties the product's option set stores ---
  [[nodiscard]] virtual std::shared_ptr<TUserLoginDictionary> GetUserLogins() const;
  [[nodiscard]] THighlight GetHighLightingMode() const noexcept { return fHighLightingMode; }
  void SetHighLightingMode(THighlight pValue) noexcept { fHighLightingMode = pValue; }
  [[nodiscard]] const std::string& GetTextExtensions() const noexcept { return fTextExtensions; }
  void SetTextExtensions(const std::string& pValue) { fTextExtensions = pValue; }
  // Created (the standard groups) when there are none.
  [[nodiscard]] virtual std::shared_ptr<IFileTypeGroups> GetFileTypes();
  [[nodiscard]] bool GetDefaultValueAutomaticUpdates() const noexcept { return fDefaultValueAutomaticUpdates; }
  void SetDefaultValueAutomaticUpdates(bool pValue) noexcept { fDefaultValueAutomaticUpdates = pValue; }
  // Returns a reference to the pointer itself, without adding an owner. Copy the shared pointer to
  // keep the dictionary beyond a later SetEstimatedItemCount. Entries changed through it bypass
  // the setter, so that kind of change reaches no Changed call here.
  [[nodiscard]] const std::shared_ptr<TEstimatedItemCountDictionary>& GetEstimatedItemCount() const noexcept {
    return fEstimatedItemCount;
  }
  // Takes the pointer by value and moves it into the field, so a caller that passes a temporary or
  // a moved pointer causes no extra reference counting. Null is accepted and stored as it is.
  void SetEstimatedItemCount(std::shared_ptr<TEstimatedItemCountDictionary> pValue) {
    fEstimatedItemCount = std::move(pValue);
  }
  [[nodiscard]] const TShellColumnId& GetSortBy() const noexcept { return fSortBy; }
  void SetSortBy(const TShellColumnId& pValue);
  // A reference into this object: a caller that wants to compare old and new options has to copy
  // the value before calling the setter.
  [[nodiscard]] const TFileOperationOptions& GetLastUsedFileOperationOptions() const noexcept {
    return fLastUsedFileOperationOptions;
  }
  // Replaces the whole set of options. To change a single one, copy the current value, alter the
  // copy and pass it back.
  void SetLastUsedFileOperationOptions(const TFileOperationOptions& pValue) { fLastUsedFileOperationOptions = pValue; }
  [[nodiscard]] const std::string& GetLastExportPath() const noexcept { return fLastExportPath; }
  void SetLastExportPath(const std::string& pValue) { fLastExportPath = pValue; }
  [[nodiscard]] TFileFilter GetLastReportType() const noexcept { return fLastReportType; }
  void SetLastReportType(TFileFilter pValue) noexcept { fLastReportType = pValue; }
  [[nodiscard]] const std::string& GetLastSelectedPath() const noexcept { return fLastSelectedPath; }
  void SetLastSelectedPath(const std::string& pValue) { fLastSelectedPath = pValue; }
  [[nodiscard]] bool GetMatchNormalizedText() const noexcept { return fMatchNormalizedText; }
  void SetMatchNormalizedText(bool pValue);
  [[nodiscard]] virtual TUIStyle GetUIStyle() const;
  virtual void SetUIStyle(TUIStyle pValue);
  [[nodiscard]] bool GetShowIFilterNotRegisteredWarning() const noexcept { return fShowIFilterNotRegisteredWarning; }
  void SetShowIFilterNotRegisteredWarning(bool pValue) noexcept { fShowIFilterNotRegisteredWarning = pValue; }
  // Just the stored preference. Whether the new-style entries are in use is answered by the
  // virtual Windows11ContextMenu, which does not follow this field in this layer.
  [[nodiscard]] bool GetWindows11LegacyContextMenu() const noexcept { return fWindows11LegacyContextMenu; }
  void SetWindows11LegacyContextMenu(bool pValue) noexcept { fWindows11LegacyContextMenu = pValue; }
  [[nodiscard]] virtual bool GetUseIndexServer() const;
  virtual void SetUseIndexServer(bool pValue);
  [[nodiscard]] const std::string& GetIndexServerName() const noexcept { return fIndexServerName; }
  virtual void SetIndexServerName(const std::string& pValue);
  [[nodiscard]] std::int32_t GetIndexServerPort() const noexcept { return fIndexServerPort; }
  virtual void SetIndexServerPort(std::int32_t pValue);
  // Milliseconds.
  [[nodiscard]] std::int32_t GetIndexServerRequestReadTimeout() const noexcept {
    return fIndexServerRequestReadTimeout;
  }
  // Stored without a notification, so a request has to read the property when it starts to see the
  // new limit.
  void SetIndexServerRequestReadTimeout(std::int32_t pValue) noexcept { fIndexServerRequestReadTimeout = pValue; }
  // Thumbnail mode per view (presenter id).
  [[nodiscard]] const std::shared_ptr<TSerializableGUIDIntegerDictionary>& GetThumbnailModes() const noexcept {
    return fThumbnailModes;
  }
  // Swaps the whole dictionary and does not merge: modes of views missing from the new one are
  // gone, and code still holding the old pointer goes on changing a dictionary that the options no
  // longer use.
  void SetThumbnailModes(std::shared_ptr<TSerializableGUIDIntegerDictionary> pValue) {
    fThumbnailModes = std::move(pValue);
  }
  // The column set of each list presenter, by presenter id.
  [[nodiscard]] const std::shared_ptr<TPresenterColumnsDictionary>& GetListPresenterColumns() const noexcept {
    return fListPresenterColumns;
  }
  // Replaces the column sets of all list presenters at once. To change one presenter, edit its
  // entry in the dictionary that the getter returns.
  void SetListPresenterColumns(std::shared_ptr<TPresenterColumnsDictionary> pValue) {
    fListPresenterColumns = std::move(pValue);
  }
  // The negation of the enumerators' flag heoDontFollowLinksIfParentIsLink.
  [[nodiscard]] bool GetFollowLinkIfParentIsLink() const;
  // Mind the inversion: true means that links are followed, so the flag has to be cleared, and
  // false sets it. Handing pValue on to the flag without negating it would reverse the option.
  void SetFollowLinkIfParentIsLink(bool pValue);
  // The negation of the enumerators' flag heoDontFollowLinksIfAllSiblingsAreLinks.
  [[nodiscard]] bool GetFollowLinkIfAllSiblingsAreLinks() const;
  // Inverted like SetFollowLinkIfParentIsLink, on a bit of its own: true clears the flag and false
  // sets it, and the two options can be combined freely.
  void SetFollowLinkIfAllSiblingsAreLinks(bool pValue);
  [[nodiscard]] virtual bool GetTraverseContainerFiles() const;
  // The setter writes the field directly while the getter is virtual, so with an override in a
  // derived class the value read may differ from the value set here.
  void SetTraverseContainerFiles(bool pValue) noexcept { fTraverseContainerFiles = pValue; }

  // --- Properties kept in memory only ---
  [[nodiscard]] bool GetGroupScans() const noexcept { return fGroupScans; }
  void SetGroupScans(bool pValue) noexcept { fGroupScans = pValue; }
  // Policy values that an administrator fixes per machine: not held here,
  // every read asks the command line and the registry again, and writing
  // goes to the registry (see PolicyValues.h).
  [[nodiscard]] std::string GetAADApplicationID() const;
  // No field stands behind this property, so a write through a copy being edited reaches the
  // registry and is not undone by dropping the copy. A read that follows need not return what was
  // written, because the command line is asked as well.
  void SetAADApplicationID(const std::string& pValue);
  [[nodiscard]] std::string GetAADRedirectURI() const;
  void SetAADRedirectURI(const std::string& pValue);
  // The property DisableSharePointSiteCollections.
  [[nodiscard]] bool GetDisableSiteCollections() const;
  void SetDisableSiteCollections(bool pValue);
  [[nodiscard]] bool GetEnableMultitenantRegistration() const noexcept { return fEnableMultitenantRegistration; }
  void SetEnableMultitenantRegistration(bool pValue) noexcept { fEnableMultitenantRegistration = pValue; }
  // Has neither a field nor a setter here: the colour is worked out by the method, so a different
  // colour needs an override and not an assignment.
  [[nodiscard]] virtual TColor GetGroupBackgroundColor() const;
  [[nodiscard]] TColor GetLimitElementHighlightColor() const noexcept { return fLimitElementHighlightColor; }
  void SetLimitElementHighlightColor(TColor pValue) noexcept { fLimitElementHighlightColor = pValue; }
  [[nodiscard]] const std::string& GetExportTitle() const noexcept { return fExportTitle; }
  void SetExportTitle(const std::string& pValue) { fExportTitle = pValue; }
  [[nodiscard]] TColor GetChartOtherSliceColor() const noexcept { return fChartOtherSliceColor; }
  void SetChartOtherSliceColor(TColor pValue) noexcept { fChartOtherSliceColor = pValue; }
  [[nodiscard]] THistoryShowTypes GetHistoryShowTypes() const noexcept { return fHistoryShowTypes; }
  void SetHistoryShowTypes(THistoryShowTypes pValue);
  [[nodiscard]] bool GetHistoryShowTotalDiskSpace() const noexcept { return fHistoryShowTotalDiskSpace; }
  void SetHistoryShowTotalDiskSpace(bool pValue) noexcept { fHistoryShowTotalDiskSpace = pValue; }
  [[nodiscard]] bool GetChartTreemap3D() const noexcept { return fChartTreemap3D; }
  virtual void SetChartTreemap3D(bool pValue);
  [[nodiscard]] std::int32_t GetTreeMap2DMinimumSize() const noexcept { return fTreeMap2DMinimumSize; }
  void SetTreeMap2DMinimumSize(std::int32_t pValue) noexcept { fTreeMap2DMinimumSize = pValue; }
  [[nodiscard]] std::int32_t GetSizeArrayTreemapMinimumSize() const noexcept { return fSizeArrayTreemapMinimumSize; }
  void SetSizeArrayTreemapMinimumSize(std::int32_t pValue) noexcept { fSizeArrayTreemapMinimumSize = pValue; }
  [[nodiscard]] bool GetChartShowPointsInLineSeries() const noexcept { return fChartShowPointsInLineSeries; }
  void SetChartShowPointsInLineSeries(bool pValue) noexcept { fChartShowPointsInLineSeries = pValue; }
  [[nodiscard]] bool GetChartShowZeroInHistory() const noexcept { return fChartShowZeroInHistory; }
  void SetChartShowZeroInHistory(bool pValue) noexcept { fChartShowZeroInHistory = pValue; }
  [[nodiscard]] bool GetChartHistoryShowMarks() const noexcept { return fChartHistoryShowMarks; }
  void SetChartHistoryShowMarks(bool pValue);
  [[nodiscard]] bool GetChartHistoryEqualizeSeries() const noexcept { return fChartHistoryEqualizeSeries; }
  void SetChartHistoryEqualizeSeries(bool pValue) noexcept { fChartHistoryEqualizeSeries = pValue; }
  [[nodiscard]] bool GetChartHistoryIgnoreExcludePattern() const noexcept { return fChartHistoryIgnoreExcludePattern; }
  void SetChartHistoryIgnoreExcludePattern(bool pValue) noexcept { fChartHistoryIgnoreExcludePattern = pValue; }
  // Bit heoFollowLinks of the enumerators' flags.
  [[nodiscard]] bool GetFollowReparsePoints() const;
  // Changes one bit in the same set that the two link options above use. Assigning the whole set
  // through SetHierarchicalEnumeratorOptions therefore replaces this answer too, and the order of
  // the two calls matters.
  void SetFollowReparsePoints(bool pValue);
  // Bit heoTrackSharepointFileVersions of the enumerators' flags.
  [[nodiscard]] virtual bool GetTrackSharePointFileVersions() const;
  // Virtual, unlike the setters of the link options, although it too stands for one bit of the
  // enumerators' flags.
  virtual void SetTrackSharePointFileVersions(bool pValue);
  [[nodiscard]] bool GetChartShowLegend() const noexcept { return fChartShowLegend; }
  virtual void SetChartShowLegend(bool pValue);
  [[nodiscard]] bool GetChartShowLabels() const noexcept { return fChartShowLabels; }
  void SetChartShowLabels(bool pValue);
  // The view type whose column ViewMode is.
  [[nodiscard]] TViewType GetViewType() const noexcept { return static_cast<TViewType>(fViewMode.GetPid()); }
  // The view type has no field: GetViewType casts the Pid of fViewMode and ignores the rest of the
  // column id. Setting the type thus means choosing a new ViewMode, and the two properties cannot
  // drift apart. The cast does not check the number, so fViewMode has to hold a column whose Pid
  // is a TViewType value.
  void SetViewType(TViewType pValue);
  [[nodiscard]] const TShellColumnId& GetViewMode() const noexcept { return fViewMode; }
  // Only the allocated, size, files and percent columns are taken.
  virtual void SetViewMode(const TShellColumnId& pValue);
  // Kept apart from ViewMode in a field of its own, so the two can name different columns. Despite
  // its name it returns a whole column id and not a TViewType.
  [[nodiscard]] const TShellColumnId& GetFilteredViewType() const noexcept { return fFilteredViewType; }
  void SetFilteredViewType(const TShellColumnId& pValue);
  [[nodiscard]] bool GetChartShowFreeSpace() const noexcept { return fChartShowFreeSpace; }
  void SetChartShowFreeSpace(bool pValue);
  [[nodiscard]] bool GetChartShowCosts() const noexcept { return fChartShowCosts; }
  void SetChartShowCosts(bool pValue) noexcept { fChartShowCosts = pValue; }
  [[nodiscard]] bool GetChartShowGrid() const noexcept { return fChartShowGrid; }
  void SetChartShowGrid(bool pValue) noexcept { fChartShowGrid = pValue; }
  [[nodiscard]] std::int32_t GetChartTypeOnChartPageID() const noexcept { return fChartTypeOnChartPageID; }
  void SetChartTypeOnChartPageID(std::int32_t pValue) noexcept { fChartTypeOnChartPageID = pValue; }
  [[nodiscard]] bool GetChartSegmentZoom() const noexcept { return fChartSegmentZoom; }
  void SetChartSegmentZoom(bool pValue) noexcept { fChartSegmentZoom = pValue; }
  [[nodiscard]] bool GetChart3D() const noexcept { return fChart3D; }
  virtual void SetChart3D(bool pValue);
  [[nodiscard]] bool GetChartVerticalGrid() const noexcept { return fChartVerticalGrid; }
  void SetChartVerticalGrid(bool pValue);
  [[nodiscard]] virtual bool GetColorForCompressed() const;
  virtual void SetColorForCompressed(bool pValue);
  // The dark-mode colour while IsDarkMode.
  [[nodiscard]] TColor GetColorFullCompressed() const;
  // What is set here need not be what the getter returns, since the getter has a separate colour
  // for dark mode. Do not write a value that was read back into the setter while IsDarkMode is
  // true: the dark colour would then replace the stored one and show up in light mode as well.
  void SetColorFullCompressed(TColor pValue) noexcept { fColorFullCompressed = pValue; }
  [[nodiscard]] TColor GetColorPartialCompressed() const;
  // The same rule as for SetColorFullCompressed: this stores the one configurable colour, and the
  // getter may answer with the dark-mode one.
  void SetColorPartialCompressed(TColor pValue) noexcept { fColorPartialCompressed = pValue; }
  [[nodiscard]] bool GetColorForLongPaths() const noexcept { return fColorForLongPaths; }
  void SetColorForLongPaths(bool pValue) noexcept { fColorForLongPaths = pValue; }
  [[nodiscard]] bool GetChartHorizontalGrid() const noexcept { return fChartHorizontalGrid; }
  virtual void SetChartHorizontalGrid(bool pValue);
  [[nodiscard]] bool GetChartShowGradient() const noexcept { return fChartShowGradient; }
  void SetChartShowGradient(bool pValue) noexcept { fChartShowGradient = pValue; }
  [[nodiscard]] bool GetChartSegmentGradient() const noexcept { return fChartSegmentGradient; }
  void SetChartSegmentGradient(bool pValue) noexcept { fChartSegmentGradient = pValue; }
  [[nodiscard]] TColor GetChartFreeSpaceColor() const noexcept { return fChartFreeSpaceColor; }
  void SetChartFreeSpaceColor(TColor pValue) noexcept { fChartFreeSpaceColor = pValue; }
  [[nodiscard]] std::int32_t GetChartOtherSliceValue() const noexcept { return fChartOtherSliceValue; }
  void SetChartOtherSliceValue(std::int32_t pValue);
  [[nodiscard]] std::int32_t GetChartSegmentsPerInterval() const noexcept { return fChartSegmentsPerInterval; }
  void SetChartSegmentsPerInterval(std::int32_t pValue) noexcept { fChartSegmentsPerInterval = pValue; }
  [[nodiscard]] bool GetChartShowLongTooltips() const noexcept { return fChartShowLongTooltips; }
  void SetChartShowLongTooltips(bool pValue) noexcept { fChartShowLongTooltips = pValue; }
  [[nodiscard]] bool GetShowDetailsColumnsInTree() const noexcept { return fShowDetailsColumnsInTree; }
  void SetShowDetailsColumnsInTree(bool pValue) noexcept { fShowDetailsColumnsInTree = pValue; }
  [[nodiscard]] bool GetShowPrecedingValuesInNameColumn() const noexcept { return fShowPrecedingValuesInNameColumn; }
  void SetShowPrecedingValuesInNameColumn(bool pValue);
  [[nodiscard]] bool GetFileAgeStatistics() const noexcept { return fFileAgeStatistics; }
  void SetFileAgeStatistics(bool pValue);
  [[nodiscard]] bool GetRestrictedMode() const noexcept { return fRestrictedMode; }
  // An input of the methods that grant or withhold rights. Code that remembered such an answer,
  // for example to enable a command, has to ask again after the mode changes.
  void SetRestrictedMode(bool pValue);
  [[nodiscard]] const TRecursionLevel& GetFinalExpandLevel() const noexcept { return fFinalExpandLevel; }
  // FinalExpandSize is a second view of this level and not a value of its own. After a level with
  // the value 1536.4 is set here, GetFinalExpandSize gives 1536. Setting the size afterwards
  // overwrites this level, including what it measures, so call the two in the order in which they
  // should win.
  void SetFinalExpandLevel(const TRecursionLevel& pValue);
  // The level's value rounded to a whole number of bytes.
  [[nodiscard]] std::int64_t GetFinalExpandSize() const;
  // Also makes the level measure the column that percentages compare (size
  // or allocated).
  void SetFinalExpandSize(std::int64_t pValue);
  [[nodiscard]] bool GetExpandFilesItems() const noexcept { return fExpandFilesItems; }
  void SetExpandFilesItems(bool pValue) noexcept { fExpandFilesItems = pValue; }
  // Whether the screen medium includes files.
  [[nodiscard]] bool GetFilesInTree() const;
  // The state belongs to the screen medium and not to a field of this class, so it can be read and
  // written only once the media settings exist.
  void SetFilesInTree(bool pValue);
  // Read-only for callers and derived classes alike: no setter is declared and the field is
  // private, so the methods of this class decide its value.
  [[nodiscard]] const TShellColumnId& GetDefaultViewTypeForPercent() const noexcept {
    return fDefaultViewTypeForPercent;
  }
  // Means nothing without GetBoldFactorType, which gives its unit. With the initial values, 15 and
  // bftPercent, the factor is 15 percent.
  [[nodiscard]] std::int32_t GetBoldFactor() const noexcept { return fBoldFactor; }
  void SetBoldFactor(std::int32_t pValue) noexcept { fBoldFactor = pValue; }
  [[nodiscard]] TBoldFactorType GetBoldFactorType() const noexcept { return fBoldFactorType; }
  void SetBoldFactorType(TBoldFactorType pValue) noexcept { fBoldFactorType = pValue; }
  [[nodiscard]] TIncludeUnit GetIncludeUnit() const noexcept { return GetSizeFormat().IncludeUnit; }
  // Writes into the inherited size format, so the unit and the decimals stored beside it have to
  // survive the change.
  void SetIncludeUnit(TIncludeUnit pValue);
  [[nodiscard]] TFileFilter GetLastListExportType() const noexcept { return fLastListExportType; }
  void SetLastListExportType(TFileFilter pValue) noexcept { fLastListExportType = pValue; }
  [[nodiscard]] const std::string& GetHTMLStyleSheet() const noexcept { return fHTMLStyleSheet; }
  void SetHTMLStyleSheet(const std::string& pValue) { fHTMLStyleSheet = pValue; }
  // The text medium's append flag; setting it sets that of every file medium.
  [[nodiscard]] bool GetAppendtoFiles() const;
  // The pair is not symmetric. If the text medium does not append but another file medium does,
  // the getter says false although one medium appends, and setting true to get appending in one
  // medium turns it on in all file media.
  void SetAppendtoFiles(bool pValue);
  [[nodiscard]] bool GetOpenSavedFiles() const noexcept { return fOpenSavedFiles; }
  void SetOpenSavedFiles(bool pValue);
  // The result list's column set.
  [[nodiscard]] const IViewTypeColumnsPtr& GetColumns() const noexcept { return fColumns; }
  // Exchanges the pointer without a notification. A list that already holds the previous column
  // set keeps using it until it asks GetColumns again.
  void SetColumns(IViewTypeColumnsPtr pValue) { fColumns = std::move(pValue); }
  [[nodiscard]] TMediaType GetDefaultScreenMediaType() const noexcept { return fDefaultScreenMediaType; }
  void SetDefaultScreenMediaType(TMediaType pValue) noexcept { fDefaultScreenMediaType = pValue; }
  // The pointer has no setter; callers change the media object in place. Such a change does not
  // pass through a setter of this class, so a view that depends on it has to be refreshed
  // separately.
  [[nodiscard]] const std::shared_ptr<IMediaOptions>& GetMedia() const noexcept { return fMediaSettings; }
  [[nodiscard]] const std::string& GetDefaultExcelExportFileW() const noexcept { return fDefaultExcelExportFileW; }
  void SetDefaultExcelExportFileW(const std::string& pValue) { fDefaultExcelExportFileW = pValue; }
  [[nodiscard]] const std::string& GetDefaultExcelExportSheetName() const noexcept {
    return fDefaultExcelExportSheetName;
  }
  void SetDefaultExcelExportSheetName(const std::string& pValue) { fDefaultExcelExportSheetName = pValue; }
  [[nodiscard]] TEmailTransportType GetEmailTransportType() const noexcept { return fEmailTransportType; }
  void SetEmailTransportType(TEmailTransportType pValue) noexcept { fEmailTransportType = pValue; }
  [[nodiscard]] virtual std::shared_ptr<IMail> GetMail() const;
  virtual void SetMail(std::shared_ptr<IMail> pValue);
  [[nodiscard]] virtual std::shared_ptr<ICdoTransportSettings> GetCdoTransportSettings() const;
  // Also copied into MailTransportSettings.
  virtual void SetCdoTransportSettings(std::shared_ptr<ICdoTransportSettings> pValue);
  [[nodiscard]] virtual std::shared_ptr<ISmtpTransportSettings> GetMailTransportSettings() const;
  // When both kinds of settings are given, call this after SetCdoTransportSettings. That setter
  // copies its own settings into these, so the opposite order would overwrite what was set here.
  virtual void SetMailTransportSettings(std::shared_ptr<ISmtpTransportSettings> pValue);
  [[nodiscard]] TAuthTypes GetAuthTypesToTest() const noexcept { return fAuthTypesToTest; }
  void SetAuthTypesToTest(TAuthTypes pValue) noexcept { fAuthTypesToTest = pValue; }
  [[nodiscard]] bool GetReadOnlyMode() const noexcept { return fReadOnlyMode; }
  // The second mode, besides the restricted one, that the rights methods take into account. It is
  // a separate flag, so clearing it gives back no right that the restricted mode still withholds.
  void SetReadOnlyMode(bool pValue);
  [[nodiscard]] TColor GetChartColorizeColor() const noexcept { return fChartColorizeColor; }
  void SetChartColorizeColor(TColor pValue) noexcept { fChartColorizeColor = pValue; }
  [[nodiscard]] bool GetGroupExtensionsByFileType() const noexcept { return fGroupExtensionsByFileType; }
  virtual void SetGroupExtensionsByFileType(bool pValue);
  [[nodiscard]] bool GetExportGroupsExpanded() const noexcept { return fExportGroupsExpanded; }
  void SetExportGroupsExpanded(bool pValue) noexcept { fExportGroupsExpanded = pValue; }
  // Always false.
  [[nodiscard]] virtual bool GetShowSizeChangesIfCompared() const;
  // Always false; what is set is kept but not read back.
  [[nodiscard]] virtual bool GetShowDetailsPlain() const;
  virtual void SetShowDetailsPlain(bool pValue);
  [[nodiscard]] bool GetOrientationLandscape() const noexcept { return fOrientationLandscape; }
  void SetOrientationLandscape(bool pValue) noexcept { fOrientationLandscape = pValue; }
  // The printer medium's margins, in tenths of the medium's unit: written
  // value div 10, read back times 10.
  [[nodiscard]] std::int32_t GetPrintMarginLeft() const;
  // The division drops the last digit: 127 is kept as 12 and read back as 120, and a value from 0
  // to 9 becomes 0. Pass multiples of ten to get back the margin that was set. The setters for the
  // other three sides scale in the same way.
  void SetPrintMarginLeft(std::int32_t pValue);
  [[nodiscard]] std::int32_t GetPrintMarginRight() const;
  void SetPrintMarginRight(std::int32_t pValue);
  [[nodiscard]] std::int32_t GetPrintMarginTop() const;
  void SetPrintMarginTop(std::int32_t pValue);
  [[nodiscard]] std::int32_t GetPrintMarginBottom() const;
  void SetPrintMarginBottom(std::int32_t pValue);
  [[nodiscard]] std::int32_t GetOptionsTabIndex() const noexcept { return fOptionsTabIndex; }
  void SetOptionsTabIndex(std::int32_t pValue) noexcept { fOptionsTabIndex = pValue; }
  [[nodiscard]] virtual bool GetFolderDateBasedOnFilesOnly() const;
  virtual void SetFolderDateBasedOnFilesOnly(bool pValue);
  [[nodiscard]] bool GetDetermineIconsOnFileExt() const noexcept { return fDetermineIconsOnFileExt; }
  void SetDetermineIconsOnFileExt(bool pValue);
  [[nodiscard]] TTooltipStlye GetTooltipStyle() const noexcept { return fTooltipStyle; }
  void SetTooltipStyle(TTooltipStlye pValue);
  [[nodiscard]] bool GetHideSmallFolders() const noexcept { return fHideSmallFolders; }
  void SetHideSmallFolders(bool pValue) noexcept { fHideSmallFolders = pValue; }
  [[nodiscard]] bool GetHideEmptyFolders() const noexcept { return fHideEmptyFolders; }
  void SetHideEmptyFolders(bool pValue) noexcept { fHideEmptyFolders = pValue; }
  // The flags handed to new enumerators.
  [[nodiscard]] virtual THierarchicalEnumeratorFlags GetHierarchicalEnumeratorOptions() const;
  // Replaces the complete set, including the bits behind the link options and the tracking of
  // SharePoint file versions. To change one of them, use its own setter or start from the set that
  // is in force.
  virtual void SetHierarchicalEnumeratorOptions(THierarchicalEnumeratorFlags pValue);
  [[nodiscard]] bool GetShowInidcatorBarsInTree() const noexcept { return fShowInidcatorBarsInTree; }
  void SetShowInidcatorBarsInTree(bool pValue) noexcept { fShowInidcatorBarsInTree = pValue; }
  // No setter exchanges this object; the age classes are edited through the pointer, which callers
  // should expect to be shared with other users of the options.
  [[nodiscard]] const std::shared_ptr<IFileAges>& GetFileAges() const noexcept { return fFileAges; }
  [[nodiscard]] TColor GetIndicatorBarColor1() const noexcept { return fIndicatorBarColor1; }
  void SetIndicatorBarColor1(TColor pValue) noexcept { fIndicatorBarColor1 = pValue; }
  [[nodiscard]] TColor GetIndicatorBarColor2() const noexcept { return fIndicatorBarColor2; }
  void SetIndicatorBarColor2(TColor pValue) noexcept { fIndicatorBarColor2 = pValue; }
  // Milliseconds.
  [[nodiscard]] std::int32_t GetRefreshInterval() const noexcept { return fRefreshInterval; }
  // Whole milliseconds: the initial 10000 gives one refresh in ten seconds. Passing seconds by
  // mistake would make the refresh a thousand times as frequent.
  void SetRefreshInterval(std::int32_t pValue);
  [[nodiscard]] bool GetUpdateRightPane() const noexcept { return fUpdateRightPane; }
  void SetUpdateRightPane(bool pValue);
  [[nodiscard]] bool GetEmailIfResultsFound() const noexcept { return fEmailIfResultsFound; }
  void SetEmailIfResultsFound(bool pValue) noexcept { fEmailIfResultsFound = pValue; }
  // The numbers of custom column names.
  [[nodiscard]] const std::shared_ptr<TColumnsMapper>& GetCustomColumnsMapper() const noexcept {
    return fCustomColumnsMapper;
  }
  [[nodiscard]] virtual bool GetSingleThreadedFileOperations() const;
  virtual void SetSingleThreadedFileOperations(bool pValue);
  [[nodiscard]] TTreeMapAdditionalOptions GetTreeMapAdditionalOptions() const noexcept {
    return fTreeMapAdditionalOptions;
  }
  // The field behind this setter is protected, so a derived class could assign it directly. Views
  // hear of a change only if it goes through a path that calls Changed.
  void SetTreeMapAdditionalOptions(TTreeMapAdditionalOptions pValue);
  [[nodiscard]] std::int32_t GetTreeMapCellPadding() const noexcept { return fTreeMapCellPadding; }
  void SetTreeMapCellPadding(std::int32_t pValue);
  [[nodiscard]] std::int32_t GetTreeMapBorderWidth() const noexcept { return fTreeMapBorderWidth; }
  void SetTreeMapBorderWidth(std::int32_t pValue);
  [[nodiscard]] bool GetWrapOverviewPanel() const noexcept { return fWrapOverviewPanel; }
  void SetWrapOverviewPanel(bool pValue) noexcept { fWrapOverviewPanel = pValue; }
  // Returns a copy, unlike the reference getters around it. Rules edited in the result have no
  // effect until they are passed to SetRenamingRules.
  [[nodiscard]] virtual TRenamingConfigurations GetRenamingRules() const;
  virtual void SetRenamingRules(const TRenamingConfigurations& pValue);
  // Like the media and the file ages, these patterns are changed in place through the pointer; no
  // setter is declared for them.
  [[nodiscard]] const std::shared_ptr<IPatterns>& GetCheckAllMatchingPatterns() const noexcept {
    return fCheckAllMatchingPatterns;
  }
  [[nodiscard]] bool GetAutoCheckResults() const noexcept { return fAutoCheckResults; }
  void SetAutoCheckResults(bool pValue) noexcept { fAutoCheckResults = pValue; }
  [[nodiscard]] bool GetSaveDuplicatesWithGroups() const noexcept { return fSaveDuplicatesWithGroups; }
  void SetSaveDuplicatesWithGroups(bool pValue);
  [[nodiscard]] bool GetShowCheckBoxesInDetails() const noexcept { return fShowCheckBoxesInDetails; }
  void SetShowCheckBoxesInDetails(bool pValue) noexcept { fShowCheckBoxesInDetails = pValue; }
  [[nodiscard]] virtual TTouchMode GetTouchMode() const;
  virtual void SetTouchMode(TTouchMode pValue);
  [[nodiscard]] virtual std::int32_t GetMaxThrottleWaitTime() const;
  virtual void SetMaxThrottleWaitTime(std::int32_t pValue);
  [[nodiscard]] std::int32_t GetNumberOfTopFiles() const noexcept { return fNumberOfTopFiles; }
  void SetNumberOfTopFiles(std::int32_t pValue) noexcept { fNumberOfTopFiles = pValue; }
  [[nodiscard]] bool GetUseSizeOnStorageforCompare() const noexcept { return fUseSizeOnStorageforCompare; }
  void SetUseSizeOnStorageforCompare(bool pValue);
  [[nodiscard]] bool GetUseSimpleMailBody() const noexcept { return fUseSimpleMailBody; }
  void SetUseSimpleMailBody(bool pValue) noexcept { fUseSimpleMailBody = pValue; }
  [[nodiscard]] const TShellColumnIdArray& GetVisibleDriveListCustomColumns() const noexcept {
    return fVisibleDriveListCustomColumns;
  }
  void SetVisibleDriveListCustomColumns(const TShellColumnIdArray& pValue) { fVisibleDriveListCustomColumns = pValue; }
  [[nodiscard]] bool GetDriveListShowShellObjectNames() const noexcept { return fDriveListShowShellObjectNames; }
  void SetDriveListShowShellObjectNames(bool pValue) noexcept { fDriveListShowShellObjectNames = pValue; }
  [[nodiscard]] TViewType GetCostViewType() const noexcept { return fCostViewType; }
  void SetCostViewType(TViewType pValue) noexcept { fCostViewType = pValue; }
  [[nodiscard]] double GetDefaultCostPerGB() const noexcept { return fDefaultCostPerGB; }
  // A plain number whose currency or unit is the separate text DefaultCostUnit. Nothing converts
  // between them: with a cost of 1, replacing the unit text leaves the amount at 1, so set both
  // when the unit changes.
  void SetDefaultCostPerGB(double pValue) noexcept { fDefaultCostPerGB = pValue; }
  [[nodiscard]] const std::string& GetDefaultCostUnit() const noexcept { return fDefaultCostUnit; }
  void SetDefaultCostUnit(const std::string& pValue) { fDefaultCostUnit = pValue; }
  [[nodiscard]] bool GetCloseAfterExport() const noexcept { return fCloseAfterExport; }
  void SetCloseAfterExport(bool pValue);
  [[nodiscard]] bool GetShowFirstRunWizard() const noexcept { return fShowFirstRunWizard; }
  virtual void SetShowFirstRunWizard(bool pValue);
  // The conversion from the atomic is a sequentially consistent load, so searches on other threads
  // see a complete and recent value without a lock. The answer may be outdated as soon as it is
  // returned; treat it as a hint and still handle a failed request.
  [[nodiscard]] bool GetIndexServerReachable() const noexcept { return fIndexServerReachable; }
  // An atomic store, which is why this setter may be called away from the main thread, unlike the
  // others. Reading and then setting are two separate steps, so another thread can change the flag
  // in between.
  void SetIndexServerReachable(bool pValue) noexcept { fIndexServerReachable = pValue; }
  [[nodiscard]] virtual bool GetIndexServerAllowInsecureCertificates() const;
  virtual void SetIndexServerAllowInsecureCertificates(bool pValue);
  // Empty in this layer; setting it does nothing.
  [[nodiscard]] virtual std::string GetIndexServerCertificateThumbprint() const;
  // A derived class that supports the thumbprint has to override both methods. With the getter
  // alone overridden, calls to this setter would still be dropped without a sign.
  virtual void SetIndexServerCertificateThumbprint(const std::string& pValue);
  [[nodiscard]] bool GetShowSmallChartLabels() const noexcept { return fShowSmallChartLabels; }
  void SetShowSmallChartLabels(bool pValue);
  // The set last written to the registry; the empty set means not decided.
  [[nodiscard]] virtual TContextMenuEntries GetContextMenuEntries() const;
  // The global options apply the set to the registry; a copy being edited
  // only stores it.
  virtual void SetContextMenuEntries(TContextMenuEntries pValue);
  [[nodiscard]] bool GetSaveGoogleDriveToken() const noexcept { return fSaveGoogleDriveToken; }
  void SetSaveGoogleDriveToken(bool pValue) noexcept { fSaveGoogleDriveToken = pValue; }

  // The group names that content searches leave out and take by default.
  [[nodiscard]] const std::vector<std::string>& GetFileContentExcludedGroups() const noexcept {
    return fFileContentExcludedGroups;
  }
  // Returned by reference and without a setter. Copy the list before altering it, for example to
  // offer the groups for selection in a search.
  [[nodiscard]] const std::vector<std::string>& GetFileContentDefaultIncludes() const noexcept {
    return fFileContentDefaultIncludes;
  }

 protected:
  // Compares, assigns and notifies with the level only on a change.
  template <class T>
  void SetAndNotify(T& pField, const T& pValue, TUpdateLevel pUpdateLevel) {
    // An equal value ends the call here. That spares the views needless updates, and it stops a
    // loop in which an observer writes back the value it was just told about. Both arguments must
    // have exactly the same type T: a plain int literal for a std::int64_t field does not compile.
    if (pField == pValue) return;
    // The field is assigned before the notification, so that observers which call the getter from
    // within Changed find the new value. In the opposite order they would redraw with the old one.
    pField = pValue;
    // Reached only after a real change. The level tells the receivers how much to refresh, so it
    // has to cover everything that shows the property; too low a level leaves part of the display
    // outdated.
    Changed(pUpdateLevel);
  }
  // Protected and without a notification. A null pointer is allowed and means that GetFileTypes
  // creates the standard groups at the next request.
  void SetFileTypes(std::shared_ptr<IFileTypeGroups> pValue) { fFileTypes = std::move(pValue); }
  // Gives the field as it is, possibly null, and creates nothing, unlike GetFileTypes. Use it
  // where merely looking must not bring the standard groups into being, and check for null.
  [[nodiscard]] const std::shared_ptr<IFileTypeGroups>& FileTypesField() const noexcept { return fFileTypes; }

  // The fields that the product's option set declares for persistence.
  TShellColumnId fSortBy;
  // Protected, as are its neighbours, because the derived option set names these fields directly.
  // Renaming one or changing its type therefore affects that class too.
  TFileOperationOptions fLastUsedFileOperationOptions;
  // The migrations read the legacy chart flags from these.
  bool fChartShowLegend = false;
  TTreeMapAdditionalOptions fTreeMapAdditionalOptions;

 private:
  // Takes one flag and the state it should have. The negated link options have to pass the inverse
  // of their own value, since their flags say that links are not followed.
  void SetEnumeratorFlag(THierarchicalEnumeratorFlag pFlag, bool pValue);
  // The pointer to member selects which side of the margin rectangle to write, so one body can
  // serve all four setters and the scaling by ten stands in one place.
  void ApplyPrintMargin(std::int32_t TRect::*pSide, std::int32_t pValue);
  // The reading counterpart of ApplyPrintMargin. The factor here and the divisor there must stay
  // the same, or a margin would shrink or grow each time it is read and stored again.
  [[nodiscard]] std::int32_t PrintMargin(std::int32_t TRect::*pSide) const;
  // Receives the version found in the file, to be compared with the format written now. Steps for
  // older formats have to keep working when kSettingsFormatVersion is raised, because a file may
  // skip several versions in one go.
  void MigrateSettingsFormat(const TVersion& pReadVersion);
  // Kept apart from the default values because resetting to factory settings needs it as an
  // additional step.
  void ResetColumnSets();
  // Tells the global options from a copy being edited. A setter with effects outside the object,
  // such as the one for the context-menu entries, needs this distinction; otherwise choosing an
  // entry in a copy would change the registry before the user confirms.
  [[nodiscard]] bool IsGlobalInstance() const noexcept;

  // Stored by this layer.
  bool fUseRibbonUI = true;
  std::int32_t fExportFontSize = 32;
  bool fPrefetchFiles = false;
  bool fUnloadFiles = false;
  bool fShowDrivesPanel = true;
  TDateFormat fDateTimeFormat = TDateFormat::dfDate;
  bool fEnableDragDrop = true;
  bool fTreemapEnableDragDrop = true;
  bool fShowGridLines = false;
  bool fPDFEmbedFonts = false;
  bool fThemedContextMenus = true;
  // One minute in milliseconds. The unsigned type has no negative value that could mean wait
  // forever.
  std::uint64_t fSSHTimeOut = 60000;
  bool fIncludeColumnHeaderWhenResizing = false;
  // The field behind the property LineHeight, in pixels.
  std::int32_t fDefaultLineHeight = 22;

  // Stored by the product's option set.
  std::shared_ptr<TUserLoginDictionary> fUserLogins;
  THighlight fHighLightingMode = THighlight::hlDefault;
  std::string fTextExtensions;
  std::shared_ptr<IFileTypeGroups> fFileTypes;
  bool fDefaultValueAutomaticUpdates = false;
  // Starts as a null pointer, as do the other std::shared_ptr members declared without an initial
  // value, until an object is created or set.
  std::shared_ptr<TEstimatedItemCountDictionary> fEstimatedItemCount;
  std::string fLastExportPath;
  TFileFilter fLastReportType = TFileFilter::ffExcelSave;
  std::string fLastSelectedPath;
  bool fMatchNormalizedText = false;
  TUIStyle fUIStyle = TUIStyle::Auto;
  bool fShowIFilterNotRegisteredWarning = true;
  bool fWindows11LegacyContextMenu = false;
  bool fUseIndexServer = false;
  std::string fIndexServerName;
  std::int32_t fIndexServerPort = 5149;
  // 30 seconds, counted in milliseconds like the SSH limit but kept in a signed 32-bit field.
  std::int32_t fIndexServerRequestReadTimeout = 30000;
  std::shared_ptr<TSerializableGUIDIntegerDictionary> fThumbnailModes;
  std::shared_ptr<TPresenterColumnsDictionary> fListPresenterColumns;
  bool fTraverseContainerFiles = false;

  // In memory only.
  bool fGroupScans = false;
  bool fEnableMultitenantRegistration = true;
  TColor fLimitElementHighlightColor = 0;
  std::string fExportTitle;
  TColor fChartOtherSliceColor = 0;
  THistoryShowTypes fHistoryShowTypes;
  bool fHistoryShowTotalDiskSpace = false;
  bool fChartTreemap3D = false;
  std::int32_t fTreeMap2DMinimumSize = 20;
  std::int32_t fSizeArrayTreemapMinimumSize = 5;
  bool fChartShowPointsInLineSeries = false;
  bool fChartShowZeroInHistory = false;
  bool fChartHistoryShowMarks = true;
  bool fChartHistoryEqualizeSeries = false;
  bool fChartHistoryIgnoreExcludePattern = false;
  bool fChartShowLabels = true;
  // Also the only storage of the view type, which GetViewType derives from it.
  TShellColumnId fViewMode;
  TShellColumnId fFilteredViewType;
  bool fChartShowFreeSpace = true;
  bool fChartShowCosts = false;
  bool fChartShowGrid = false;
  std::int32_t fChartTypeOnChartPageID = 0;
  bool fChartSegmentZoom = false;
  bool fChart3D = false;
  bool fChartVerticalGrid = true;
  bool fColorForCompressed = true;
  // The configurable colour; the one for dark mode is not kept in this field.
  TColor fColorFullCompressed = 0;
  TColor fColorPartialCompressed = 0;
  bool fColorForLongPaths = false;
  bool fChartHorizontalGrid = true;
  bool fChartShowGradient = false;
  bool fChartSegmentGradient = false;
  TColor fChartFreeSpaceColor = 0;
  std::int32_t fChartOtherSliceValue = 1;
  std::int32_t fChartSegmentsPerInterval = 10;
  bool fChartShowLongTooltips = false;
  bool fShowDetailsColumnsInTree = false;
  bool fShowPrecedingValuesInNameColumn = true;
  bool fFileAgeStatistics = true;
  bool fRestrictedMode = false;
  TRecursionLevel fFinalExpandLevel;
  bool fExpandFilesItems = false;
  TShellColumnId fDefaultViewTypeForPercent;
  // To be read together with fBoldFactorType: changing the type gives the same number another
  // meaning, so both need setting.
  std::int32_t fBoldFactor = 15;
  TBoldFactorType fBoldFactorType = TBoldFactorType::bftPercent;
  TFileFilter fLastListExportType = TFileFilter::ffExcelSave;
  std::string fHTMLStyleSheet;
  IViewTypeColumnsPtr fColumns;
  bool fOpenSavedFiles = true;
  TMediaType fDefaultScreenMediaType = TMediaType::cmScreen;
  // Besides the media themselves this object carries the state of several properties above: files
  // in the tree, appending to files and the four print margins. Replacing it would change them all
  // at once.
  std::shared_ptr<IMediaOptions> fMediaSettings;
  std::string fDefaultExcelExportFileW;
  std::string fDefaultExcelExportSheetName;
  TEmailTransportType fEmailTransportType = TEmailTransportType::ettMapi;
  std::shared_ptr<IMail> fMail;
  std::shared_ptr<ICdoTransportSettings> fCdoTransportSettings;
  std::shared_ptr<ISmtpTransportSettings> fMailTransportSettings;
  TAuthTypes fAuthTypesToTest;
  bool fReadOnlyMode = false;
  // Starts as the named no-colour value, while the other colour fields of this class start at 0.
  // Compare with kNoColor, not with 0, to find out whether a uniform colour has been chosen.
  TColor fChartColorizeColor = kNoColor;
  bool fGroupExtensionsByFileType = true;
  bool fExportGroupsExpanded = false;
  // Keeps what SetShowDetailsPlain was given, although the getter of this layer does not report
  // it.
  bool fShowDetailsPlain = false;
  bool fOrientationLandscape = false;
  std::int32_t fOptionsTabIndex = 0;
  bool fFolderDateBasedOnFilesOnly = false;
  bool fDetermineIconsOnFileExt = true;
  TTooltipStlye fTooltipStyle = TTooltipStlye::LongText;
  bool fHideSmallFolders = false;
  bool fHideEmptyFolders = false;
  // One set of bits behind four yes-or-no properties: following links, the two negated link
  // conditions and the tracking of SharePoint file versions. An empty set does not mean no for all
  // four: with both negated flags clear, the two link conditions read as true.
  THierarchicalEnumeratorFlags fHierarchicalEnumeratorOptions;
  bool fShowInidcatorBarsInTree = true;
  std::shared_ptr<IFileAges> fFileAges;
  TColor fIndicatorBarColor1 = 0;
  TColor fIndicatorBarColor2 = 0;
  // Ten seconds, in milliseconds.
  std::int32_t fRefreshInterval = 10000;
  bool fUpdateRightPane = true;
  bool fEmailIfResultsFound = false;
  std::shared_ptr<TColumnsMapper> fCustomColumnsMapper;
  bool fSingleThreadedFileOperations = false;
  std::int32_t fTreeMapCellPadding = 3;
  std::int32_t fTreeMapBorderWidth = 1;
  bool fWrapOverviewPanel = false;
  TRenamingConfigurations fRenamingRules;
  std::shared_ptr<IPatterns> fCheckAllMatchingPatterns;
  bool fAutoCheckResults = false;
  bool fSaveDuplicatesWithGroups = true;
  bool fShowCheckBoxesInDetails = false;
  TTouchMode fTouchMode = TTouchMode::tmAuto;
  std::int32_t fMaxThrottleWaitTime = 10;
  std::int32_t fNumberOfTopFiles = 100;
  bool fUseSizeOnStorageforCompare = true;
  bool fUseSimpleMailBody = false;
  TShellColumnIdArray fVisibleDriveListCustomColumns;
  bool fDriveListShowShellObjectNames = false;
  TViewType fCostViewType = TViewType::vt_Name;
  // The amount only; its unit is the text in fDefaultCostUnit.
  double fDefaultCostPerGB = 1;
  std::string fDefaultCostUnit;
  bool fCloseAfterExport = true;
  bool fShowFirstRunWizard = false;
  // Read and written by searches, the poll and the index-server dialog at once.
  std::atomic<bool> fIndexServerReachable{true};
  bool fIndexServerAllowInsecureCertificates = false;
  bool fShowSmallChartLabels = true;
  // Begins as the empty set, which is not the same as {None}. Empty says that no choice has been
  // made yet, while {None} records a result, including that of a failed registry write. Code that
  // tests for a decision has to keep the two apart.
  TContextMenuEntries fContextMenuEntries;
  bool fSaveGoogleDriveToken = true;

  std::vector<std::string> fFileContentExcludedGroups;
  std::vector<std::string> fFileContentDefaultIncludes;
};

}  // namespace qel
