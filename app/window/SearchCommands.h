#pragma once
// The main window's commands that start, stop and clear searches, add search
// locations and switch content search, ZIP files and accent-insensitive
// matching. The handlers keep no state: they read and write the options and
// call the presenters that the context finds; a presenter that is missing
// makes its command do nothing. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include <QtCore/QString>

#include "model/ResultModelTypes.h"
#include "product/Options.h"

class QAction;
class QObject;

namespace qel {

class ISearchBoxPresenter;
class IDriveListPresenter;
class TMainForm;

// What the search and filter commands reach of the window. The window fills
// it from its own parts; tests fill it with fakes.
struct TSearchCommandContext {
  std::shared_ptr<tolvane::TGlobalOptions> Options;
  std::function<std::shared_ptr<ISearchBoxPresenter>()> SearchBox;
  std::function<std::shared_ptr<IDriveListPresenter>()> DriveList;
  // The search engine's state; Start and Stop follow it.
  std::function<TSearchState()> SearchState;
  // The window's delayed start (1 ms); a forced start passes the start-button gate.
  std::function<void(bool pForce)> StartSearch;
  // Shows or hides the content field by the option ShowContentField.
  std::function<void()> ShowContentField;
  std::function<std::string()> SearchText;
  std::function<std::string()> ContentText;
  // Gives the focus to the content field (true) or the search box (false).
  std::function<void(bool pContentField)> FocusField;
  // Whether the content field is shown now.
  std::function<bool()> ContentFieldVisible;
};

// The context over the window's presenters, options, engine and fields.
[[nodiscard]] TSearchCommandContext MakeSearchCommandContext(TMainForm& pForm);

// A command action below pOwner, named pName (the command's name in the
// command area), with caption and hint.
QAction* MakeCommandAction(QObject& pOwner, const char* pName, const QString& pCaption, const QString& pHint = {},
                           bool pCheckable = false);

// StartSearchAction, StopSearchAction, ResetSearchAction, RefreshResultsAction,
// RefreshIndexAction, SelectSearchDirectoryAction, IncludeZipFilesAction,
// ContentSearchAction and MatchNormalizedTextAction, below pActions.
void CreateSearchCommands(const TSearchCommandContext& pContext, QObject& pActions);
void CreateSearchCommands(TMainForm& pForm, QObject& pActions);

}  // namespace qel
