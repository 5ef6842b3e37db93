// The bar's editor and what a typed text does.

#include <QtWidgets/QMessageBox>

#include "core/ShellErrors.h"
#include "core/Translate.h"
#include "core/logging/Debug.h"
#include "core/paths/ShellPaths.h"
#include "core/system/WebLinks.h"
#include "shell/ItemQueries.h"
#include "shell/QelItemIdList.h"
#include "shell/controls/BreadCrumbComboBox.h"
#include "shell/controls/ShellBreadCrumbBar.h"

namespace qel {

namespace {

// Variables expanded (as text: nothing is run), blanks and then one pair of
// enclosing double quotes removed.
std::string BarTypedText(const QString& text) {
  QString expanded = QString::fromStdString(ExpandPathVariables(text.trimmed().toStdString())).trimmed();
  if (expanded.size() >= 2 && expanded.startsWith(QLatin1Char('"')) && expanded.endsWith(QLatin1Char('"')))
    expanded = expanded.mid(1, expanded.size() - 2).trimmed();
  return expanded.toStdString();
}

bool BarIsFileUrl(const std::string& text) { return QString::fromStdString(text).startsWith("file:", Qt::CaseInsensitive); }

// Error 3, the system's "path not found".
[[noreturn]] void BarRaisePathNotFound() { throw EPaneviewError(3); }

}  // namespace

TBreadCrumbComboBox& TQelShellBreadCrumbBar::EditorCombo() {
  if (fCachedEditor == nullptr) {
    fCachedEditor = new TBreadCrumbComboBox(*this);
    fCachedEditor->hide();
  }
  return *fCachedEditor;
}

std::unique_ptr<IBreadCrumbEditor> TQelShellBreadCrumbBar::CreateEditor() {
  return std::make_unique<TBreadCrumbEditorHandle>(EditorCombo());
}

void TQelShellBreadCrumbBar::SetCustomDropDownList(const std::vector<std::string>& folders, bool clear) {
  EditorCombo().SetCustomList(folders, clear);
}

void TQelShellBreadCrumbBar::ParsePath(const QString& text) {
  const std::string typed = BarTypedText(text);
  if (typed.empty() || IsSearchMsPath(typed)) BarRaisePathNotFound();
  if (IsOpenableWebAddress(typed)) {
    // The address opens elsewhere; the bar stays where it is.
    if (WebAddressOpener) WebAddressOpener(typed);
    return;
  }
  // Other schemes (ftp:// among them) have no folder here, and are never
  // handed to the desktop, which could start a program for them.
  if (HasProtocolPrefix(typed) && !BarIsFileUrl(typed)) BarRaisePathNotFound();
  const auto item = TQelItemIdList::Parse(typed, true);
  if (TItemIdListHelper::IsNullOrInvalid(item)) BarRaisePathNotFound();
  OpenTypedItem(item);
}

void TQelShellBreadCrumbBar::OpenTypedItem(const std::shared_ptr<IItemIdList>& item) {
  if (item->IsFolder() || !fOpenFilesExternally) {
    SetAbsoluteItemIdList(item);
    return;
  }
  if (FileOpener) FileOpener(item->Path());
}

QString TQelShellBreadCrumbBar::TranslateEditText(const QString& text) {
  const std::string typed = BarTypedText(text);
  if (typed.empty() || IsSearchMsPath(typed) || HasProtocolPrefix(typed)) return QString::fromStdString(typed);
  const auto item = TQelItemIdList::Parse(typed, true);
  if (TItemIdListHelper::IsNullOrInvalid(item)) return QString::fromStdString(typed);
  return QString::fromStdString(item->Path());
}

void TQelShellBreadCrumbBar::ReportError(const QString& message) {
  fLastError = message;
  if (!fShowErrorMessages) {
    TDebug::DebugLog(std::string(Version()) + ": " + message.toStdString());
    return;
  }
  // Not modal: the editor stays open behind it with the text as typed.
  if (!fErrorBox) {
    fErrorBox = new QMessageBox(QMessageBox::Critical, QString::fromStdString(Translate("Address Bar")), QString(), QMessageBox::Ok, window());
    fErrorBox->setAttribute(Qt::WA_DeleteOnClose);
  }
  fErrorBox->setText(message);
  fErrorBox->open();
}

}  // namespace qel
