/*
 * Creates the search actions below the given QObject and connects each one's triggered signal to a
 * handler that works through the context. Start, Stop and the three check items also get an update
 * handler, which sets their enabled or checked state from the engine state or the options on each
 * update run. The handlers hold copies of the context and ask its accessors anew at each trigger,
 * so a presenter that appears or goes later is noticed. Absent callbacks are tolerated, but
 * Options must be set, as the toggles dereference it unchecked.
 */
#include "app/window/SearchCommands.h"

#include <QtCore/QObject>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>

#include "app/window/MainWindowPresenters.h"
#include "core/Translate.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/locations/DriveListPresenter.h"
#include "ui/searchbox/SearchBoxPresenter.h"

namespace qel {

namespace {

QString SearchCmdText(const char* pText) { return QString::fromStdString(Translate(pText)); }

// Without a SearchState accessor this is false, which leaves Start enabled and Stop disabled.
bool SearchCmdIsSearching(const TSearchCommandContext& pContext) {
  return pContext.SearchState && pContext.SearchState() == TSearchState::ssSearching;
}

// Start and Refresh pass true; the option toggles pass false.
void SearchCmdStart(const TSearchCommandContext& pContext, bool pForce) {
  if (pContext.StartSearch) pContext.StartSearch(pForce);
}

// An absent accessor reads as empty text, so the content toggle then starts no search.
std::string SearchCmdTextOf(const std::function<std::string()>& pText) { return pText ? pText() : std::string(); }

// Shows or hides the content field; a search follows only when the content
// field holds text, so showing an empty field searches nothing and hiding a
// filled one searches again without the content criterion. Linux has no
// content-reader check that could veto the search.
void SearchCmdToggleContentField(const TSearchCommandContext& pContext, QAction& pAction) {
  // The new state comes from the option, not from the action: Qt has already flipped the action's
  // check when triggered arrives. The setChecked below then brings the check in line; it emits
  // toggled at most, never triggered, so this handler isn't entered again.
  const bool show = !pContext.Options->GetShowContentField();
  pAction.setChecked(show);
  // The option has to be written before ShowContentField, which reads it, and the visibility is
  // asked only after that call.
  pContext.Options->SetShowContentField(show);
  if (pContext.ShowContentField) pContext.ShowContentField();
  if (pContext.FocusField) {
    // With the field now shown and "report" in the search box the focus goes to the content field;
    // with an empty search box, or after hiding, it goes to the search box.
    const bool contentVisible = pContext.ContentFieldVisible && pContext.ContentFieldVisible();
    pContext.FocusField(contentVisible && !SearchCmdTextOf(pContext.SearchText).empty());
  }
  // The direction of the switch plays no part: showing a field that still holds text searches as
  // well.
  if (!SearchCmdTextOf(pContext.ContentText).empty()) SearchCmdStart(pContext, false);
}

}  // namespace

// The new action is a child of pOwner, which deletes it. The object name is the key by which
// findChild finds the action, so it has to be unique below the owner.
QAction* MakeCommandAction(QObject& pOwner, const char* pName, const QString& pCaption, const QString& pHint,
                           bool pCheckable) {
  auto* action = new QAction(pCaption, &pOwner);
  action->setObjectName(QString::fromLatin1(pName));
  action->setCheckable(pCheckable);
  // Without a hint QAction derives its tooltip from the caption.
  if (!pHint.isEmpty()) {
    action->setToolTip(pHint);
    action->setStatusTip(pHint);
  }
  return action;
}

void CreateSearchCommands(const TSearchCommandContext& pContext, QObject& pActions) {
  // Capturing this reference by value copies the whole context into each lambda, so the handlers
  // outlive the caller's pContext.
  const auto& ctx = pContext;

  auto* start = MakeCommandAction(pActions, "StartSearchAction", SearchCmdText("&Start"),
                                  SearchCmdText("Start searching for files using the specified criteria."));
  // The action is also the receiver, so the connection ends when the action is deleted.
  QObject::connect(start, &QAction::triggered, start, [ctx] { SearchCmdStart(ctx, true); });
  SetActionUpdateHandler(*start, [ctx](QAction& a) { a.setEnabled(!SearchCmdIsSearching(ctx)); });

  auto* stop = MakeCommandAction(pActions, "StopSearchAction", SearchCmdText("Sto&p"),
                                 SearchCmdText("Stop the current search."));
  // Ctrl+Enter on either Enter key.
  stop->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  QObject::connect(stop, &QAction::triggered, stop, [ctx] {
    // The shared_ptr keeps the presenter alive for the length of the call.
    if (const auto searchBox = ctx.SearchBox ? ctx.SearchBox() : nullptr) searchBox->StopSearch();
  });
  SetActionUpdateHandler(*stop, [ctx](QAction& a) { a.setEnabled(SearchCmdIsSearching(ctx)); });

  auto* reset = MakeCommandAction(pActions, "ResetSearchAction", SearchCmdText("&Clear"),
                                  SearchCmdText("Delete the current search pattern from the search field."));
  QObject::connect(reset, &QAction::triggered, reset, [ctx] {
    if (const auto searchBox = ctx.SearchBox ? ctx.SearchBox() : nullptr) searchBox->ClearSearch();
  });

  auto* refresh = MakeCommandAction(pActions, "RefreshResultsAction", SearchCmdText("Refre&sh"),
                                    SearchCmdText("Refresh the search results."));
  refresh->setShortcut(QKeySequence(Qt::Key_F5));
  // Same forced start as Start, but with no update handler, so nothing here disables F5 while a
  // search runs.
  QObject::connect(refresh, &QAction::triggered, refresh, [ctx] { SearchCmdStart(ctx, true); });

  // Both reach the search locations' strip: rebuild the roots, or add a location.
  auto* rescan = MakeCommandAction(pActions, "RefreshIndexAction", SearchCmdText("R&escan"),
                                   SearchCmdText("Refresh the internal cache."));
  rescan->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
  QObject::connect(rescan, &QAction::triggered, rescan, [ctx] {
    if (const auto driveList = ctx.DriveList ? ctx.DriveList() : nullptr) driveList->RefreshRoots();
  });
  auto* addDirectory = MakeCommandAction(pActions, "SelectSearchDirectoryAction", SearchCmdText("Add &directory"),
                                         SearchCmdText("Add a drive or folder to the search."));
  QObject::connect(addDirectory, &QAction::triggered, addDirectory, [ctx] {
    if (const auto driveList = ctx.DriveList ? ctx.DriveList() : nullptr) driveList->ShowScanTargetBrowser(nullptr);
  });

  auto* zip = MakeCommandAction(
      pActions, "IncludeZipFilesAction", SearchCmdText("Search in &ZIP files"),
      SearchCmdText("When enabled, Tolvane also searches ZIP files \u2013 depending on the \u201cInclude files and "
                    "folders\u201d setting."),
      true);
  QObject::connect(zip, &QAction::triggered, zip, [ctx] {
    // Inverts the stored option and ignores the action's own check, which may be out of date.
    ctx.Options->SetTraverseContainerFiles(!ctx.Options->GetTraverseContainerFiles());
    SearchCmdStart(ctx, false);
  });
  // Shows the option on the next update, also when it was changed by something other than this
  // action.
  SetActionUpdateHandler(*zip, [ctx](QAction& a) { a.setChecked(ctx.Options->GetTraverseContainerFiles()); });

  auto* content = MakeCommandAction(pActions, "ContentSearchAction", SearchCmdText("&Content Search"),
                                    SearchCmdText("Show or hide a separate input field for searching file content."),
                                    true);
  // The captured pointer can't dangle, as the connection goes away together with the action.
  QObject::connect(content, &QAction::triggered, content,
                   [ctx, content] { SearchCmdToggleContentField(ctx, *content); });
  SetActionUpdateHandler(*content, [ctx](QAction& a) { a.setChecked(ctx.Options->GetShowContentField()); });

  auto* normalized = MakeCommandAction(pActions, "MatchNormalizedTextAction", SearchCmdText("&Ignore umlauts/accents"),
                                       SearchCmdText("Handle umlauts and accents insensitive."), true);
  QObject::connect(normalized, &QAction::triggered, normalized, [ctx] {
    ctx.Options->SetMatchNormalizedText(!ctx.Options->GetMatchNormalizedText());
    SearchCmdStart(ctx, false);
  });
  SetActionUpdateHandler(*normalized, [ctx](QAction& a) { a.setChecked(ctx.Options->GetMatchNormalizedText()); });
}

void CreateSearchCommands(TMainForm& pForm, QObject& pActions) {
  // The temporary context lives for this call only; the handlers go on with their copies.
  CreateSearchCommands(MakeSearchCommandContext(pForm), pActions);
}

}  // namespace qel
