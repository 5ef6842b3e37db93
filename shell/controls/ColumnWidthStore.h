#pragma once
// The column widths a shell list remembers for each kind of special folder,
// so that moving between, say, This PC and a file-system folder brings back
// each one's widths. A kind has one slot per folder column number 0..320:
// above 0 a width, 0 a column made without a remembered width, -3 nothing
// remembered, any other negative value the negated width of a column the
// user hid. Numbers outside the slots are never read or written.

#include <array>
#include <map>

#include "core/paths/ShellFolder.h"

namespace qel {

class TQelColumnWidthStore {
 public:
  static constexpr int kSlots = 321;
  static constexpr int kNoWidth = -3;

  // kNoWidth for a number without a slot.
  [[nodiscard]] int Width(TQelShellFolder kind, int shellIndex) const;
  void SetWidth(TQelShellFolder kind, int shellIndex, int width);
  // Forgets every width of the kind.
  void Reset(TQelShellFolder kind);
  // A width remembered for a hidden column, as a positive width; 0 when the
  // slot holds none.
  [[nodiscard]] int HiddenWidth(TQelShellFolder kind, int shellIndex) const;

  [[nodiscard]] bool ColumnsCreated(TQelShellFolder kind) const;
  void SetColumnsCreated(TQelShellFolder kind, bool value);
  [[nodiscard]] int MaxShellColumnIndex(TQelShellFolder kind) const;
  void RaiseMaxShellColumnIndex(TQelShellFolder kind, int shellIndex);

 private:
  struct TKindColumns {
    TKindColumns() { Widths.fill(kNoWidth); }
    std::array<int, kSlots> Widths{};
    bool ColumnsCreated = false;
    int MaxShellColumnIndex = -1;
  };
  [[nodiscard]] const TKindColumns* Find(TQelShellFolder kind) const;

  std::map<TQelShellFolder, TKindColumns> fKinds;
};

}  // namespace qel
