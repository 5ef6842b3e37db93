#pragma once
// Enumerations and small interfaces that many areas of the program share.
// Interfaces whose operations belong to one area are declared with that area.

#include <functional>
#include <string>

#include "core/Core.h"
#include "core/EnumSet.h"
#include "core/EnumTexts.h"

namespace qel {

QEL_ENUM(TMarkState, ms_All, ms_Checked, ms_Selected, ms_UnChecked, ms_UnSelected, ms_UnSpecified);
using TMarkStates = EnumSet<TMarkState>;

QEL_ENUM(TSelection, slAll, slChecked, slUnchecked);
QEL_ENUM(TCreationOption, coNever, coIfNotExists, coAlways);
QEL_ENUM(TDriveType, dtUnknown, dtNoRootDir, dtRemovable, dtFixed, dtRemote, dtCdRom, dtRamDisk);
using TDriveTypes = EnumSet<TDriveType>;
QEL_ENUM(TImageKind, ikNormal, ikSelected, ikState, ikOverlay);
// The kind of change that observers and update queues carry.
QEL_ENUM(TElementOperation, tvoInvalid, tvoAdd, tvoRemove, tvoChanged, tvoFinished);

class Exception;
// Raised by option readers when a value cannot be converted.
using TConvertExceptionEvent =
    std::function<void(TObject* sender, const std::string& propertyName, const Exception& error)>;

class IUpdatable : public virtual IInterface {
 public:
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  [[nodiscard]] virtual bool IsUpdating() const = 0;
};

// BeginUpdate for the lifetime of the object: EndUpdate also when the batch raises.
class TUpdateBatch {
 public:
  explicit TUpdateBatch(IUpdatable& updatable) : fUpdatable(updatable) { fUpdatable.BeginUpdate(); }
  ~TUpdateBatch() { fUpdatable.EndUpdate(); }
  TUpdateBatch(const TUpdateBatch&) = delete;
  TUpdateBatch& operator=(const TUpdateBatch&) = delete;

 private:
  IUpdatable& fUpdatable;
};

// An object that can read its state afresh (a root, a folder its members);
// pForce reads again even what seems current.
class IRefreshable : public virtual IInterface {
 public:
  virtual void Refresh(bool pForce) = 0;
};

class IExecutable : public virtual IInterface {
 public:
  virtual void Execute() = 0;
};

class ICancellationEvent : public virtual IInterface {
 public:
  virtual void SetOnCancel(TNotifyEvent handler) = 0;
  [[nodiscard]] virtual TNotifyEvent GetOnCancel() const = 0;
};

// Marker: an enumerator that is slow to answer.
class IHighLatency : public virtual IInterface {};
// Marker: an object to be used from one thread only.
class ISingleThreaded : public virtual IInterface {};

}  // namespace qel
