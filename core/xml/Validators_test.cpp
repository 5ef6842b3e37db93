/*
 * Pins the validators' verdicts, their messages and the moment at which a verdict is worked out.
 * Splitting and trimming are tested through a small digits-only subclass that counts its calls,
 * which tells a remembered verdict from a new check. For regular expressions the expected verdicts
 * are not written down but asked of PCRE2's own test program, run once for each pattern; where it
 * is not installed, that test is skipped.
 */
#include "core/xml/Validators.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/Process.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

// Accepts the elements that are made of digits only.
class TDigitsValidator final : public TStringValueValidatorBase {
 public:
  using TStringValueValidatorBase::TStringValueValidatorBase;
  int fChecked = 0;

 protected:
  bool ValidateSingleElement(const std::string& pElement) override {
    ++fChecked;
    // The test for empty is needed because find_first_not_of finds nothing in an empty text, which
    // would then pass as digits. The row "1;;2" with NotEmpty relies on this refusal.
    return !pElement.empty() && pElement.find_first_not_of("0123456789") == std::string::npos;
  }
};

TEST(Validators, ElementsBetweenSeparators) {
  TValidatorOptions multiple{.NotEmpty = true,
                             .MultipleValues = true,
                             .DefaultErrorMessage = "not a number",
                             .NotEmptyErrorMessage = "empty",
                             .MultipleValuesSeparator = ";"};
  // The next two sets each differ from the first in one option, so a different outcome for the
  // same value comes from that option: "1;;2" fails with the first set and passes with this one.
  TValidatorOptions lax = multiple;
  lax.NotEmpty = false;
  TValidatorOptions noNotEmptyMessage = multiple;
  noNotEmptyMessage.NotEmptyErrorMessage.clear();
  TValidatorOptions single{.NotEmpty = true, .DefaultErrorMessage = "not a number", .NotEmptyErrorMessage = "empty"};

  // The message tells which rule refused the value. ";1" gets the default message when no message
  // for empty values is set, and "1;2" without MultipleValues is one element that is not a number.
  const struct {
    const TValidatorOptions& Options;
    const char* Value;
    bool Valid;
    const char* Message;
  } cases[] = {
      {multiple, "1; 2 ;3", true, ""},
      {multiple, ";1;2", false, "empty"},
      {multiple, "1;2;", false, "empty"},
      {noNotEmptyMessage, ";1", false, "not a number"},
      {multiple, "1;;2", false, "empty"},
      {multiple, "1;x;2", false, "not a number"},
      {lax, "1;;2", true, ""},
      {lax, ";1", true, ""},
      {lax, "1; ;x", false, "not a number"},
      {single, "1;2", false, "not a number"},
      {single, "  ", false, "empty"},
      {single, " 42 ", true, ""},
      {lax, "", true, ""},
  };
  for (const auto& c : cases) {
    const auto validator = New<TDigitsValidator>(c.Options);
    validator->SetValue(c.Value);
    EXPECT_EQ(validator->IsValid(), c.Valid) << c.Value;
    EXPECT_EQ(validator->ErrorMessage(), c.Message) << c.Value;
  }
}

TEST(Validators, VerdictIsKeptUntilTheValueChanges) {
  const auto validator = New<TDigitsValidator>(TValidatorOptions{.DefaultErrorMessage = "bad"});
  validator->SetValue("12");
  EXPECT_TRUE(validator->IsValid());
  EXPECT_EQ(validator->ErrorMessage(), "");
  // ErrorMessage reused the verdict of IsValid, so one check was made. After the next SetValue the
  // roles are swapped: ErrorMessage makes the second check and IsValid reuses it.
  EXPECT_EQ(validator->fChecked, 1);
  validator->SetValue("1x");
  EXPECT_EQ(validator->GetValue(), "1x");
  EXPECT_EQ(validator->ErrorMessage(), "bad");
  EXPECT_FALSE(validator->IsValid());
  EXPECT_EQ(validator->fChecked, 2);
}

