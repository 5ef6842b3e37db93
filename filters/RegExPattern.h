#pragma once
// Patterns whose text is a regular expression (PCRE2), searched anywhere in
// the tested string; "^" and "$" are the user's to write.
//
// The expression is compiled on first use after a change and then shared:
// matching takes no lock, each thread matching with data of its own.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/xml/Component.h"
#include "filters/CustomPattern.h"

namespace qel {

struct TRegExPatternCode;

class TRegExPattern : public TCustomPattern, public virtual IValidate {
  QEL_PERSISTENT_CLASS(TRegExPattern, TCustomPattern)

 public:
  static void DeclareProperties(TPropertyTable<TRegExPattern>& table);

  TRegExPattern() = default;
  TRegExPattern(const std::string& pPattern, TPatternType pPatternType, bool pIgnoreCase = true);
  TRegExPattern(const std::string& pPattern, const TShellColumnId& pPatternTarget, TPatternType pPatternType);
  ~TRegExPattern() override;

  [[nodiscard]] TPatternClass PatternClass() const override { return TPatternClass::pcRegEx; }
  [[nodiscard]] bool MatchesString(std::string_view pString) const override;
  // Inactive, or the text is ".*" or ".*?" (of either type).
  [[nodiscard]] bool MatchesAll() const override;
  // "/text/", then "i" unless case-sensitive.
  [[nodiscard]] std::string ToString() const override;
  // Also takes the case sensitivity of a regular-expression source.
  void Assign(const IPattern& pSource) override;

  // ptaFullPath for a text holding an escaped backslash ("\\"), else ptaObjectName.
  [[nodiscard]] static TShellColumnId GuessTarget(std::string_view pPattern);

  [[nodiscard]] bool GetCaseSensitive() const noexcept { return fCaseSensitive; }
  // Takes effect at the next compilation (the compiled expression is dropped).
  void SetCaseSensitive(bool value);

  // --- IValidate: compiles on first use ---
  [[nodiscard]] bool IsValid() override { return EnsureCompiled(); }
  [[nodiscard]] std::string ErrorMessage() override;

 protected:
  void UpdateMembers() override { DropCompiled(); }

 private:
  enum TValidity : std::uint8_t { vUnknown, vValid, vInvalid };

  [[nodiscard]] bool EnsureCompiled() const;
  void DropCompiled();

  bool fCaseSensitive = false;
  mutable std::mutex fLock;  // compiling only
  mutable std::atomic<TValidity> fIsValid{vUnknown};
  // Written under fLock before fIsValid is published; read after it.
  mutable std::shared_ptr<const TRegExPatternCode> fRegEx;
  mutable std::string fLastValidationErrorMessage;
};

}  // namespace qel
