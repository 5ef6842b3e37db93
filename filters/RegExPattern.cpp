/*
 * Compiles a regular expression on demand and searches strings with it. MatchesString and IsValid
 * both go through EnsureCompiled, which under fLock leaves either fRegEx or an error text behind
 * and then publishes the verdict in fIsValid. DropCompiled sets that verdict back to vUnknown, so
 * a changed text or case setting reaches PCRE2 at the next use.
 */
#include "filters/RegExPattern.h"

#include "core/text/Pcre2Support.h"

namespace qel {

struct TRegExPatternCode {
  TPcre2Code Code;
};

namespace {

// Match data of this thread: one pair is enough to learn whether there is a
// match, and the data is not tied to one expression.
pcre2_match_data* RegExPatternThreadMatchData() {
  thread_local const TPcre2MatchData data(
      pcre2_match_data_create(1, nullptr));
  if (!data) throw std::bad_alloc();
  return data.get();
}

// PCRE2's result: above -1 a match (0: more pairs than the data holds), -1
// none, below -1 an error.
int RunRegExPattern(const TRegExPatternCode& compiled, std::string_view text) {
  return pcre2_match(compiled.Code.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                     RegExPatternThreadMatchData(), nullptr);
}

}  // namespace

void TRegExPattern::DeclareProperties(TPropertyTable<TRegExPattern>& table) {
  table.Add("CaseSensitive", &TRegExPattern::GetCaseSensitive, &TRegExPattern::SetCaseSensitive);
}

TRegExPattern::TRegExPattern(const std::string& pPattern, TPatternType pPatternType, bool pIgnoreCase)
    : TRegExPattern(pPattern, GuessTarget(pPattern), pPatternType) {
  // The delegated constructor leaves fCaseSensitive at false, so a pattern built with an explicit
  // target ignores case until SetCaseSensitive is called.
  fCaseSensitive = !pIgnoreCase;
}

TRegExPattern::TRegExPattern(const std::string& pPattern, const TShellColumnId& pPatternTarget,
                             TPatternType pPatternType) {
  Initialize(pPattern, pPatternTarget, pPatternType);
}

TRegExPattern::~TRegExPattern() = default;

TShellColumnId TRegExPattern::GuessTarget(std::string_view pPattern) {
  // The literal is two backslash characters: "C:\\\\temp" in C++ source, a regex for one real
  // backslash, targets the full path, while "\\.txt$" holds a single one and targets the name.
  const bool escapedBackslash = pPattern.find("\\\\") != std::string_view::npos;
  return TPatternTargetHelper::ToMetaData(escapedBackslash ? TPatternTarget::ptaFullPath
                                                           : TPatternTarget::ptaObjectName);
}

void TRegExPattern::SetCaseSensitive(bool value) {
  fCaseSensitive = value;
  DropCompiled();
}

void TRegExPattern::Assign(const IPattern& pSource) {
  TCustomPattern::Assign(pSource);
  if (const auto* source = dynamic_cast<const TRegExPattern*>(&pSource)) SetCaseSensitive(source->fCaseSensitive);
}

void TRegExPattern::DropCompiled() {
  const std::lock_guard guard(fLock);
  fRegEx.reset();
  fLastValidationErrorMessage.clear();
  fIsValid.store(vUnknown, std::memory_order_release);
}

// Does not compile: the text is empty until EnsureCompiled has failed on the current expression.
std::string TRegExPattern::ErrorMessage() {
  const std::lock_guard guard(fLock);
  return fLastValidationErrorMessage;
}

bool TRegExPattern::EnsureCompiled() const {
  // Acquire pairs with the release store below: a thread that sees vValid here also sees the
  // finished fRegEx, which MatchesString reads without the lock.
  const TValidity known = fIsValid.load(std::memory_order_acquire);
  if (known != vUnknown) return known == vValid;
  const std::lock_guard guard(fLock);
  // Another thread may have compiled while this one waited for the lock.
  if (fIsValid.load(std::memory_order_relaxed) == vUnknown) {
    fLastValidationErrorMessage.clear();
    const std::string& text = GetPattern();
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // Without PCRE2_MATCH_INVALID_UTF, a tested string with malformed UTF-8 would give an error
    // instead of being searched around the bad bytes.
    const std::uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | (fCaseSensitive ? 0u : PCRE2_CASELESS);
    auto compiled = std::make_shared<TRegExPatternCode>();
    compiled->Code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), options, &errorCode,
                                       &errorOffset, nullptr));
    TValidity validity = vValid;
    if (!compiled->Code) {
      fLastValidationErrorMessage = Pcre2ErrorText(errorCode) + " at offset " + std::to_string(errorOffset);
      validity = vInvalid;
    } else {
      // JIT where the platform allows it; the interpreter otherwise.
      (void)pcre2_jit_compile(compiled->Code.get(), PCRE2_JIT_COMPLETE);
      // A trial match finds errors that show only when matching. The outcome itself is irrelevant:
      // "report" gives -1 on "test" and is still valid; only results below -1 reject the
      // expression.
      const int tried = RunRegExPattern(*compiled, "test");
      if (tried < PCRE2_ERROR_NOMATCH) {
        fLastValidationErrorMessage = Pcre2ErrorText(tried);
        validity = vInvalid;
      } else {
        fRegEx = std::move(compiled);
      }
    }
    fIsValid.store(validity, std::memory_order_release);
  }
  return fIsValid.load(std::memory_order_relaxed) == vValid;
}

bool TRegExPattern::MatchesString(std::string_view pString) const {
  if (!EnsureCompiled()) return false;
  // A match error (a limit reached) counts as no match.
  return RunRegExPattern(*fRegEx, pString) >= 0;
}

// Recognised by text alone: an equivalent such as "^.*$" returns false here and is matched
// normally.
bool TRegExPattern::MatchesAll() const {
  return TCustomPattern::MatchesAll() || GetPattern() == ".*" || GetPattern() == ".*?";
}

std::string TRegExPattern::ToString() const { return "/" + GetPattern() + "/" + (fCaseSensitive ? "" : "i"); }

QEL_REGISTER_PERSISTENT_CLASS(TRegExPattern);

}  // namespace qel
