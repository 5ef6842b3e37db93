/*
 * Turns the enumerations of the result model into texts, view states and one another, and changes
 * state bits that several threads share. Values without a counterpart are handled in two ways:
 * some conversions return an empty text or ffUndefined, others raise, so a caller has to know
 * which kind it uses. The media conversions build on MediaTypeToFileType, and the two interlocked
 * functions retry until their change is applied to the current bits.
 */
#include "model/ResultModelTypes.h"

#include "core/Exceptions.h"
#include "core/Translate.h"

namespace qel {

// ms_All reads as "None" because it restricts nothing. ms_UnSpecified gives an empty text.
std::string MarkStateToString(TMarkState pMarkState) {
  switch (pMarkState) {
    case TMarkState::ms_All: return Translate("None");
    case TMarkState::ms_Checked: return Translate("Checked");
    case TMarkState::ms_Selected: return Translate("Selected");
    case TMarkState::ms_UnChecked: return Translate("Unchecked");
    case TMarkState::ms_UnSelected: return Translate("Unselected");
    case TMarkState::ms_UnSpecified: break;
  }
  return {};
}

// Only three mark states have a view state. The negative ones, such as ms_UnChecked, raise instead
// of being mapped to the state they negate.
TViewState MarkStateToViewState(TMarkState pMarkState) {
  switch (pMarkState) {
    case TMarkState::ms_All: return TViewState::vsVisible;
    case TMarkState::ms_Checked: return TViewState::vsChecked;
    case TMarkState::ms_Selected: return TViewState::vsSelected;
    default: break;
  }
  throw EInvalidArgumentValue("Cannot determine TViewState for TMarkState: " + MarkStateToString(pMarkState));
}

// Both kinds of deletion share one text, so the result does not tell whether the deletion can be
// undone. NoOperation gives an empty text.
std::string FileOperationTypeToString(TFileOperationType pType) {
  switch (pType) {
    case TFileOperationType::MoveOperation: return Translate("Move");
    case TFileOperationType::CopyOperation: return Translate("Copy");
    case TFileOperationType::DeleteOperation:
    case TFileOperationType::DeleteNoUndoOperation: return Translate("Delete");
    case TFileOperationType::ZipOperation: return Translate("Zip");
    case TFileOperationType::ExecOperation: return Translate("Execute");
    case TFileOperationType::CompressOperation: return Translate("Compress");
    case TFileOperationType::DeCompressOperation: return Translate("Decompress");
    case TFileOperationType::PasteOperation: return Translate("Paste");
    case TFileOperationType::NoOperation: break;
  }
  return {};
}

// These names are fixed and not translated, unlike the display names below, so they stay the same
// in every language. cmTouchUI has no name and raises.
std::string MediaTypeToName(TMediaType pMediaType) {
  switch (pMediaType) {
    case TMediaType::cmScreen: return "SCREEN";
    case TMediaType::cmExcel: return "EXCEL";
    case TMediaType::cmText: return "TEXT";
    case TMediaType::cmPrinter: return "PRINTER";
    case TMediaType::cmHTML: return "HTML";
    case TMediaType::cmCSV: return "CSV";
    case TMediaType::cmXML: return "XML";
    case TMediaType::cmMail: return "EMAIL";
    case TMediaType::cmPDF: return "PDF";
    case TMediaType::cmTouchUI: break;
  }
  throw EUnknownEnumException::CreateFor(pMediaType);
}

std::string MediaTypeToDisplayName(TMediaType pMediaType) {
  switch (pMediaType) {
    // The screen has an empty display name but does not raise, unlike cmTouchUI.
    case TMediaType::cmScreen: return {};
    case TMediaType::cmExcel: return Translate("Excel");
    case TMediaType::cmText: return Translate("Text");
    case TMediaType::cmPrinter: return Translate("Printer");
    case TMediaType::cmHTML: return Translate("HTML");
    case TMediaType::cmCSV: return Translate("CSV");
    case TMediaType::cmXML: return Translate("XML");
    case TMediaType::cmMail: return Translate("Email");
    case TMediaType::cmPDF: return Translate("PDF");
    case TMediaType::cmTouchUI: break;
  }
  throw EUnknownEnumException::CreateFor(pMediaType);
}

// Several file types share a medium, so the way back through MediaTypeToFileType can end
// elsewhere: ffRtf becomes cmText, which becomes ffText.
TMediaType FileTypeToMediaType(TFileFilter pFileType) {
  using enum TFileFilter;
  switch (pFileType) {
    case ffText:
    case ffRtf: return TMediaType::cmText;
    case ffHtml: return TMediaType::cmHTML;
    case ffCsv: return TMediaType::cmCSV;
    case ffxmlZippedSave:
    case ffXmlZippedOpen:
    case ffXml: return TMediaType::cmXML;
    case ffXslt:
    case ffExcelOpen:
    case ffExcelSave: return TMediaType::cmExcel;
    case ffPdf: return TMediaType::cmPDF;
    default: break;
  }
  throw EUnknownEnumException::CreateFor(pFileType);
}

TFileFilter MediaTypeToFileType(TMediaType pMediaType) {
  switch (pMediaType) {
    case TMediaType::cmExcel: return TFileFilter::ffExcelSave;
    case TMediaType::cmText: return TFileFilter::ffText;
    case TMediaType::cmHTML: return TFileFilter::ffHtml;
    case TMediaType::cmCSV: return TFileFilter::ffCsv;
    case TMediaType::cmXML: return TFileFilter::ffxmlZippedSave;
    case TMediaType::cmPDF: return TFileFilter::ffPdf;
    // Media that are not saved as a file, such as the screen or the printer, end here and give
    // ffUndefined without raising.
    default: break;
  }
  return TFileFilter::ffUndefined;
}

TFileFilters MediaTypeToFileTypeSet(TMediaType pMediaType) { return TFileFilters{MediaTypeToFileType(pMediaType)}; }

// Returns the file type of the chosen medium with the highest ordinal and collects the types of
// all chosen media in pFileTypes. For cmText and cmPDF the set becomes ffText, ffPdf and
// ffAllFiles, and the result is ffPdf.
TFileFilter MediaTypesToFileTypes(TMediaTypes pMediaTypes, TFileFilters& pFileTypes) {
  // Whatever the caller had in the set is dropped, not added to.
  pFileTypes = {};
  TFileFilter result = TFileFilter::ffUndefined;
  for (int ordinal = 0; ordinal <= static_cast<int>(TMediaType::cmPDF); ++ordinal) {
    const auto mediaType = static_cast<TMediaType>(ordinal);
    if (!pMediaTypes.Contains(mediaType)) continue;
    result = MediaTypeToFileType(mediaType);
    pFileTypes = pFileTypes | TFileFilters{result};
  }
  // Without any chosen medium the set stays empty, so ffAllFiles never stands alone.
  if (!pFileTypes.Empty()) pFileTypes = pFileTypes | TFileFilters{TFileFilter::ffAllFiles};
  return result;
}

TFileFilter MediaTypesToDefaultFileType(TMediaTypes pMediaTypes) {
  TFileFilters ignored;
  return MediaTypesToFileTypes(pMediaTypes, ignored);
}

bool HasState(std::uint32_t pStates, unsigned pState) noexcept {
  // pState is a bit number, not a mask: 3 tests the mask 8. The range check must come first, since
  // shifting a 32-bit value by 32 or more is undefined.
  return pState <= 31 && (pStates & (std::uint32_t{1} << pState)) != 0;
}

bool IncludeStatesInterlocked(std::atomic<std::uint32_t>& pStates, std::uint32_t pInclude) noexcept {
  std::uint32_t old = pStates.load(std::memory_order_relaxed);
  // A failed exchange reloads old with the current bits, so the next attempt merges into what
  // another thread has just written and loses none of it.
  while (!pStates.compare_exchange_weak(old, old | pInclude, std::memory_order_acq_rel, std::memory_order_relaxed)) {
  }
  // True if at least one bit was newly set: including 0110 in 0101 gives 0111 and true, a second
  // call gives false.
  return (old | pInclude) != old;
}

std::uint32_t ExcludeStatesInterlocked(std::atomic<std::uint32_t>& pStates, std::uint32_t pExclude) noexcept {
  std::uint32_t old = pStates.load(std::memory_order_relaxed);
  while (!pStates.compare_exchange_weak(old, old & ~pExclude, std::memory_order_acq_rel, std::memory_order_relaxed)) {
  }
  // Returns the bits from before the change, not a flag as the include function does. The caller
  // can combine them with pExclude to see which bits this call cleared.
  return old;
}

}  // namespace qel
