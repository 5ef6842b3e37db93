/*
 * Decides whether a string is valid and leaves the verdict and the message in the fields that
 * IsValid and ErrorMessage hand out. The general Validate splits the value if asked, trims each
 * element and passes it to the subclass's ValidateSingleElement, stopping at the first failure.
 * The regular expression validator bypasses that path and checks its value whole.
 */
#include "core/xml/Validators.h"

#include <vector>

#include "core/text/RegExUtils.h"
#include "core/text/StringUtils.h"

namespace qel {

namespace {

// Every part between separators, empty ones included.
std::vector<std::string> SplitAtSeparator(const std::string& pText, const std::string& pSeparator) {
  std::vector<std::string> parts;
  // Without this, find would match the empty separator at the same place forever. No parts makes
  // Validate take the whole value as one element.
  if (pSeparator.empty()) return parts;
  std::size_t start = 0;
  for (std::size_t at = pText.find(pSeparator); at != std::string::npos; at = pText.find(pSeparator, start)) {
    parts.push_back(pText.substr(start, at - start));
    start = at + pSeparator.size();
  }
  parts.push_back(pText.substr(start));
  return parts;
}

}  // namespace

void TStringValueValidatorBase::Validate() {
  fErrorMessage.clear();
  if (fOptions.SanitizeBeforeValidation) Sanitize();
  const std::string& notEmptyMessage =
      fOptions.NotEmptyErrorMessage.empty() ? fOptions.DefaultErrorMessage : fOptions.NotEmptyErrorMessage;

  std::vector<std::string> elements;
  if (fOptions.MultipleValues) {
    const std::string& separator = fOptions.MultipleValuesSeparator;
    // With ";" as separator, ";1;2" is refused here before an element is checked, while the gap in
    // "1;;2" is left to the loop.
    if (fOptions.NotEmpty && !separator.empty() &&
        (fValue.starts_with(separator) || fValue.ends_with(separator))) {
      fIsValid = false;
      fErrorMessage = notEmptyMessage;
      return;
    }
    elements = SplitAtSeparator(fValue, separator);
  }
  if (elements.empty()) elements.push_back(fValue);

  for (const std::string& element : elements) {
    const std::string trimmed = Trim(element);
    // With NotEmpty off a blank element passes unseen by the subclass; with it on,
    // ValidateSingleElement gets the empty text and decides.
    const bool valid = (!fOptions.NotEmpty && trimmed.empty()) || ValidateSingleElement(trimmed);
    fIsValid = valid;
    if (valid) continue;
    fErrorMessage = fOptions.NotEmpty && trimmed.empty() && !fOptions.NotEmptyErrorMessage.empty()
                        ? fOptions.NotEmptyErrorMessage
                        : fOptions.DefaultErrorMessage;
    break;
  }
}

TRegExSyntaxValidator::TRegExSyntaxValidator(const std::string& pRegEx) : TStringValueValidatorBase(TValidatorOptions{}) {
  fValue = pRegEx;
}

void TRegExSyntaxValidator::Validate() { fIsValid = ValidateSingleElement(fValue); }

bool TRegExSyntaxValidator::ValidateSingleElement(const std::string& pElement) {
  fErrorMessage.clear();
  try {
    // A match compiles the pattern; only the compile error matters here.
    (void)IsRegExMatch(pElement, "test");
    return true;
  } catch (const ERegularExpressionError& error) {
    fErrorMessage = error.Message();
    return false;
  }
}

}  // namespace qel
