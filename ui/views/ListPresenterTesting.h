#pragma once
// Root operations for the list presenters' tests: roots of the type
// "listprobe:" (testing::TOperationsTestRoot) allow every command and record
// what they run ("delete /l/a.txt /l/b.txt").

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "enumerators/RootOperations.h"
#include "model/ResultObjects.h"
#include "model/ShellCommand.h"
#include "options/locator/ServiceLocator.h"

namespace qel::testing {

inline constexpr const char* kListProbeRootType = "listprobe:";

class TListRecordingRootOperations final : public TBaseRootOperations {
 public:
  explicit TListRecordingRootOperations(std::shared_ptr<IHierarchicalRoot> pRoot)
      : TBaseRootOperations(std::move(pRoot)) {}

  static std::vector<std::string>& Runs() {
    static std::vector<std::string> runs;
    return runs;
  }
  // The engine runs commands on its workers: records go in under a lock.
  static std::mutex& RunsLock() {
    static std::mutex lock;
    return lock;
  }
  static std::vector<std::string> RunsSnapshot() {
    const std::scoped_lock lock(RunsLock());
    return Runs();
  }
  // Registers the operations for the type once per test program.
  static void Register() {
    static const bool registered = [] {
      TQelGlobalContainer::RegisterType<IRootOperations, TListRecordingRootOperations,
                                        std::shared_ptr<IHierarchicalRoot>>(kListProbeRootType);
      TQelGlobalContainer::Build();
      return true;
    }();
    (void)registered;
  }

  void ExecuteCommandOnItems(const THierarchicalObjects& pItems, const TShellCommand& pCommand) override {
    std::string run = pCommand.ToCommand();
    for (const auto& item : pItems) run += " " + item->GetFullPath();
    const std::scoped_lock lock(RunsLock());
    Runs().push_back(run);
  }
  void ExecuteCommand(const std::shared_ptr<IHierarchicalObject>& pItem, const TShellCommand& pCommand) override {
    const std::scoped_lock lock(RunsLock());
    Runs().push_back(pCommand.ToCommand() + " " + pItem->GetFullPath());
  }

 protected:
  bool SupportsCommandCore(const TShellCommand&, const std::shared_ptr<IHierarchicalObject>&) override { return true; }
};

}  // namespace qel::testing
