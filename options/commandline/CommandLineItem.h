#pragma once
// One registered switch and, while a moment is evaluated, the occurrence of it
// being evaluated: its position, its value and the child switches after it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "options/commandline/CommandLineTypes.h"

namespace qel {

class ICommandLineItem;
using TCommandLineItems = std::vector<std::shared_ptr<ICommandLineItem>>;
// The action of a registered switch.
using TParameterCommand = std::function<void(const std::shared_ptr<ICommandLineItem>& item)>;
// True when the switch's value is acceptable.
using TValidateEvent = std::function<bool(const std::shared_ptr<ICommandLineItem>& item)>;

class ICommandLineItem : public virtual IInterface {
 public:
  [[nodiscard]] virtual TTimeMoments TimeMoments() const = 0;
  [[nodiscard]] virtual const std::string& Parameter() const = 0;
  [[nodiscard]] virtual const std::string& Value() const = 0;
  // The index of the current occurrence in the parameter list; -1 outside evaluation.
  [[nodiscard]] virtual int Position() const = 0;
  [[nodiscard]] virtual TValueExpected HasValue() const = 0;
  // A parent may stand alone and collects the child switches that follow it.
  [[nodiscard]] virtual bool IsParent() const = 0;
  [[nodiscard]] virtual const TCommandLineItems& Children() const = 0;
  [[nodiscard]] virtual const TParameterCommand& Command() const = 0;
  // An action that did not use an optional value sets this to false, and the
  // value is then handled as a parameter of its own.
  [[nodiscard]] virtual bool WasOptionalValueUsed() const = 0;
  [[nodiscard]] virtual const TValidateEvent& Validate() const = 0;
  // A low-priority registration yields to a normal one of the same name.
  [[nodiscard]] virtual bool IsLowPriority() const = 0;

  virtual void SetTimeMoments(TTimeMoments value) = 0;
  virtual void SetParameter(std::string value) = 0;
  virtual void SetValue(std::string value) = 0;
  virtual void SetPosition(int value) = 0;
  virtual void SetHasValue(TValueExpected value) = 0;
  virtual void SetIsParent(bool value) = 0;
  virtual void SetChildren(TCommandLineItems value) = 0;
  virtual void SetCommand(TParameterCommand value) = 0;
  virtual void SetWasOptionalValueUsed(bool value) = 0;
  virtual void SetValidate(TValidateEvent value) = 0;
  virtual void SetIsLowPriority(bool value) = 0;
};

class TCommandLineItem final : public TInterfacedObject, public virtual ICommandLineItem {
 public:
  // Raises EInvalidArgumentValue for an empty moment set: a switch that should
  // never run is an ignorable parameter.
  TCommandLineItem(TTimeMoments pTimeMoments, std::string pParameter, TValueExpected pHasValue, bool pIsParent,
                   TParameterCommand pCommand, TValidateEvent pValidate, bool pIsLowPriority);

  [[nodiscard]] TTimeMoments TimeMoments() const override { return fTimeMoments; }
  [[nodiscard]] const std::string& Parameter() const override { return fParameter; }
  [[nodiscard]] const std::string& Value() const override { return fValue; }
  [[nodiscard]] int Position() const override { return fPosition; }
  [[nodiscard]] TValueExpected HasValue() const override { return fHasValue; }
  [[nodiscard]] bool IsParent() const override { return fIsParent; }
  [[nodiscard]] const TCommandLineItems& Children() const override { return fChildren; }
  [[nodiscard]] const TParameterCommand& Command() const override { return fCommand; }
  [[nodiscard]] bool WasOptionalValueUsed() const override { return fWasOptionalValueUsed; }
  [[nodiscard]] const TValidateEvent& Validate() const override { return fValidate; }
  [[nodiscard]] bool IsLowPriority() const override { return fIsLowPriority; }

  void SetTimeMoments(TTimeMoments value) override { fTimeMoments = value; }
  void SetParameter(std::string value) override { fParameter = std::move(value); }
  void SetValue(std::string value) override { fValue = std::move(value); }
  void SetPosition(int value) override { fPosition = value; }
  void SetHasValue(TValueExpected value) override { fHasValue = value; }
  void SetIsParent(bool value) override { fIsParent = value; }
  void SetChildren(TCommandLineItems value) override { fChildren = std::move(value); }
  void SetCommand(TParameterCommand value) override { fCommand = std::move(value); }
  void SetWasOptionalValueUsed(bool value) override { fWasOptionalValueUsed = value; }
  void SetValidate(TValidateEvent value) override { fValidate = std::move(value); }
  void SetIsLowPriority(bool value) override { fIsLowPriority = value; }

 private:
  TTimeMoments fTimeMoments;
  std::string fParameter;
  std::string fValue;
  int fPosition = -1;
  TValueExpected fHasValue;
  bool fIsParent;
  TCommandLineItems fChildren;
  TParameterCommand fCommand;
  bool fWasOptionalValueUsed = true;
  TValidateEvent fValidate;
  bool fIsLowPriority;
};

}  // namespace qel
