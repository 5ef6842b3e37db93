#pragma once
// The section rules that every header showing a column set keeps: widths
// that hidden sections answer and take, least widths, a fixed first
// section, and batches of changes that send no resize notices.

#include <map>
#include <set>

#include <QtCore/Qt>

#include "columns/ColumnInfo.h"

class QHeaderView;

namespace qel {

// The text alignment of a column as Qt draws it (vertically centred).
[[nodiscard]] Qt::Alignment HeaderAlignment(TAlignment pAlignment);

class THeaderSections {
 public:
  explicit THeaderSections(QHeaderView& pHeader) : fHeader(pHeader) {}

  // Changes between these come without resize notices.
  void BeginUpdate();
  void EndUpdate();
  [[nodiscard]] bool IsUpdating() const noexcept { return fUpdateCount > 0; }
  // Forgets the least widths and fixed sections (the columns went).
  void Clear();
  // A hidden section answers and takes the width it shows with.
  [[nodiscard]] int Width(int pSection) const;
  void SetWidth(int pSection, int pWidth);
  // Hides or shows the section; a hidden section keeps its width.
  void SetVisible(int pSection, bool pVisible);
  void SetMinWidth(int pSection, int pWidth);
  // A fixed section keeps the first place while it has it.
  void AddFixed(int pSection);
  // Hooked to the header's resize and move notices.
  void KeepMinWidth(int pSection, int pSize);
  void UpdateFirstSectionMovable();

 private:
  QHeaderView& fHeader;
  std::map<int, int> fMinWidths;
  // The widths of the sections hidden here: a hidden section is never shown
  // for a moment to be measured, which would make a header whose last
  // section fills the free width lay its sections out anew.
  std::map<int, int> fHiddenWidths;
  std::set<int> fFixed;
  int fUpdateCount = 0;
  bool fSignalsWereBlocked = false;
};

}  // namespace qel
