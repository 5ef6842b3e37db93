#pragma once
// Result objects for tests: a tree of folders, files and file collections
// under a root, with parents, folder states and column values set by the
// test; a result object without parent or members; and a presenter whose view
// states the test sets and that records what it was asked.
//
//   const auto root = TFakeResultRoot::Create("/data");
//   const auto docs = root->Top()->AddFolder("docs");
//   const auto file = docs->AddFile("a.txt", 1024);

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "columns/Attributes.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/containers/DeletionSafeEnumerator.h"
#include "core/containers/Enumerable.h"
#include "core/threading/Future.h"
#include "core/xml/GenericsHelpers.h"
#include "model/RecursionLevel.h"
#include "model/ResultObjects.h"
#include "model/ViewStateProvider.h"

namespace qel::testing {

// A future whose value is there from the start.
template <class T>
class TFakeReadyFuture : public TInterfacedObject, public virtual IFuture<T> {
 public:
  explicit TFakeReadyFuture(T value) : fValue(std::move(value)) {}

  T GetValue() override { return fValue; }
  TTaskStatus TryGetValue(std::uint32_t, T& value) override {
    value = fValue;
    return TTaskStatus::Completed;
  }
  [[nodiscard]] TTaskStatus GetStatus() override { return TTaskStatus::Completed; }

 private:
  const T fValue;
};

// The values and kind of a result object; the root is held weakly, so that a
// tree does not keep itself alive.
class TFakeResultObjectBase : public TInterfacedObject, public virtual IHierarchicalObject {
 public:
  TFakeResultObjectBase(THierarchicalObjectType type, std::string fullPath, std::weak_ptr<IHierarchicalRoot> root)
      : fType(type), fFullPath(std::move(fullPath)), fRoot(std::move(root)) {}

  // The plain value of a column; unset columns answer 0.
  void SetPlain(TViewType viewType, std::int64_t value) { fPlainValues[TViewTypeHelper::ToMetaData(viewType)] = value; }
  void SetPlain(const TShellColumnId& column, std::int64_t value) { fPlainValues[column] = value; }

  // The text of a column; a column without text shows its plain value.
  void SetText(const TShellColumnId& column, std::string text) { fTexts[column] = std::move(text); }

  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& column) const override {
    if (column == TViewTypeHelper::ToMetaData(TViewType::vt_FullPath)) return fFullPath;
    if (const auto text = fTexts.find(column); text != fTexts.end()) return text->second;
    const auto found = fPlainValues.find(column);
    return found == fPlainValues.end() ? std::string() : std::to_string(found->second);
  }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& column) const override {
    const auto found = fPlainValues.find(column);
    return found == fPlainValues.end() ? 0 : found->second;
  }
  [[nodiscard]] std::string GetFullPath() const override { return fFullPath; }
  [[nodiscard]] bool IsFolder() const override { return fType == THierarchicalObjectType::htFolder; }
  [[nodiscard]] TAttributes GetAttributes() const override { return Attributes; }
  [[nodiscard]] std::string GetProtocolPrefix() const override { return "file:"; }
  [[nodiscard]] THierarchicalObjectType GetObjectType() const override { return fType; }
  [[nodiscard]] std::shared_ptr<IHierarchicalRoot> GetRoot() const override { return fRoot.lock(); }

  TAttributes Attributes;

 private:
  const THierarchicalObjectType fType;
  const std::string fFullPath;
  const std::weak_ptr<IHierarchicalRoot> fRoot;
  std::map<TShellColumnId, std::int64_t> fPlainValues;
  std::map<TShellColumnId, std::string> fTexts;
};

// A result object with neither parent nor members: only what every result
// object has.
class TFakeBareResultObject final : public TFakeResultObjectBase {
 public:
  using TFakeResultObjectBase::TFakeResultObjectBase;
};

