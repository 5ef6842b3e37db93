#pragma once
// A result item as a rename run on the pool sees it. The run renames on
// disk and then sets the item's new name; the result lists read that name
// on the GUI thread while they paint, so the item itself takes it there
// (queued, in order, before the run's own answer arrives). For the run the
// new name holds at once.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "columns/MetaDataHelper.h"
#include "model/ResultObjects.h"

namespace qel {

class TMainThreadNamedItem final : public TInterfacedObject,
                                   public virtual IHierarchicalObject,
                                   public virtual IViewTypeSetter,
                                   public virtual IInterfaceDecorator {
 public:
  // Made on the GUI thread, where the item's path is read.
  explicit TMainThreadNamedItem(std::shared_ptr<IHierarchicalObject> pItem);

  [[nodiscard]] const std::shared_ptr<IHierarchicalObject>& Item() const noexcept { return fItem; }

  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& pColumn) const override;
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& pColumn) const override;
  [[nodiscard]] std::string GetObjectName() const override;
  [[nodiscard]] std::string GetFullPath() const override;
  [[nodiscard]] TAttributes GetAttributes() const override { return fItem->GetAttributes(); }
  [[nodiscard]] bool IsFolder() const override { return fIsFolder; }
  [[nodiscard]] std::string GetProtocolPrefix() const override { return fItem->GetProtocolPrefix(); }
  [[nodiscard]] THierarchicalObjectType GetObjectType() const override { return fObjectType; }
  [[nodiscard]] std::shared_ptr<IHierarchicalRoot> GetRoot() const override { return fItem->GetRoot(); }
  // The name for the run now, for the item on the GUI thread.
  void SetValue(const TShellColumnId& pColumn, const TShellPropertyValue& pValue) override;
  [[nodiscard]] std::shared_ptr<IInterface> GetDecoratedInterface() const override { return fItem; }

 private:
  const std::shared_ptr<IHierarchicalObject> fItem;
  const std::string fFolder;
  const std::string fFullPath;
  const bool fIsFolder;
  const THierarchicalObjectType fObjectType;
  mutable std::mutex fLock;
  std::string fName;
  bool fRenamed = false;
};

}  // namespace qel
