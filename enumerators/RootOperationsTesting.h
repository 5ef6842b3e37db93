#pragma once
// Fakes for tests of root operations: a storage service that records what it
// was asked, a root that finds objects by path and records the path changes
// it was told, items that record refreshes, disposals and set names, and
// scopes that install the user-interaction slots for one test.
//
//   const auto service = New<TRecordingStorageService>();
//   const auto root = TOperationsTestRoot::Create("https://host/dav", "webdav:", service);
//   const auto file = root->AddItem(THierarchicalObjectType::htFile, "https://host/dav/a.txt");

#include <atomic>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/Interfaces.h"
#include "core/logging/TaskDialog.h"
#include "model/ClipboardAccess.h"
#include "model/CommandMenu.h"
#include "model/KeyboardModifiers.h"
#include "model/PathChangeObserver.h"
#include "model/RemoteStorageService.h"
#include "model/RootOperations.h"
#include "model/ResultObjectsTesting.h"
#include "model/ScanRoots.h"
#include "model/UserDialogs.h"
#include "options/locator/ServiceLocator.h"

namespace qel::testing {

// A storage service that keeps a log of its calls ("copy SRC -> DST",
// "delete PATH noundo", "upload FILE -> FOLDER", "download PATH -> FILE").
class TRecordingStorageService final : public TInterfacedObject, public virtual IRemoteStorageService {
 public:
  std::vector<std::string> Calls;
  TAuthenticationState State = TAuthenticationState::Authenticated;
  // Raised by DownloadFile instead of writing the file.
  std::function<void()> DownloadFailure;

  void DeleteObject(const std::shared_ptr<IHierarchicalObject>& pObject, bool pNoUndo) override {
    Calls.push_back("delete " + pObject->GetFullPath() + (pNoUndo ? " noundo" : ""));
  }
  void UploadFile(const std::string& pLocalFile, const std::shared_ptr<IHierarchicalObject>& pTarget) override {
    Calls.push_back("upload " + pLocalFile + " -> " + pTarget->GetFullPath());
  }
  void DownloadFile(const std::shared_ptr<IHierarchicalObject>& pObject, const std::string& pLocalPath) override {
    Calls.push_back("download " + pObject->GetFullPath() + " -> " + pLocalPath);
    if (DownloadFailure) DownloadFailure();
    std::ofstream(pLocalPath, std::ios::binary) << "content of " << pObject->GetFullPath();
  }
  void CopyFile(const std::string& pSourcePath, const std::string& pTargetPath) override {
    Calls.push_back("copy " + pSourcePath + " -> " + pTargetPath);
  }
  void CreateFolder(const std::string& pParentPath, const std::string& pName, const std::string&) override {
    Calls.push_back("mkdir " + pParentPath + " " + pName);
  }
  void Authenticate(bool) override {}
  [[nodiscard]] TAuthenticationState GetAuthenticationState() const override { return State; }
  void ResetAuthenticationState() override { State = TAuthenticationState::None; }
};

// A result item whose refreshes, disposals and set names are counted.
class TOperationsTestItem final : public TFakeResultObjectBase,
                                  public virtual IViewTypeSetter,
                                  public virtual IDisposable,
                                  public virtual IRefreshable {
 public:
  TOperationsTestItem(THierarchicalObjectType type, std::string fullPath, std::weak_ptr<IHierarchicalRoot> root,
                      std::string extension = {})
      : TFakeResultObjectBase(type, std::move(fullPath), std::move(root)), fExtension(std::move(extension)) {}

  int Refreshes = 0;
  int Disposals = 0;
  std::string SetName;

  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& column) const override {
    if (column == TViewTypeHelper::ToMetaData(TViewType::vt_Extension)) return fExtension;
    return TFakeResultObjectBase::GetFormattedString(column);
  }
  void SetValue(const TShellColumnId& column, const TShellPropertyValue& value) override {
    if (column == TViewTypeHelper::ToMetaData(TViewType::vt_Name)) SetName = value.ToString();
  }
  void Dispose() override { ++Disposals; }
  void Refresh(bool) override { ++Refreshes; }

 private:
  const std::string fExtension;
};

// The same without IDisposable and IRefreshable: an object the root must be
// told about.
class TOperationsPlainItem final : public TFakeResultObjectBase {
 public:
  using TFakeResultObjectBase::TFakeResultObjectBase;
};

