#pragma once
// For tests of the search box and the windows that hold it: a search engine
// that records the requests, stops and discards it is asked for and searches
// nothing, and the options and error reports such a test runs with.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/logging/ErrorDialog.h"
#include "core/threading/QuietEnvironment.h"
#include "model/search/BaseSearch.h"
#include "ntfs/search/MftSearchInterfaces.h"
#include "ntfs/search/MftSearchOptions.h"
#include "platform/RegistryTesting.h"
#include "product/Options.h"
#include "query/QueryTesting.h"
#include "tests/PathsTesting.h"

namespace qel::testing {

// Each request's search filter in its described form, and its filter flags.
class TRecordingSearchEngine : public TBaseSearch, public virtual IMftSearch {
 public:
  void StartSearch(const std::shared_ptr<IMftSearchOptions>& pSearchOptions) override {
    Queries.push_back(DescribeQueryExpression(pSearchOptions->GetFilter(TMftSearchFilterKind::Search)));
    FilterFlags.push_back(pSearchOptions->GetFilterFlags());
    if (OnStart) OnStart();
  }
  // Runs inside each start, as a start that pumps the event loop runs
  // whatever is queued (a close of the window among it).
  std::function<void()> OnStart;
  void Stop() override { ++Stops; }
  void DiscardSearch() override { ++Discards; }

  std::shared_ptr<IHierarchicalRoot> AddImage(const std::string&, bool) override { return nullptr; }
  void RemoveImage(const std::string&, bool) override {}
  void RefreshRoots(const TSearchPaths&) override {}
  [[nodiscard]] std::shared_ptr<IMftSearchOptions> GetSearchOptions() const override { return nullptr; }
  [[nodiscard]] std::shared_ptr<ISearchProgress> GetSearchProgress() const override { return nullptr; }
  [[nodiscard]] TSearchFilterFlags GetUsedRootFilterFlags() override { return {TSearchFilterFlag::LocalDrive}; }
  void SetOnBeforeClearResultList(TNotifyEvent) override {}
  [[nodiscard]] TNotifyEvent GetOnBeforeClearResultList() const override { return {}; }
  void SetOnAfterClearResultList(TNotifyEvent) override {}
  [[nodiscard]] TNotifyEvent GetOnAfterClearResultList() const override { return {}; }
  [[nodiscard]] std::shared_ptr<ICancellationToken> GetSearchCancellationToken() const override { return nullptr; }
  [[nodiscard]] int GetProgress() override { return -1; }
  [[nodiscard]] TSearchRun::TShare JoinSearchRun() override { return {}; }
  [[nodiscard]] std::shared_ptr<ISearchExpressions> GetExpressions() override { return nullptr; }

  std::vector<std::string> Queries;
  std::vector<TSearchFilterFlags> FilterFlags;
  int Stops = 0;
  int Discards = 0;
};

// Options of their own in a temporary folder, which is the configuration
// home too, and the errors the program would show, recorded: a real modal
// dialog would block the test. Typing starts searches: no start button, and
// a search does not wait for an index.
class TSearchBoxTestSetting {
 public:
  TSearchBoxTestSetting() {
    SetErrorDialogHandler([this](const std::exception& error, std::string_view, bool) {
      Errors.push_back(error.what());
    });
    Options = New<tolvane::TGlobalOptions>(
        TGlobalOptionsConfig::Create(Folder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
    Options->SetShowStartButton(false);
    Options->SetWaitForMft(false);
  }
  ~TSearchBoxTestSetting() { SetErrorDialogHandler({}); }
  TSearchBoxTestSetting(const TSearchBoxTestSetting&) = delete;
  TSearchBoxTestSetting& operator=(const TSearchBoxTestSetting&) = delete;

  platform::testing::TScopedRegistryRoot Registry;
  TTemporaryFolder Folder;
  TQuietScopedEnvironment ConfigHome{"XDG_CONFIG_HOME", Folder.Path()};
  std::shared_ptr<tolvane::TGlobalOptions> Options;
  std::vector<std::string> Errors;
};

}  // namespace qel::testing
