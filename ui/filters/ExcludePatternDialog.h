#pragma once
// The "Exclude Filter" dialog: edits the exclude patterns of the filter
// options in a pattern table and switches the exclude filter on exactly when
// an active pattern remains. OK writes the rows into the options' list and
// starts a new search; Cancel changes nothing. A pattern that is not valid
// keeps the dialog open and says why.
//
//   TExcludePatternOptionForm dialog(window, [&] { StartSearchNow(); });
//   dialog.SetFilterOptions(options.GetFilterOptions());   // fills the table
//   dialog.exec();

#include <functional>
#include <memory>

#include <QtWidgets/QDialog>

#include "product/OptionsInterfaces.h"
#include "ui/kit/Form.h"

class QLabel;
class QPushButton;

namespace qel {

class TPatternManagerEx;

class TExcludePatternOptionForm : public TQELForm<QDialog> {
 public:
  TExcludePatternOptionForm(QWidget* owner, std::function<void()> doSearch);
  ~TExcludePatternOptionForm() override;

  // The options edited; the table shows their exclude patterns.
  void SetFilterOptions(std::shared_ptr<tolvane::IXQTFilterOptions> options);

  [[nodiscard]] TPatternManagerEx& PatternManager() const noexcept { return *fPatternManager; }
  [[nodiscard]] QPushButton& OkButton() const noexcept { return *fOkButton; }
  [[nodiscard]] QPushButton& CancelButton() const noexcept { return *fCancelButton; }
  [[nodiscard]] QPushButton& DefaultFilterButton() const noexcept { return *fDefaultFilterButton; }
  // The reason OK was refused; hidden while there is none.
  [[nodiscard]] QLabel& MessageLabel() const noexcept { return *fMessageLabel; }

  void accept() override;
  void done(int result) override;

 private:
  void AddDefaultFilters();
  // The message of the first row whose pattern is not valid; empty when all are.
  [[nodiscard]] std::string FirstValidationError() const;

  std::function<void()> fDoSearch;
  std::shared_ptr<tolvane::IXQTFilterOptions> fOptions;
  TPatternManagerEx* fPatternManager;
  QLabel* fMessageLabel;
  QPushButton* fOkButton;
  QPushButton* fCancelButton;
  QPushButton* fHelpButton;
  QPushButton* fDefaultFilterButton;
};

}  // namespace qel
