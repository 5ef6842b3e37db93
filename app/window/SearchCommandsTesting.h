/*
 * Lets a test trigger commands and read back what they did. A command's handler calls the context,
 * whose callbacks write to the public fields of the test setting or reach the recording search
 * box. A test sets the inputs (State, the two texts, HasSearchBox), creates a command set from
 * Context and Owner, triggers actions by name and then compares Calls, Starts and
 * FocusedContentField. The callbacks hold the setting's address, so it must stay in place while
 * they are used.
 */
#pragma once
// For tests of the command sets: a search box that records what the commands
// ask of it, and a context over it and test options whose window parts are
// recorded instead of shown.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QtCore/QObject>
#include <QtGui/QAction>

#include "app/window/SearchCommands.h"
#include "core/Core.h"
#include "ui/searchbox/SearchBoxPresenter.h"
#include "ui/searchbox/SearchBoxTesting.h"

namespace qel::testing {

// Calls keeps the order of the requests and grows until the test clears it. The arguments of
// SearchForTerms and StartSearch are dropped. A start through the context's StartSearch isn't
// listed here but in the setting's Starts.
class TRecordingSearchBox final : public TInterfacedObject, public virtual ISearchBoxPresenter {
 public:
  void OpenMoveDialog() override { Calls.emplace_back("OpenMoveDialog"); }
  void OpenFileGroupsDialog(QObject* pSender) override { Record("OpenFileGroupsDialog", pSender); }
  void OpenContentFilterDialog(QObject* pSender) override { Record("OpenContentFilterDialog", pSender); }
  void OpenExcludePatternDialog(QObject* pSender) override { Record("OpenExcludePatternDialog", pSender); }
  void ToggleQueryComposer(QObject* pSender) override { Record("ToggleQueryComposer", pSender); }
  void ShowDateAccessedFilter(QObject* pSender) override { Record("ShowDateAccessedFilter", pSender); }
  void ShowDateCreatedFilter(QObject* pSender) override { Record("ShowDateCreatedFilter", pSender); }
  void ShowDateModifiedFilter(QObject* pSender) override { Record("ShowDateModifiedFilter", pSender); }
  void SearchForTerms(const std::vector<std::string>&) override { Calls.emplace_back("SearchForTerms"); }
  void StartSearch(int, bool) override { Calls.emplace_back("StartSearch"); }
  void HistorySettingChanged() override { Calls.emplace_back("HistorySettingChanged"); }
  void UpdateColumnGalleries() override { Calls.emplace_back("UpdateColumnGalleries"); }
  void ClearSearch() override { Calls.emplace_back("ClearSearch"); }
  void StopSearch() override { Calls.emplace_back("StopSearch"); }
  void MainWindowMoved() override { Calls.emplace_back("MainWindowMoved"); }
  void ClosePopups() override { Calls.emplace_back("ClosePopups"); }
  void SizeFilterChanged() override { Calls.emplace_back("SizeFilterChanged"); }

  // "Call" or "Call:sender's object name".
  std::vector<std::string> Calls;

 private:
  // A sender named "X" gives "ToggleQueryComposer:X". A null sender and one without a name both
  // leave just the colon at the end.
  void Record(const char* pCall, QObject* pSender) {
    Calls.push_back(std::string(pCall) + ":" + (pSender ? pSender->objectName().toStdString() : std::string()));
  }
};

// The command sets over a recording search box, test options and a window
// whose starts, focus and content field are recorded.
class TCommandTestSetting {
 public:
  TCommandTestSetting() {
    // The commands and the test share one options object, so a change made by either is seen by
    // the other.
    Context.Options = Setting.Options;
    Context.SearchBox = [this]() -> std::shared_ptr<ISearchBoxPresenter> {
      // Read at each call, so a test can take the search box away after the commands were created.
      return HasSearchBox ? SearchBox : nullptr;
    };
    // There is never a drive list here, so the commands that need one do nothing.
    Context.DriveList = [] { return std::shared_ptr<IDriveListPresenter>(); };
    Context.SearchState = [this] { return State; };
    Context.StartSearch = [this](bool pForce) { Starts.push_back(pForce); };
    // The flag follows the option only when a command makes this call; writing the option alone
    // leaves it unchanged.
    Context.ShowContentField = [this] { ContentFieldShown = Setting.Options->GetShowContentField(); };
    Context.SearchText = [this] { return SearchText; };
    Context.ContentText = [this] { return ContentText; };
    Context.FocusField = [this](bool pContentField) { FocusedContentField.push_back(pContentField); };
    Context.ContentFieldVisible = [this] { return ContentFieldShown; };
  }

  // Throws on an unknown name, so a misspelt one fails the test with that name in the message
  // instead of dereferencing null.
  [[nodiscard]] QAction& Action(const char* pName) {
    auto* action = Owner.findChild<QAction*>(QString::fromLatin1(pName));
    if (action == nullptr) throw std::runtime_error(std::string("no action ") + pName);
    return *action;
  }

  TSearchBoxTestSetting Setting;
  std::shared_ptr<TRecordingSearchBox> SearchBox = New<TRecordingSearchBox>();
  bool HasSearchBox = true;
  TSearchState State = TSearchState::ssFinished;
  // The force flag of each start.
  std::vector<bool> Starts;
  bool ContentFieldShown = false;
  std::string SearchText;
  std::string ContentText;
  // One entry for each focus request: true for the content field, false for the search box.
  std::vector<bool> FocusedContentField;
  TSearchCommandContext Context;
  // Declared last and so destroyed first: the actions and their handlers go before the fields that
  // the callbacks point to.
  QObject Owner;
};

}  // namespace qel::testing
