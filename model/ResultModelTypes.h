#pragma once
// The enumerations that the result model, its views and its exports share,
// with their texts, the mapping between output media and the file types of
// save dialogs, and lock-free operations on 32-bit state sets.

#include <atomic>
#include <cstdint>
#include <string>

#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "core/Interfaces.h"

namespace qel {

// Persisted by ordinal: append only.
QEL_ENUM(TContextMenuFlag, SingleSelectionOnly);
using TContextMenuFlags = EnumSet<TContextMenuFlag>;
QEL_ENUM(THierarchicalObjectType, htFolder, htFile, htFileCollection);
using THierarchicalObjectTypes = EnumSet<THierarchicalObjectType>;
QEL_ENUM(TBoldFactorType, bftPercent, bftAllocated, bftSize);
QEL_ENUM(TTooltipStlye, TruncatedLabels, LongText, ContentPreview);
QEL_ENUM(THistoryShowType, st_size, st_alloc, st_average);
QEL_ENUM(TTreeMapAdditionalOption, tmoShowExtensionGroups, tmoColorizeExtensionGroups, tmoShowExtensions,
         tmoColorizeExtensions, tmoShowSingleFiles, tmoColorizeSingleFiles, tmoShowLeafCaptions, tmoShowNonLeafCaptions,
         tmoHighlightCellBorders, tmoCacheSingleFiles, tmoExpandedElementsOnly, tmoShowEmptySpaceOnDrive, tmoShowLegend,
         tmoShowUsers, tmoColorizeUsers, tmoIgnoreGlobalFilters);
QEL_ENUM(TPrintProperty, ppFirstPageOnly, ppShowPrintDialog, ppShowPreview);
QEL_ENUM(TViewState, vsSelected, vsExpanded, vsVisible, vsExpandable, vsChecked, vsInitialized);
using TViewStates = EnumSet<TViewState>;
QEL_ENUM(TFolderState, fsScanning, fsRemoving, fsSubFolderScanningFinished, fsContainsLongPaths, fsUpdatePending,
         fsDetectedDuringRefresh, fsIsXMLImport, fsCreatedForComparison, fsIsDummyForComparison, fsDummySubFoldersAdded,
         fsIsRoot, fsDisposed);
// Held in 32 bits.
using TFolderStates = EnumSet<TFolderState>;
QEL_ENUM(TMediaType, cmScreen, cmExcel, cmText, cmPrinter, cmHTML, cmCSV, cmXML, cmMail, cmTouchUI, cmPDF);
// Held in 16 bits.
using TMediaTypes = EnumSet<TMediaType>;
QEL_ENUM(TThumbnailMode, disabled, verySmall, small, medium, large, veryLarge);
QEL_ENUM(TAssocSizeArrayOption, aoToLower);
using TAssocSizeArrayOptions = EnumSet<TAssocSizeArrayOption>;
QEL_ENUM(TSearchState, ssInitializing, ssSearching, ssStopped, ssDiscarded, ssFinished);
QEL_ENUM(TFileOperationType, MoveOperation, CopyOperation, DeleteOperation, DeleteNoUndoOperation, ZipOperation,
         ExecOperation, CompressOperation, DeCompressOperation, NoOperation, PasteOperation);
// The file types of open and save dialogs.
QEL_ENUM(TFileFilter, ffAllFiles, ffSupported, ffText, ffHtml, ffSQL, ffCSS, ffEml, ffMsg, ffCsv, ffxmlZippedSave,
         ffXmlZippedOpen, ffXml, ffXslt, ffRtf, ffPng, ffJpeg, ffBmp, ffGif, ffZip, ffPdf, ffBatch, ffExec, ffExcelOpen,
         ffExcelSave, ffWord, ffPowerPoint, ffPublisher, ffAccess, ffMdb, ffFireBird, ffConfig, ffSQLite, ffUndefined);
using TFileFilters = EnumSet<TFileFilter>;

// The option flags of the enumerators, bit n = member n (16 bits). The scan
// roots build them from the options and add their own.
QEL_ENUM(THierarchicalEnumeratorFlag, heoFollowLinks, heoTrackHardLinksAndADS, heoNoCaching, heoIgnoreItemAttributes,
         heoUseBackupPrivilege, heoLegacy, heoNoRecursive, heoIncludeADStructure, heoForceUserImpersonation,
         heoDebugLogging, heoDefault, heoTrackSharepointFileVersions, heoDontFollowLinksIfParentIsLink,
         heoDontFollowLinksIfAllSiblingsAreLinks);
using THierarchicalEnumeratorFlags = EnumSet<THierarchicalEnumeratorFlag>;

// The state flags of a scan root, as bit numbers of its 32-bit state set.
// Bit 2 has no name: it is only read, as one more sign of an active scan.
enum TRootState : unsigned {
  rsScanPending = 0,
  rsScanning = 1,
  rsDisposed = 3,
  rsTerminated = 4,
  rsShowScanDate = 5,
  rsVirtualRoot = 8,
  rsAccessible = 9,
  rsAutomaticUpdates = 10,
  rsScanned = 12,
};
using TRootStates = std::uint32_t;
[[nodiscard]] constexpr TRootStates RootStateBit(const TRootState pState) noexcept { return TRootStates{1} << pState; }

// "None", "Checked", "Selected", "Unchecked", "Unselected" (translated); empty for ms_UnSpecified.
[[nodiscard]] std::string MarkStateToString(TMarkState pMarkState);
// ms_All: vsVisible, ms_Checked: vsChecked, ms_Selected: vsSelected; any
// other raises EInvalidArgumentValue.
[[nodiscard]] TViewState MarkStateToViewState(TMarkState pMarkState);
// "Move", "Copy", "Delete", ... (translated); empty for NoOperation.
[[nodiscard]] std::string FileOperationTypeToString(TFileOperationType pType);
// The fixed key ("SCREEN", "EXCEL", ...); cmTouchUI raises EUnknownEnumException.
[[nodiscard]] std::string MediaTypeToName(TMediaType pMediaType);
// The translated name ("Excel"); empty for cmScreen; cmTouchUI raises EUnknownEnumException.
[[nodiscard]] std::string MediaTypeToDisplayName(TMediaType pMediaType);
// EUnknownEnumException for a file type that no medium writes.
[[nodiscard]] TMediaType FileTypeToMediaType(TFileFilter pFileType);
// ffUndefined for the screen, the printer, mail and touch.
[[nodiscard]] TFileFilter MediaTypeToFileType(TMediaType pMediaType);
[[nodiscard]] TFileFilters MediaTypeToFileTypeSet(TMediaType pMediaType);
// The file types of the media (with ffAllFiles when there is any); the result
// is the file type of the medium with the highest ordinal.
[[nodiscard]] TFileFilter MediaTypesToFileTypes(TMediaTypes pMediaTypes, TFileFilters& pFileTypes);
[[nodiscard]] TFileFilter MediaTypesToDefaultFileType(TMediaTypes pMediaTypes);

// --- 32-bit state sets, changed from any thread ---

// The member's bit is set (members above 31 never are).
[[nodiscard]] bool HasState(std::uint32_t pStates, unsigned pState) noexcept;
// ORs the bits in; true when that changed the set.
bool IncludeStatesInterlocked(std::atomic<std::uint32_t>& pStates, std::uint32_t pInclude) noexcept;
// Clears the bits; the set as it was before.
std::uint32_t ExcludeStatesInterlocked(std::atomic<std::uint32_t>& pStates, std::uint32_t pExclude) noexcept;

}  // namespace qel