// A root at a path with a protocol prefix, whose objects the test adds by
// full path. It hands out a storage service (when given), records the path
// changes it is told of and the look-ups it was asked for.
class TOperationsTestRoot final : public TInterfacedObject,
                                  public TStubResultRoot,
                                  public virtual IRemoteStorageServiceProvider,
                                  public virtual IPathChangeObserver,
                                  public std::enable_shared_from_this<TOperationsTestRoot> {
 public:
  struct TLookup {
    std::string Path;
    bool Create = false;
  };

  TOperationsTestRoot(std::string path, std::string prefix, std::shared_ptr<IRemoteStorageService> service)
      : fPath(std::move(path)), fPrefix(std::move(prefix)), fService(std::move(service)) {}

  static std::shared_ptr<TOperationsTestRoot> Create(std::string path, std::string prefix,
                                                     std::shared_ptr<IRemoteStorageService> service = nullptr) {
    return New<TOperationsTestRoot>(std::move(path), std::move(prefix), std::move(service));
  }

  // An item of this root, found by its full path from now on.
  std::shared_ptr<TOperationsTestItem> AddItem(THierarchicalObjectType type, const std::string& fullPath,
                                               std::string extension = {}) {
    auto item = New<TOperationsTestItem>(type, fullPath, std::weak_ptr<IHierarchicalRoot>(shared_from_this()),
                                         std::move(extension));
    fObjects[fullPath] = item;
    return item;
  }
  // An item the root made only when asked to create it.
  void AddCreatable(THierarchicalObjectType type, const std::string& fullPath) { fCreatable[fullPath] = type; }
  void AddObject(const std::string& fullPath, std::shared_ptr<IHierarchicalObject> object) {
    fObjects[fullPath] = std::move(object);
  }
  [[nodiscard]] std::shared_ptr<IHierarchicalObject> Find(const std::string& fullPath) const {
    const auto found = fObjects.find(fullPath);
    return found == fObjects.end() ? nullptr : found->second;
  }

  std::vector<TLookup> Lookups;
  // "13 /path" per PathChanged.
  std::vector<std::string> PathChanges;

  [[nodiscard]] std::shared_ptr<IHierarchicalObject> GetObjectForPath(
      const std::string& pPath, bool pCreate, THierarchicalObjectTypes pTypes,
      const std::shared_ptr<IHierarchicalElement>&) override {
    Lookups.push_back({pPath, pCreate});
    if (pCreate && !fObjects.contains(pPath))
      if (const auto creatable = fCreatable.find(pPath); creatable != fCreatable.end())
        AddItem(creatable->second, pPath);
    const auto object = Find(pPath);
    return object && pTypes.Contains(object->GetObjectType()) ? object : nullptr;
  }
  [[nodiscard]] std::string GetPath() const override { return fPath; }
  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetRootElement() const override { return nullptr; }
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& column) const override {
    if (column == TViewTypeHelper::ToMetaData(TViewType::vt_ProtocolPrefix)) return fPrefix;
    if (column == TViewTypeHelper::ToMetaData(TViewType::vt_PathDelimiter)) return "/";
    return fPath;
  }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }
  [[nodiscard]] std::shared_ptr<IRemoteStorageService> GetRemoteStorageService() override { return fService; }
  void PathChanged(std::uint8_t pAction, const std::string& pPath, const std::string&) override {
    PathChanges.push_back(std::to_string(pAction) + " " + pPath);
  }

 private:
  const std::string fPath;
  const std::string fPrefix;
  const std::shared_ptr<IRemoteStorageService> fService;
  std::map<std::string, std::shared_ptr<IHierarchicalObject>> fObjects;
  std::map<std::string, THierarchicalObjectType> fCreatable;
};

// Roots found by their exact path.
class TOperationsTestScanRoots final : public TInterfacedObject, public virtual IScanRoots {
 public:
  explicit TOperationsTestScanRoots(std::vector<std::shared_ptr<IHierarchicalRoot>> roots) : fRoots(std::move(roots)) {}

  [[nodiscard]] std::shared_ptr<IEnumerator<std::shared_ptr<IHierarchicalRoot>>> GetEnumerator() override {
    return nullptr;
  }
  void Remove(const std::shared_ptr<IHierarchicalRoot>&) override {}
  std::shared_ptr<IHierarchicalRoot> CreateRootIfNotExists(const std::string&, bool) override { return nullptr; }
  [[nodiscard]] std::shared_ptr<IHierarchicalRoot> GetRootForPath(const std::string& pPath) override {
    for (const auto& root : fRoots)
      if (root->GetPath() == pPath) return root;
    return nullptr;
  }
  [[nodiscard]] int GetCount() const override { return static_cast<int>(fRoots.size()); }
  [[nodiscard]] std::shared_ptr<IHierarchicalRoot> First() const override {
    return fRoots.empty() ? nullptr : fRoots.front();
  }

 private:
  const std::vector<std::shared_ptr<IHierarchicalRoot>> fRoots;
};

