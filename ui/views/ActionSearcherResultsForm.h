#pragma once
// The window that shows the answers of a command search: a search edit on
// top, below it the entries grouped under category headings, and an optional
// OK/Cancel bar. Every change of the edit's text queries the searcher again
// and rebuilds the list. Two modes: SearchBox, a borderless pop-up that closes
// when it loses the focus and runs the chosen command on Enter or a double
// click; SelectionList, a small dialog with check boxes whose ticks reach the
// entries at once (the caller shows it modally and reads the entries after
// OK). Main thread only.
//
//   auto* popup = new TQelActionSearcherResultsForm(&form);
//   popup->ActionSearcher()->RegisterActions(form, focusControl);
//   popup->move(where);
//   popup->show();

#include <QtCore/QPointer>

#include "core/EnumTexts.h"
#include "options/common/Colors.h"
#include "ui/kit/AutoHideForm.h"
#include "ui/views/ActionSearcherResultGroups.h"

class QLineEdit;

namespace qel {

class TButtonEx;
class TResizerGrip;
class TVirtualStringTreeEx;
struct TVirtualNode;

QEL_ENUM(TActionSearcherMode, SearchBox, SelectionList);

class TQelActionSearcherResultsForm : public TQelAutoHideForm {
 public:
  // Makes a new searcher owned by the owner; a program form as owner
  // becomes the pop-up's containing form.
  explicit TQelActionSearcherResultsForm(QWidget* owner = nullptr);
  ~TQelActionSearcherResultsForm() override;

  [[nodiscard]] TActionSearcher* ActionSearcher() const noexcept { return fActionSearcher; }
  // Frees the current searcher when another one takes its place.
  void SetActionSearcher(TActionSearcher* value);
  // Orders the entries within a group; empty: by caption, ordinal.
  [[nodiscard]] const TActionSearcherItemComparer& ItemComparer() const noexcept { return fItemComparer; }
  void SetItemComparer(TActionSearcherItemComparer value) { fItemComparer = std::move(value); }
  [[nodiscard]] TActionSearcherMode Mode() const noexcept { return fMode; }
  void SetMode(TActionSearcherMode value);
  // Headings may be collapsed and expanded again (a double click or Enter
  // on the heading).
  [[nodiscard]] bool GroupsExpandable() const noexcept { return fGroupsExpandable; }
  void SetGroupsExpandable(bool value);
  // Check boxes on the entries and the OK/Cancel bar.
  [[nodiscard]] bool ShowCheckboxes() const noexcept { return fShowCheckboxes; }
  void SetShowCheckboxes(bool value);

  // Shows an answer; in SearchBox mode the window takes its standard size
  // again.
  void ApplyItems(const TActionSearcherItems& items);
  // The answer shown last.
  [[nodiscard]] const TActionSearcherItems& Items() const noexcept { return fItems; }

  [[nodiscard]] QWidget& SearchboxPanel() const noexcept { return *fSearchboxPanel; }
  [[nodiscard]] QLineEdit& SearchInputEdit() const noexcept { return *fSearchInputEdit; }
  [[nodiscard]] TVirtualStringTreeEx& ResultList() const noexcept { return *fResultList; }
  [[nodiscard]] QWidget& BottomPanel() const noexcept { return *fBottomPanel; }
  [[nodiscard]] TButtonEx& OkButton() const noexcept { return *fOkButton; }
  [[nodiscard]] TButtonEx& CancelButton() const noexcept { return *fCancelButton; }
  // The row's heading or entry; null for none.
  [[nodiscard]] std::shared_ptr<TActionSearcherResultRow> RowOf(const TVirtualNode* node) const;

  // Enter or a double click: without check boxes, closes with mrOk and runs
  // the selected entry; on a heading of expandable groups, collapses or
  // expands it. With check boxes Enter is OK and Space ticks the focused
  // entry.
  void RunSelected();

  // The selection list stays open without the focus.
  void FocusLost() override;
  [[nodiscard]] bool OwnsFocus() const override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void ConnectResultList();
  void UpdateModeLayout();
  void ShowRows();
  // Moves the focus by one selectable row; false when none lies that way.
  bool MoveFocus(bool down);
  [[nodiscard]] TColor RowColor(const TVirtualNode* node) const;

  QPointer<TActionSearcher> fActionSearcher;
  TActionSearcherItemComparer fItemComparer;
  TActionSearcherMode fMode = TActionSearcherMode::SearchBox;
  TActionSearcherItems fItems;
  std::vector<TActionSearcherResultGroup> fGroups;
  bool fShowCheckboxes = false;
  bool fGroupsExpandable = false;

  QWidget* fSearchboxPanel = nullptr;  // children of the form
  QLineEdit* fSearchInputEdit = nullptr;
  TVirtualStringTreeEx* fResultList = nullptr;
  TResizerGrip* fResizerGrip = nullptr;
  QWidget* fBottomPanel = nullptr;
  TButtonEx* fOkButton = nullptr;
  TButtonEx* fCancelButton = nullptr;
};

}  // namespace qel
