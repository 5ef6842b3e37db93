#pragma once
// Validators of values: set a value, then ask whether it is valid and, when
// it is not, why. The string validator checks one element or, with
// MultipleValues, each element between separators; subclasses say what one
// valid element is.

#include <optional>
#include <string>

#include "core/Core.h"
#include "core/xml/ValueValidator.h"

namespace qel {

struct TValidatorOptions {
  bool NotEmpty = false;
  bool MultipleValues = false;
  std::string DefaultErrorMessage;
  std::string NotEmptyErrorMessage;  // empty: DefaultErrorMessage
  std::string MultipleValuesSeparator = ",";
  bool SanitizeBeforeValidation = false;
};

template <class T>
class TValueValidatorBase : public TInterfacedObject, public virtual IValueValidator<T> {
 public:
  explicit TValueValidatorBase(TValidatorOptions pOptions) : fOptions(std::move(pOptions)) {}

  void SetValue(const T& pValue) override {
    fValue = pValue;
    fIsValid.reset();
  }
  [[nodiscard]] T GetValue() const override { return fValue; }

  [[nodiscard]] bool IsValid() override {
    if (!fIsValid) Validate();
    if (!fIsValid) throw EInvalidOperation("The validator gave no verdict.");
    return *fIsValid;
  }
  [[nodiscard]] std::string ErrorMessage() override {
    if (!fIsValid) Validate();
    return fErrorMessage;
  }

 protected:
  // Leaves the verdict in fIsValid and the reason in fErrorMessage.
  virtual void Validate() = 0;

  T fValue{};
  TValidatorOptions fOptions;
  std::optional<bool> fIsValid;
  std::string fErrorMessage;
};

class TStringValueValidatorBase : public TValueValidatorBase<std::string> {
 public:
  using TValueValidatorBase::TValueValidatorBase;

 protected:
  void Validate() override;
  // Whether one trimmed element is valid; may set fErrorMessage.
  [[nodiscard]] virtual bool ValidateSingleElement(const std::string& pElement) = 0;
  // The clean-up of fValue that runs first with SanitizeBeforeValidation;
  // none by default.
  virtual void Sanitize() {}
};

// Valid: a text that PCRE2 compiles as a regular expression; the error
// message is PCRE2's.
class TRegExSyntaxValidator : public TStringValueValidatorBase {
 public:
  explicit TRegExSyntaxValidator(const std::string& pRegEx);

 protected:
  void Validate() override;
  [[nodiscard]] bool ValidateSingleElement(const std::string& pElement) override;
};

}  // namespace qel
