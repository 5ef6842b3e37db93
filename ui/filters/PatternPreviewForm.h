#pragma once
// Tries one pattern against real files before it is kept: the pattern in a
// one-row pattern table at the top, below it an Explorer view (a shell tree
// and a shell list on one link) and a list of paths typed in. Every item
// that passes the pattern shows green, every other one red (for an exclude
// pattern "passes" means it does not match); the colours follow every edit
// of the pattern, every folder listed or expanded and every path added.
//
//   TPatternPreviewForm form(nullptr);
//   form.AddPattern(row.Pattern());
//   if (form.exec() == QDialog::Accepted && form.GetPattern()) row.AssignPattern(form.GetPattern());

#include <memory>
#include <string>

#include <QtWidgets/QDialog>

#include "filters/CustomPattern.h"
#include "ui/kit/Form.h"

class QLabel;
class QPushButton;
class QTabWidget;

namespace qel {

class TPatternGridPanel;
class TPatternManagerEx;
class TQelFileList;
class TQelPathEdit;
class TQelShellLink;
class TQelShellList;
class TQelShellTree;

// The options key of the folder the tree showed when the form last closed.
inline constexpr const char* kPreviewSelectedFolderKey = "TPatternPreviewForm.QelShellTree.SelectedFolder";

class TPatternPreviewForm : public TQELForm<QDialog> {
 public:
  explicit TPatternPreviewForm(QWidget* owner);
  ~TPatternPreviewForm() override;

  // Puts the pattern into the table; a rooted path pattern also selects its
  // fixed folder in the tree. A pattern that is not valid is refused with
  // its message.
  void AddPattern(const std::shared_ptr<IPattern>& pattern);
  // The pattern of the table's first row; none without one.
  [[nodiscard]] std::shared_ptr<IPattern> GetPattern() const;

  // Colours every item and tree node by the current pattern.
  void ColourAll();

  [[nodiscard]] TPatternManagerEx& PatternManager() const noexcept { return *fPatternManager; }
  [[nodiscard]] TQelShellTree& ShellTree() const noexcept { return *fShellTree; }
  [[nodiscard]] TQelShellList& ShellList() const noexcept { return *fShellList; }
  [[nodiscard]] TQelFileList& FileList() const noexcept { return *fFileList; }
  [[nodiscard]] TQelPathEdit& PathEdit() const noexcept { return *fPathEdit; }
  [[nodiscard]] QPushButton& AddButton() const noexcept { return *fAddButton; }
  [[nodiscard]] QTabWidget& Pages() const noexcept { return *fPages; }
  [[nodiscard]] QLabel& MessageLabel() const noexcept { return *fMessageLabel; }

  // Adds the path edit's path (without enclosing quotes and one trailing "/").
  void AddTypedPath();
  void DeleteSelectedPaths();
  void ClearPaths();

  void accept() override;
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ColourFileList();
  void ColourShellList();
  void ColourTree();
  void ShowInvalid(const std::string& message);

  TPatternManagerEx* fPatternManager;
  QTabWidget* fPages;
  std::unique_ptr<TQelShellLink> fShellLink;
  TQelShellTree* fShellTree;
  TQelShellList* fShellList;
  TQelFileList* fFileList;
  TQelPathEdit* fPathEdit;
  QPushButton* fAddButton;
  QLabel* fMessageLabel;
};

// Opens the preview for a row of the manager: a content target asks first
// (matching file contents is slow); on OK the row takes the edited pattern.
void ShowPatternPreview(TPatternGridPanel& row, TPatternManagerEx& manager);

}  // namespace qel
