#pragma once
// The breadcrumb bar's address editor: a folder combo over the whole bar
// whose list holds the paths the user typed in the file manager's address
// bar (read from the registry, never written) unless the program gave a list
// of its own. Enter applies (the bar's key handling), Escape cancels,
// picking an entry applies; leaving it for another control of the window
// applies, switching to another program cancels.

#include <string>
#include <vector>

#include <QtCore/QPointer>

#include "shell/controls/BreadCrumbControl.h"
#include "shell/controls/FolderCombo.h"

namespace qel {

// The values of the current user's typed-paths key in the order the
// registry lists them, empty ones left out; none without the key.
[[nodiscard]] std::vector<std::string> ReadTypedPaths();

class TBreadCrumbComboBox final : public TQelCustomFolderCombo {
 public:
  explicit TBreadCrumbComboBox(TCustomBreadCrumbControl& host);

  // Fills the list when it is empty, then shows and takes the focus.
  void ShowEditor();
  // Entries of the program's instead of the typed paths.
  void SetCustomList(const std::vector<std::string>& folders, bool clear);
  [[nodiscard]] bool HasCustomList() const noexcept { return fCustomList; }

  [[nodiscard]] static const char* Version() noexcept { return "TBreadCrumbComboBox V1.0.0.1"; }

 protected:
  [[nodiscard]] std::string GetPath() const override { return currentText().toStdString(); }
  void OpenPath(const std::string& path) override { setEditText(QString::fromStdString(path)); }
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void EndLater(bool apply);

  TCustomBreadCrumbControl& fHost;
  bool fCustomList = false;
};

// The cached combo as the bar's editor: the bar keeps the combo, each edit
// gets a handle.
class TBreadCrumbEditorHandle final : public IBreadCrumbEditor {
 public:
  explicit TBreadCrumbEditorHandle(TBreadCrumbComboBox& combo) : fCombo(&combo) {}
  void ShowAndActivate() override {
    if (fCombo) fCombo->ShowEditor();
  }
  [[nodiscard]] QString Text() const override { return fCombo ? fCombo->currentText() : QString(); }
  void SetText(const QString& text) override {
    if (fCombo) fCombo->setEditText(text);
  }
  void Hide() override {
    if (fCombo) fCombo->hide();
  }
  [[nodiscard]] QWidget* Control() const override { return fCombo.data(); }

 private:
  QPointer<TBreadCrumbComboBox> fCombo;
};

}  // namespace qel
