/*
 * Offers earlier paths in an editable combo laid over the bar and turns the user's leaving it into
 * a call of the bar's EndEdit. ShowEditor fills an empty list from the registry unless
 * SetCustomList has run. A picked entry and a lost focus both wait for a zero timer, so EndEdit,
 * which hides the combo, runs after the combo's own handling has returned.
 */
#include "shell/controls/BreadCrumbComboBox.h"

#include <QtCore/QTimer>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include "core/paths/ShellPaths.h"
#include "core/registry/Registry.h"
#include "shell/QelItemIdList.h"

namespace qel {

namespace {

constexpr const char* kTypedPathsKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\TypedPaths";

std::string ComboUnquoted(std::string text) {
  // The size check keeps a lone quote, which is both front and back, as it is. A quoted /a b has 6
  // characters, so substr(1, 4) leaves /a b.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return text;
}

}  // namespace

std::vector<std::string> ReadTypedPaths() {
  std::vector<std::string> paths;
  TRegistry registry(KEY_READ);
  if (!registry.OpenKeyReadOnly(kTypedPathsKey)) return paths;
  for (const std::string& name : registry.GetValueNames()) {
    try {
      std::string value = registry.ReadString(name);
      if (!value.empty()) paths.push_back(std::move(value));
    } catch (const std::exception&) {
      // A value of another type is no path.
    }
  }
  return paths;
}

TBreadCrumbComboBox::TBreadCrumbComboBox(TCustomBreadCrumbControl& host)
    : TQelCustomFolderCombo(&host), fHost(host) {
  setEditable(true);
  setMaxVisibleItems(13);
  SetSorted(false);
  setFont(host.font());
  // Qt emits activated for a choice by the user, so filling the list from code does not end the
  // edit.
  QObject::connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) { EndLater(true); });
}

void TBreadCrumbComboBox::ShowEditor() {
  if (count() == 0 && !fCustomList)
    for (const std::string& path : ReadTypedPaths()) InsertItem(count(), 0, TQelItemIdList::CreateFromPath(path));
  show();
  raise();
  setFocus(Qt::OtherFocusReason);
  if (lineEdit() != nullptr) lineEdit()->selectAll();
}

void TBreadCrumbComboBox::SetCustomList(const std::vector<std::string>& folders, bool clear) {
  fCustomList = true;
  // Deleting from the end keeps the remaining indexes valid.
  if (clear)
    for (int i = count() - 1; i >= 0; --i) Delete(i);
  int index = 0;
  for (const std::string& folder : folders)
    InsertItem(index++, 0, TQelItemIdList::CreateFromPath(ComboUnquoted(ExpandPathVariables(folder))));
}

void TBreadCrumbComboBox::EndLater(bool apply) {
  QPointer<TCustomBreadCrumbControl> host(&fHost);
  QTimer::singleShot(0, this, [host, apply] {
    // The edit may have ended, or the bar may be gone, before the timer fires.
    if (host && host->Editor() != nullptr) host->EndEdit(apply);
  });
}

void TBreadCrumbComboBox::focusOutEvent(QFocusEvent* event) {
  TQelCustomFolderCombo::focusOutEvent(event);
  // Opening the combo's own list also takes the focus, with the popup reason, and must not end the
  // edit.
  if (!isVisible() || event->reason() == Qt::PopupFocusReason) return;
  // Checked once the focus has landed: another program cancels, another
  // control of this window applies, a window of ours (the error box) keeps
  // the edit as it is.
  QPointer<QWidget> window(this->window());
  QPointer<TCustomBreadCrumbControl> host(&fHost);
  QTimer::singleShot(0, this, [this, window, host] {
    if (!host || host->Editor() == nullptr || hasFocus()) return;
    QWidget* active = QApplication::activeWindow();
    if (active == nullptr) {
      host->EndEdit(false);
    } else if (active == window.data() && QApplication::focusWidget() != nullptr &&
               !isAncestorOf(QApplication::focusWidget())) {
      host->EndEdit(true);
    }
  });
}

}  // namespace qel
