#pragma once
// What the pieces of the file-operation engine hand each other: the sources
// and options of one work item, where it reports, and the rules every piece
// judges roots and objects by.

#include <functional>
#include <memory>

#include "core/containers/ListInterfaces.h"
#include "model/ProgressControl.h"
#include "model/ResultObjects.h"
#include "product/FileOperationSettings.h"

namespace qel {

class IFileOperationLogFile;

using TObjectList = ISimpleList<std::shared_ptr<IHierarchicalObject>>;

// How a command on items ended: the operation (its type and destination),
// the items whose roots carried it out, the items whose roots failed (or
// offer no operations), and whether the user cancelled. A root that did
// some items and not others (EItemsNotDone) counts only the items it names
// as failed. The engine calls it on a thread of its pool; the operations
// across roots pass it on to the main thread.
using TOnOperationFinishedEvent =
    std::function<void(const TFileOperationOptions& pOptions, const THierarchicalObjects& pAffectedItems,
                       const THierarchicalObjects& pErrors, bool pCancelled)>;

// Where a work item reports: cancellation is read from Progress; the log and
// the two lists may be empty.
struct TFileOperationLogging {
  std::shared_ptr<IQelProgressControl> Progress;
  std::shared_ptr<IFileOperationLogFile> Logfile;
  std::shared_ptr<TObjectList> AffectedElements;
  std::shared_ptr<TObjectList> Errors;

  void Clear() { *this = TFileOperationLogging{}; }
  [[nodiscard]] bool IsCancelled() const { return Progress && Progress->IsCancellationRequested(); }
};

// The sources, options and reporting of one item work item.
struct TOperationWorkItemSettings {
  THierarchicalObjects Sources;
  TFileOperationOptions FileOperationOptions;
  TFileOperationLogging Logging;

  void SetSource(std::shared_ptr<IHierarchicalObject> pObject) { Sources = {std::move(pObject)}; }
  // Empty when there are no sources.
  [[nodiscard]] std::shared_ptr<IHierarchicalObject> GetSource() const {
    return Sources.empty() ? nullptr : Sources.front();
  }
  void Clear() {
    Sources.clear();
    FileOperationOptions = TFileOperationOptions::NoOperation();
    Logging.Clear();
  }
};

// A place the file layer handles: no root at all, or a root whose protocol
// prefix is "file:", "webdav:" or "vdisk:" (any case).
[[nodiscard]] bool IsPlainPlace(const std::shared_ptr<IHierarchicalRoot>& pRoot);
// The object stands for its root itself (a virtual root's root element); no
// operation acts on it.
[[nodiscard]] bool IsPlaceholderRootElement(const IHierarchicalObject& pObject);

}  // namespace qel