// A folder, file or file collection of a tree: it holds its members, its
// parent weakly, and lists its members as items. Its level (vt_DirLevel) is
// its depth below the top unless set.
class TFakeResultObject final : public TFakeResultObjectBase,
                                public virtual IHierarchicalElement,
                                public virtual IHasParent<IHierarchicalObject>,
                                public virtual IEnumerable<std::shared_ptr<IMetaDataFormatter>>,
                                public std::enable_shared_from_this<TFakeResultObject> {
 public:
  TFakeResultObject(THierarchicalObjectType type, std::string fullPath, std::weak_ptr<IHierarchicalRoot> root,
                    const std::shared_ptr<TFakeResultObject>& parent = nullptr)
      : TFakeResultObjectBase(type, std::move(fullPath), std::move(root)), fParent(parent) {
    SetPlain(TViewType::vt_DirLevel,
             parent ? parent->GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel)) + 1 : 0);
  }

  std::shared_ptr<TFakeResultObject> AddFolder(const std::string& name) {
    return Add(THierarchicalObjectType::htFolder, name);
  }
  std::shared_ptr<TFakeResultObject> AddFileCollection(const std::string& name) {
    return Add(THierarchicalObjectType::htFileCollection, name);
  }
  std::shared_ptr<TFakeResultObject> AddFile(const std::string& name, std::int64_t size = 0) {
    auto file = Add(THierarchicalObjectType::htFile, name);
    file->SetPlain(TViewType::vt_Size, size);
    file->SetPlain(TViewType::vt_Allocated, size);
    return file;
  }
  // A member that the test made (an object of another root, a bare object).
  void AddMember(std::shared_ptr<IHierarchicalObject> member) { fMembers.push_back(std::move(member)); }
  [[nodiscard]] const THierarchicalObjects& Members() const noexcept { return fMembers; }

  TFolderStates FolderStates;
  // How often the members were listed.
  int Enumerations = 0;

  [[nodiscard]] TFolderStates GetFolderState() const override { return FolderStates; }
  // The members that the level includes as a walk would (kinds tested).
  [[nodiscard]] std::shared_ptr<THierarchicalObjectEnumeratorFuture> GetEnumeratorFiltered(
      const TRecursionLevel& pIncludedObjects) override {
    ++Enumerations;
    THierarchicalObjects included;
    for (const auto& member : fMembers)
      if (pIncludedObjects.ShouldInclude(member, false)) included.push_back(member);
    std::shared_ptr<THierarchicalObjectEnumerator> enumerator =
        New<TDeletionSafeEnumerator<std::shared_ptr<IHierarchicalObject>>>(std::move(included));
    return New<TFakeReadyFuture<std::shared_ptr<THierarchicalObjectEnumerator>>>(std::move(enumerator));
  }
  // The member named so (the last part of its path) of one of the types; an
  // empty name with htFileCollection alone is the first file collection.
  // pCreate adds a missing one as a folder (as a file collection when that
  // is the only type).
  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetSubFolder(const std::string& pName, bool pCreate,
                                                                  THierarchicalObjectTypes pTypes) override {
    const bool collectionOnly = pTypes == THierarchicalObjectTypes{THierarchicalObjectType::htFileCollection};
    for (const auto& member : fMembers) {
      auto element = std::dynamic_pointer_cast<IHierarchicalElement>(member);
      if (!element || !pTypes.Contains(element->GetObjectType())) continue;
      const std::string path = element->GetFullPath();
      if ((pName.empty() && collectionOnly) || path.substr(path.find_last_of('/') + 1) == pName) return element;
    }
    if (!pCreate) return nullptr;
    return collectionOnly ? AddFileCollection(pName) : AddFolder(pName);
  }
  [[nodiscard]] std::shared_ptr<IHierarchicalObject> GetParent() const override { return fParent.lock(); }
  [[nodiscard]] std::shared_ptr<IEnumerator<std::shared_ptr<IMetaDataFormatter>>> GetEnumerator() override {
    return New<TDeletionSafeEnumerator<std::shared_ptr<IMetaDataFormatter>>>(
        std::vector<std::shared_ptr<IMetaDataFormatter>>(fMembers.begin(), fMembers.end()));
  }

 private:
  std::shared_ptr<TFakeResultObject> Add(THierarchicalObjectType type, const std::string& name) {
    auto member = New<TFakeResultObject>(type, GetFullPath() + "/" + name, GetRootWeak(), shared_from_this());
    fMembers.push_back(member);
    return member;
  }
  [[nodiscard]] std::weak_ptr<IHierarchicalRoot> GetRootWeak() const { return GetRoot(); }

  const std::weak_ptr<TFakeResultObject> fParent;
  THierarchicalObjects fMembers;
};