// The roots the global container hands out as IScanRoots while the object
// lives; none before and after.
class TScopedOperationsScanRoots {
 public:
  explicit TScopedOperationsScanRoots(std::vector<std::shared_ptr<IHierarchicalRoot>> roots) {
    static const bool registered = [] {
      TQelGlobalContainer::RegisterType<IScanRoots, TOperationsTestScanRoots>().DelegateTo(
          []() -> std::shared_ptr<IScanRoots> { return Current(); });
      TQelGlobalContainer::Build();
      return true;
    }();
    (void)registered;
    Current() = New<TOperationsTestScanRoots>(std::move(roots));
  }
  // A real collection handed out instead.
  explicit TScopedOperationsScanRoots(std::shared_ptr<IScanRoots> collection)
      : TScopedOperationsScanRoots(std::vector<std::shared_ptr<IHierarchicalRoot>>{}) {
    Current() = std::move(collection);
  }
  ~TScopedOperationsScanRoots() { Current().reset(); }
  TScopedOperationsScanRoots(const TScopedOperationsScanRoots&) = delete;
  TScopedOperationsScanRoots& operator=(const TScopedOperationsScanRoots&) = delete;

 private:
  static std::shared_ptr<IScanRoots>& Current() {
    static std::shared_ptr<IScanRoots> current;
    return current;
  }
};

// Stands in for the user while the object lives: a fresh clipboard, a menu
// that records what it showed and picks the item captioned ChooseCaption, an
// input dialog that answers InputAnswer, a task dialog that answers
// DialogAnswer and the modifier keys HeldKeys held. The defaults come back at
// the end.
class TScopedUserStandIn {
 public:
  TScopedUserStandIn() : Clipboard(New<TInProcessClipboard>()) {
    SetClipboardAccess(Clipboard);
    SetCommandMenuHandler([this](const TCommandMenu& pMenu, TPoint) {
      ShownMenus.push_back(pMenu);
      return Pick(pMenu);
    });
    SetInputQueryHandler([this](const std::string&, const std::string& pPrompt, const std::string& pValue) {
      Inputs.push_back(pPrompt + " [" + pValue + "]");
      return InputAnswer;
    });
    SetTaskDialogHandler([this](const TTaskDialogProperties& pProperties) {
      Dialogs.push_back(pProperties.MessageText);
      return DialogAnswer;
    });
    SetKeyboardModifiersQuery([this] { return HeldKeys.load(); });
  }
  ~TScopedUserStandIn() {
    SetClipboardAccess(nullptr);
    SetCommandMenuHandler(nullptr);
    SetInputQueryHandler(nullptr);
    SetTaskDialogHandler(nullptr);
    SetKeyboardModifiersQuery(nullptr);
  }
  TScopedUserStandIn(const TScopedUserStandIn&) = delete;
  TScopedUserStandIn& operator=(const TScopedUserStandIn&) = delete;

  // The captions of one menu level, separators as "-".
  [[nodiscard]] static std::vector<std::string> Captions(const TCommandMenu& pLevel) {
    std::vector<std::string> captions;
    for (const auto& item : pLevel) captions.push_back(item.IsSeparator ? "-" : item.Caption);
    return captions;
  }

  const std::shared_ptr<TInProcessClipboard> Clipboard;
  // Empty: the menu closes without a choice.
  std::string ChooseCaption;
  std::vector<TCommandMenu> ShownMenus;
  std::optional<std::string> InputAnswer;
  // "prompt [start value]" per input.
  std::vector<std::string> Inputs;
  int DialogAnswer = kTaskDialogClosed;
  std::vector<std::string> Dialogs;
  // Read from the threads commands run on.
  std::atomic<std::uint32_t> HeldKeys = 0;

 private:
  [[nodiscard]] const TCommandMenuItem* Pick(const TCommandMenu& pLevel) const {
    if (ChooseCaption.empty()) return nullptr;
    for (const auto& item : pLevel) {
      if (!item.IsSeparator && item.Caption == ChooseCaption) return &item;
      if (const auto* inner = Pick(item.Items)) return inner;
    }
    return nullptr;
  }
};

// Registers the operations class as IRootOperations for the root kind's
// prefix ("opsprobe:"), once per class, and builds the container.
template <class TOperations>
void RegisterProbeOperationsOnce(const char* pPrefix) {
  static const bool registered = [pPrefix] {
    TQelGlobalContainer::RegisterType<IRootOperations, TOperations, std::shared_ptr<IHierarchicalRoot>>(pPrefix);
    TQelGlobalContainer::Build();
    return true;
  }();
  (void)registered;
}

// What a recording probe notes of a command on items: "COPY /a/1 /a/2 -> /dest".
[[nodiscard]] inline std::string DescribeCommandOnItems(const THierarchicalObjects& pItems,
                                                        const TShellCommand& pCommand) {
  std::string run = pCommand.ToCommand();
  for (const auto& item : pItems) run += " " + item->GetFullPath();
  if (!pCommand.Destination.empty()) run += " -> " + pCommand.Destination;
  return run;
}

}  // namespace qel::testing
