#pragma once
// The column selection dialog: a searchable check list of every column a
// result list's catalogue offers, grouped under headings, with OK and Cancel.
// The columns visible when it opens are listed first under "Currently
// visible"; then the program's own columns, the statistics types in the order
// they were registered and last the shell's property groups. Main thread only.
//
//   TColumnSelectionDialog dialog(nullptr);
//   for (const auto& type : manager.GetColumnTypes()) dialog.RegisterColumns(manager.GetColumns(type), type);
//   if (dialog.ShowModal(nullptr) == kColumnDialogOk) manager.ApplyChanges(dialog.GetColumns());

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QPointer>

#include "columns/ColumnManagerInterfaces.h"
#include "ui/kit/ActionSearcher.h"

class QWidget;

namespace qel {

class TQelActionSearcherResultsForm;

// The modal results of ShowModal.
inline constexpr int kColumnDialogOk = 1;
inline constexpr int kColumnDialogCancel = 2;

// One offered column. Its category is fixed at the first question, which the
// searcher asks at registration: a column visible then stays under
// "Currently visible" whatever the user ticks afterwards.
class TColumnInfoSearchBoxItem final : public TBaseActionSearcherItem, public virtual IActionImageProvider {
 public:
  TColumnInfoSearchBoxItem(TCanonicalColumnInfo columnInfo, TColumnType columnType);

  [[nodiscard]] const TCanonicalColumnInfo& ColumnInfo() const noexcept { return fColumnInfo; }
  [[nodiscard]] const TColumnType& ColumnType() const noexcept { return fColumnType; }

  // Shows the column; the tick stays as it is.
  void Execute() override { fColumnInfo.Visible = true; }
  void Update() override {}
  // The tick is the column's visibility.
  void SetChecked(bool value) override;
  [[nodiscard]] bool GetEnabled() const override { return true; }
  [[nodiscard]] bool GetVisible() const override { return true; }
  // "Currently visible" for a ticked entry, else the shell group for a shell
  // column (empty for the shell columns that get none), else the type's
  // caption; computed once.
  [[nodiscard]] std::string GetCategory() const override;
  [[nodiscard]] std::string GetCaption() const override { return fColumnInfo.Caption; }
  // The type's hint with the caption in place of "{0}"; empty without one.
  [[nodiscard]] std::string GetHint() const override;
  [[nodiscard]] QKeySequence GetShortCut() const override { return {}; }
  [[nodiscard]] bool IsExpandedByDefault() const override;
  // Column entries show no picture.
  [[nodiscard]] QIcon GetImage(TImageKind kind, int size) const override;

 private:
  [[nodiscard]] std::string ComputeCategory() const;

  TCanonicalColumnInfo fColumnInfo;
  const TColumnType fColumnType;
  mutable std::string fCategory = "-";
};

// The searcher whose entries are columns, ordered ticked first, then by the
// rank of their type (own first, shell last, the others in the order of their
// first registration), then by heading without regard to ASCII case.
class TColumnInfoSearcher final : public TActionSearcher {
 public:
  explicit TColumnInfoSearcher(QObject* owner = nullptr) : TActionSearcher(owner) {}

  // Columns without a caption are left out, as are those whose heading is
  // empty; the whole list is sorted again.
  void RegisterColumns(const TColumnInfoArray& columns, const TColumnType& columnType);
  // Every entry, whether the current search shows it or not, in list order,
  // each with its current visibility.
  [[nodiscard]] TColumnInfoArray GetColumns() const;

 private:
  void RegisterColumnType(const TGUID& columnType);
  [[nodiscard]] std::size_t RankOf(const TGUID& columnType) const;

  std::vector<TGUID> fColTypes;
};

class TColumnSelectionDialog {
 public:
  // The owner becomes the form's owner; null for a window of its own.
  explicit TColumnSelectionDialog(QWidget* owner);
  ~TColumnSelectionDialog();
  TColumnSelectionDialog(const TColumnSelectionDialog&) = delete;
  TColumnSelectionDialog& operator=(const TColumnSelectionDialog&) = delete;

  [[nodiscard]] TQelActionSearcherResultsForm& SelectionDialog() const noexcept { return *fSelectionDialog; }

  void RegisterColumns(const TColumnInfoArray& columns, const TColumnType& columnType);
  // Shows the form modally, centred on its owner's window (or the screen),
  // and returns kColumnDialogOk or kColumnDialogCancel. The argument is not
  // used.
  int ShowModal(QWidget* owner = nullptr);
  [[nodiscard]] TColumnInfoArray GetColumns() const;

 private:
  std::unique_ptr<TQelActionSearcherResultsForm> fSelectionDialog;
  // Deleted first by the destructor.
  QPointer<TColumnInfoSearcher> fSearcher;
};

}  // namespace qel