// The operations of a root that a test fake does not need: no enumerators,
// no path look-up, a plain state. It starts as a new root does, waiting for
// its first scan (rsScanPending, during which its items announce no
// changes); Scan finds nothing and leaves it scanned, as a real scan does.
class TStubResultRoot : public virtual IHierarchicalRoot {
 public:
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetItemEnumerator(
      THierarchicalEnumeratorFlags, const std::shared_ptr<IHierarchicalBase>&) override {
    return nullptr;
  }
  [[nodiscard]] std::shared_ptr<IHierarchicalObject> GetObjectForPath(
      const std::string&, bool, THierarchicalObjectTypes, const std::shared_ptr<IHierarchicalElement>&) override {
    return nullptr;
  }
  [[nodiscard]] std::string GetPath() const override { return {}; }
  [[nodiscard]] TRootStates GetState() const override { return fState; }
  void SetState(const TRootStates pState) override { fState = pState; }
  [[nodiscard]] std::string GetTypeName() const override { return "TStubResultRoot"; }
  void Scan() override { fState = (fState & ~RootStateBit(rsScanPending)) | RootStateBit(rsScanned); }
  void Dispose() override { fState |= RootStateBit(rsDisposed); }

 private:
  TRootStates fState = RootStateBit(rsScanPending) | RootStateBit(rsAccessible);
};

// A root with its top folder. The root holds the tree; the tree holds the
// root weakly.
class TFakeResultRoot final : public TInterfacedObject, public TStubResultRoot {
 public:
  static std::shared_ptr<TFakeResultRoot> Create(const std::string& path) {
    auto root = New<TFakeResultRoot>();
    root->fTop = New<TFakeResultObject>(THierarchicalObjectType::htFolder, path,
                                        std::static_pointer_cast<IHierarchicalRoot>(root));
    root->fTop->FolderStates.Include(TFolderState::fsIsRoot);
    root->fRootElement = root->fTop;
    return root;
  }

  [[nodiscard]] const std::shared_ptr<TFakeResultObject>& Top() const noexcept { return fTop; }
  // Another element to stand for the root folder (one outside the tree).
  void SetRootElement(std::shared_ptr<IHierarchicalElement> element) { fRootElement = std::move(element); }

  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetRootElement() const override { return fRootElement; }
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& column) const override {
    return column == TViewTypeHelper::ToMetaData(TViewType::vt_PathDelimiter) ? "/" : fTop->GetFullPath();
  }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }
  [[nodiscard]] std::string GetPath() const override { return fTop->GetFullPath(); }

 private:
  std::shared_ptr<TFakeResultObject> fTop;
  std::shared_ptr<IHierarchicalElement> fRootElement;
};

// A presenter whose view states the test sets per item; it records each
// question, so that a test sees which item was asked about.
class TFakeViewStatePresenter final : public TInterfacedObject, public virtual IViewStateProvider<IMetaDataFormatter> {
 public:
  struct TQuestion {
    std::shared_ptr<IMetaDataFormatter> Item;
    TViewState State;
  };

  void SetStates(const std::shared_ptr<IMetaDataFormatter>& item, TViewStates states) { fStates[Key(item)] = states; }

  [[nodiscard]] bool GetStateInView(const std::shared_ptr<IMetaDataFormatter>& pItem,
                                    TViewState pState) const override {
    Questions.push_back({pItem, pState});
    const auto found = fStates.find(Key(pItem));
    return found != fStates.end() && found->second.Contains(pState);
  }

  // Whether the presenter was asked about the item.
  [[nodiscard]] bool WasAskedAbout(const std::shared_ptr<IMetaDataFormatter>& item) const {
    for (const auto& question : Questions)
      if (TGenerics::IsSameObject(question.Item, item)) return true;
    return false;
  }

  mutable std::vector<TQuestion> Questions;

 private:
  static const void* Key(const std::shared_ptr<IMetaDataFormatter>& item) {
    return item ? dynamic_cast<const void*>(item.get()) : nullptr;
  }

  std::map<const void*, TViewStates> fStates;
};

}  // namespace qel::testing
