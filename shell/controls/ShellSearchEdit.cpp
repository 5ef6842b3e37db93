/*
 * Turns typed text into a search-results folder and hands it to the shared link, and takes the
 * link's folder changes back into the box. fSearchScope is the ordinary folder last received and
 * fSearchFolder the results folder on show: Search needs the first and sets the second, and
 * LeaveSearch drops the second and walks the link's history back. Text the code writes itself goes
 * through SetTextQuietly so that it starts no search. Until LinkedFolderChanged has brought an
 * ordinary folder, Search returns without doing anything.
 */
#include "shell/controls/ShellSearchEdit.h"

#include <algorithm>
#include <cstdint>

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QToolTip>

#include "core/Translate.h"
#include "core/text/StringUtils.h"
#include "shell/ItemQueries.h"
#include "shell/ShellLinkComponent.h"
#include "shell/ShellTexts.h"
#include "shell/controls/ShellHistoryPane.h"

namespace qel {

TQelShellSearchEdit::TQelShellSearchEdit(QWidget* parent)
    : TQelSearchEdit(parent),
      fTextHint(" " + LoadStringFromModule(13122, "", kShellTextsShell32)),
      fLinkAdapter(std::make_shared<TShellLinkMemberAdapter>(*this)) {
  resize(200, height());
  setPlaceholderText(QString::fromStdString(FormatPaneHint(fTextHint, "")));
  OnInvokeSearch = [this](TQelSearchEdit&, const std::string& query) {
    if (fQuiet) return;
    if (query.empty())
      LeaveSearch();
    else
      Search(query);
  };
  OnReset = [this](TQelSearchEdit&) {
    SetTextQuietly({});
    LeaveSearch();
  };
}

TQelShellSearchEdit::~TQelShellSearchEdit() {
  // Unregistering still passes the adapter, so it comes before Detach.
  if (fShellLink != nullptr) fShellLink->UnregisterShellControl(fLinkAdapter);
  fLinkAdapter->Detach();
}

void TQelShellSearchEdit::SetTextQuietly(const QString& text) {
  // The earlier value is put back rather than false, so a nested call does not end the silence of
  // the outer one.
  const bool wasQuiet = fQuiet;
  fQuiet = true;
  {
    // The blocker holds back this widget's Qt signals, while fQuiet covers a direct call of
    // OnInvokeSearch.
    const QSignalBlocker blocker(this);
    setText(text);
  }
  fQuiet = wasQuiet;
}

void TQelShellSearchEdit::Clear() {
  SetTextQuietly({});
  LeaveSearch();
}

void TQelShellSearchEdit::Search(const std::string& query) {
  const std::string trimmed = Trim(query);
  if (trimmed.empty() || !fSearchScope) return;
  std::shared_ptr<IItemIdList> folder;
  try {
    folder = TItemIdListHelper::CreateSearchFolder(trimmed, fSearchScope);
  } catch (const std::exception& error) {
    ReportFailure(QString::fromStdString(Translate("The search cannot be started: ")) +
                  QString::fromStdString(error.what()));
    return;
  }
  if (TItemIdListHelper::IsNullOrInvalid(folder)) {
    ReportFailure(QString::fromStdString(Translate("The search cannot be started here.")));
    return;
  }
  // A refusal leaves before any state changes, so a search already on show stays as it was.
  if (fShellLink != nullptr && !fShellLink->CanNavigate(nullptr, folder)) return;
  fLastError.clear();
  // Set before the handler and the link are called, so both find SearchFolder() naming the new
  // results.
  fSearchFolder = folder;
  if (OnSearchFolderCreate) OnSearchFolderCreate(*this, query, fSearchScope->DisplayPath());
  if (fShellLink != nullptr) fShellLink->PathChanged(fLinkAdapter, folder);
}

void TQelShellSearchEdit::ReportFailure(const QString& message) {
  fLastError = message;
  setToolTip(message);
  if (isVisible()) QToolTip::showText(mapToGlobal(QPoint(0, height())), message, this);
}

// Back to the folder the search started from; nothing when no search shows,
// so that an emptied box never moves the link away from its folder.
void TQelShellSearchEdit::LeaveSearch() {
  fLastError.clear();
  setToolTip({});
  if (!fSearchFolder) return;
  if (OnSearchFolderDestroy) OnSearchFolderDestroy(*this);
  // Emptied before the link moves: if the move comes back through LinkedFolderChanged,
  // OnSearchFolderDestroy is not raised a second time.
  fSearchFolder.reset();
  if (fShellLink == nullptr) return;
  // Every pause while typing showed a search of its own and added a history
  // step, so the link goes back past all of them to the folder the search
  // began in; the entries are read without navigating.
  const std::int32_t position = fShellLink->GetPosition();
  // With the folder at 0 and searches at 1, 2 and 3, the loop reads 2, 1 and 0, stops at 0, and
  // MoveBack gets 3.
  std::int32_t target = position;
  while (target > 0) {
    --target;
    fShellLink->SetPosition(target);
    if (!TItemIdListHelper::IsSearchResultsItem(fShellLink->GetCurrentItemIDList(), true)) break;
  }
  // MoveBack counts from the current position, so that is restored first. The count is capped at
  // 255 because a larger one would wrap in eight bits.
  fShellLink->SetPosition(position);
  if (target < position)
    fShellLink->MoveBack(static_cast<std::uint8_t>(std::min<std::int32_t>(position - target, 255)));
}

void TQelShellSearchEdit::SetShellLink(TQelShellLink* link) {
  if (!ReplaceShellLink(fShellLink, link, fLinkAdapter) || fShellLink == nullptr) return;
  if (const auto current = fShellLink->CurrentFolderItemIdList()) LinkedFolderChanged(current);
}

void TQelShellSearchEdit::LinkedFolderChanged(const std::shared_ptr<IItemIdList>& folder) {
  // A results folder passes even when the first test calls it invalid.
  if (TItemIdListHelper::IsNullOrInvalid(folder) && !TItemIdListHelper::IsSearchResultsItem(folder, true)) return;
  const std::string name = folder->DisplayName(TItemIdListDisplayNameFormat::dnfInFolder);
  if (TItemIdListHelper::IsSearchResultsItem(folder, true)) {
    fSearchFolder = folder;
    SetTextQuietly(QString::fromStdString(name));
    setCursorPosition(static_cast<int>(text().size()));
    if (OnSearchFolderCreate) OnSearchFolderCreate(*this, name, name);
  } else {
    if (fSearchFolder && !text().isEmpty() && OnSearchFolderDestroy) OnSearchFolderDestroy(*this);
    fSearchFolder.reset();
    fSearchScope = folder;
    SetTextQuietly({});
  }
  setPlaceholderText(QString::fromStdString(FormatPaneHint(fTextHint, "\"" + name + "\"")));
}

bool TQelShellSearchEdit::LinkedGoUp() {
  SetTextQuietly({});
  // The search scope stays, so the next query still has a folder to search in.
  fSearchFolder.reset();
  return false;
}

}  // namespace qel
