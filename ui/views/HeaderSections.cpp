/*
 * Keeps per-section state beside a QHeaderView, keyed by logical index so that it survives moves.
 * Width answers from the recorded widths and measures a hidden section only when it has no record
 * of it. KeepMinWidth and UpdateFirstSectionMovable are meant to run from the header's signals,
 * which a batch blocks, so EndUpdate catches up on the latter itself.
 */
#include "ui/views/HeaderSections.h"

#include <QtWidgets/QHeaderView>

namespace qel {

namespace {

// Shows a hidden section for the time of a size query or change; the header
// tells nobody.
class THeaderShownSection {
 public:
  THeaderShownSection(QHeaderView& pHeader, int pSection)
      : fHeader(pHeader), fSection(pSection), fHidden(pHeader.isSectionHidden(pSection)) {
    if (!fHidden) return;
    fWereBlocked = fHeader.blockSignals(true);
    fHeader.setSectionHidden(fSection, false);
  }
  // Hides before it restores the signals, so that the hiding goes unnoticed as well.
  ~THeaderShownSection() {
    if (!fHidden) return;
    fHeader.setSectionHidden(fSection, true);
    fHeader.blockSignals(fWereBlocked);
  }
  THeaderShownSection(const THeaderShownSection&) = delete;
  THeaderShownSection& operator=(const THeaderShownSection&) = delete;

 private:
  QHeaderView& fHeader;
  int fSection;
  bool fHidden;
  bool fWereBlocked = false;
};

}  // namespace

Qt::Alignment HeaderAlignment(TAlignment pAlignment) {
  switch (pAlignment) {
    case TAlignment::taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case TAlignment::taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// Calls nest: the outermost one saves the signal state and the matching last EndUpdate puts it
// back (count 0, 1, 2, 1, 0).
void THeaderSections::BeginUpdate() {
  if (fUpdateCount++ == 0) fSignalsWereBlocked = fHeader.blockSignals(true);
}

void THeaderSections::EndUpdate() {
  if (fUpdateCount == 0 || --fUpdateCount > 0) return;
  fHeader.blockSignals(fSignalsWereBlocked);
  UpdateFirstSectionMovable();
}

void THeaderSections::Clear() {
  fMinWidths.clear();
  // Records go by section number, and new columns take the same numbers again.
  fHiddenWidths.clear();
  fFixed.clear();
}

int THeaderSections::Width(int pSection) const {
  if (fHeader.isSectionHidden(pSection))
    if (const auto found = fHiddenWidths.find(pSection); found != fHiddenWidths.end()) return found->second;
  // A hidden section gets here when it was hidden on the header directly, past SetVisible; its
  // sectionSize would be 0.
  const THeaderShownSection shown(fHeader, pSection);
  return fHeader.sectionSize(pSection);
}

void THeaderSections::SetWidth(int pSection, int pWidth) {
  // The header keeps the width of a hidden section for its showing.
  if (fHeader.isSectionHidden(pSection)) fHiddenWidths[pSection] = pWidth;
  fHeader.resizeSection(pSection, pWidth);
}

void THeaderSections::SetVisible(int pSection, bool pVisible) {
  if (pVisible) {
    fHiddenWidths.erase(pSection);
  } else if (!fHeader.isSectionHidden(pSection)) {
    // Measured before hiding, since a hidden section has size 0; one already hidden keeps its
    // record.
    fHiddenWidths[pSection] = fHeader.sectionSize(pSection);
  }
  fHeader.setSectionHidden(pSection, !pVisible);
}

void THeaderSections::SetMinWidth(int pSection, int pWidth) {
  fMinWidths[pSection] = pWidth;
  if (!fHeader.isSectionHidden(pSection) && fHeader.sectionSize(pSection) < pWidth)
    fHeader.resizeSection(pSection, pWidth);
}

void THeaderSections::AddFixed(int pSection) { fFixed.insert(pSection); }

void THeaderSections::KeepMinWidth(int pSection, int pSize) {
  const auto found = fMinWidths.find(pSection);
  // Hiding reports size 0, which must not bring the section back. With a least width of 120, a
  // drag to 10 resizes to 120; the notice of that resize carries 120, which is not below the
  // limit, so the recursion ends.
  if (found != fMinWidths.end() && pSize > 0 && pSize < found->second) fHeader.resizeSection(pSection, found->second);
}

void THeaderSections::UpdateFirstSectionMovable() {
  const int first = fHeader.logicalIndex(0);
  fHeader.setFirstSectionMovable(first < 0 || !fFixed.contains(first));
}

}  // namespace qel