// What pcre2test (PCRE2's own test program) says of a pattern compiled as
// ours are: UTF mode, ill-formed input tolerated. The pattern goes in as
// hexadecimal pairs, so that no byte of it is read as a delimiter or escape.
// Empty: it compiles.
std::string Pcre2TestVerdict(const std::string& pcre2test, const testing::TTemporaryFolder& folder,
                             const std::string& pattern) {
  std::string hex;
  constexpr char kDigits[] = "0123456789abcdef";
  for (const char c : pattern) {
    // The cast keeps bytes from 0x80 up from turning negative where char is signed, which would
    // index outside kDigits. The first UTF-8 byte of "ä", 0xC3, gives "c3".
    hex += kDigits[static_cast<unsigned char>(c) >> 4];
    hex += kDigits[static_cast<unsigned char>(c) & 0xF];
  }
  // The pattern "a(" becomes the line /6128/ with its modifiers. The second line break makes the
  // empty line that ends a pattern's test data.
  const std::string input = folder.WriteFile("input", "/" + hex + "/hex,utf,match_invalid_utf\n\n");
  const std::string output = folder / "output";
  int exitCode = -1;
  // A failed run must return some text, since an empty result means that the pattern compiles.
  if (platform::RunProcessAndWait(pcre2test, {"-q", input, output}, &exitCode) != 0 || exitCode != 0)
    return "pcre2test did not run";
  std::ifstream stream(output);
  std::string line;
  while (std::getline(stream, line))
    if (line.starts_with("Failed: error")) return line;
  return {};
}

TEST(RegExSyntaxValidator, AcceptsExactlyWhatPcre2Compiles) {
  const std::string pcre2test = platform::FindProgramInPath("pcre2test");
  if (pcre2test.empty()) GTEST_SKIP() << "pcre2test (Debian pcre2-utils) is not installed";
  const testing::TTemporaryFolder folder;
  const char* const patterns[] = {
      "abc",        "(",          ")",           "a(b",      "[a-",       "[z-a]",      "a{2,1}",      "*a",
      "a**",        "(?<n>x)\\k<n>", "(?<n>x)\\k<m>", "\\",     "x\\",       "\\p{Lu}+",   "\\p{Nope}",   "(?i)Test",
      "(?z)",       "a/b",        "\\x{100}",    "\\x{110000}", "(?<=a+)b", "(?<=ab)c",   "[[:alpha:]]", "[[:nope:]]",
      "ä+ö",        "\\1(a)",     "(a)\\2",      "a{,3}",    "^$",        "",           "(?#comment)", "(?#open",
      "a\n(",      "a\nb",      "x{1}{2}",     "(?|(a)|(b))\\1", "\\Q(\\E", "\\c",   "(*UTF)a",     "(*NOPE)a",
  };
  int rejected = 0;
  for (const char* pattern : patterns) {
    const std::string verdict = Pcre2TestVerdict(pcre2test, folder, pattern);
    // Stops here, or the text of a failed run would be counted as a rejected pattern.
    ASSERT_NE(verdict, "pcre2test did not run") << pattern;
    if (!verdict.empty()) ++rejected;
    const auto validator = New<TRegExSyntaxValidator>(pattern);
    EXPECT_EQ(validator->IsValid(), verdict.empty()) << pattern << ": " << verdict;
    EXPECT_EQ(validator->ErrorMessage().empty(), verdict.empty()) << pattern;
  }
  // The table holds both kinds, as pcre2test sees them.
  EXPECT_GE(rejected, 10);
  // Together with the lower limit this ensures that a validator giving one and the same answer for
  // all patterns could not pass.
  EXPECT_LE(rejected, static_cast<int>(std::size(patterns)) - 10);
}

TEST(RegExSyntaxValidator, TakesTheWholeValueWithoutSplittingOrTrimming) {
  // a separator inside the pattern, and blanks that belong to it
  const auto validator = New<TRegExSyntaxValidator>("a,(");
  EXPECT_FALSE(validator->IsValid());
  EXPECT_NE(validator->ErrorMessage().find("missing closing parenthesis"), std::string::npos)
      << validator->ErrorMessage();
  // SetValue drops the verdict on the first pattern, and the new check clears its message before
  // it compiles.
  validator->SetValue(" a , b ");
  EXPECT_TRUE(validator->IsValid());
  EXPECT_EQ(validator->ErrorMessage(), "");
}

}  // namespace
}  // namespace qel
