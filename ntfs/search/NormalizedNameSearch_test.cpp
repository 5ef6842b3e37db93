// Queries typed in the search box against index names with accents ignored:
// whatever normalisation form the user typed and the volume stored, the
// query value and the name meet.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "filters/MatchResult.h"
#include "ntfs/roots/MftRoot.h"
#include "ntfs/roots/MftRootTesting.h"
#include "ntfs/search/MftItemDataWrapper.h"
#include "query/Parser.h"
#include "query/QueryTesting.h"

namespace qel {
namespace {

// Names as a volume may store them.
const std::vector<std::string>& NormalizedSearchNames() {
  // The index in this list is the number that a hit reports and that the Hits columns of the cases
  // name, so a name inserted in the middle shifts the expected values.
  static const std::vector<std::string> names = {
      "caf\u00e9.txt",                 // 0: composed
      "cafe\u0301.txt",                // 1: decomposed
      "cafe.txt",                      // 2: without accent
      "na\u00efve plan.doc",           // 3: composed
      "nai\u0308ve notes.doc",         // 4: decomposed
      "\u0939\u093F\u0928\u094D\u0926\u0940.txt",          // 5: Devanagari (Hindi)
      "\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35.txt",          // 6: Thai (sawasdee)
      "\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD.txt",    // 7: pointed Hebrew (shalom)
      "report.txt",                    // 8: ASCII
  };
  return names;
}

// Parses the query with the default grammar and tests the expression against each name in turn, so
// the hits come back in ascending order. A query that yields no expression adds a test failure and
// returns no hits. The query options are not set here; the caller must have them in force.
std::vector<int> NormalizedSearchHits(const std::string& query) {
  const TExpressionPtr expression = TDSMExpressionParser(TGrammarSettings::Default()).Parse(query);
  if (!expression) {
    ADD_FAILURE() << "no expression for " << query;
    return {};
  }
  const auto root = New<THierarchicalMftRoot>("/mnt/norm");
  TMftItemDataWrapper wrapper(root, true);
  std::vector<int> hits;
  const std::vector<std::string>& names = NormalizedSearchNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // One wrapper serves all names and is pointed at a new entry each time; the first number runs
    // from 40 for index 0 to 48 for index 8.
    wrapper.Assign(testing::MftTestEntry(static_cast<std::int64_t>(40 + i), 5, names[i]));
    if (expression->Matches(wrapper)->Value() == TMatchResultValue::Match) hits.push_back(static_cast<int>(i));
  }
  return hits;
}

// The accent is ignored on both sides: "cafe" finds the accented names and an accented query finds
// cafe.txt. In the last case the pattern wants a dot right after the accented e, yet must hit
// index 2, where the dot follows a bare e. The quoted case hits only 4, because name 3 differs in
// its last word.
TEST(NormalizedNameSearch, NeedlesFindTheirNamesInEveryForm) {
  const struct {
    const char* Label;
    std::string Query;
    std::vector<int> Hits;
  } cases[] = {
      {"composed", "caf\u00e9", {0, 1, 2}},
      {"decomposed", "cafe\u0301", {0, 1, 2}},
      {"decomposed capitals", "CAFE\u0301", {0, 1, 2}},
      {"plain", "cafe", {0, 1, 2}},
      {"composed diaeresis", "na\u00efve", {3, 4}},
      {"decomposed diaeresis", "nai\u0308ve", {3, 4}},
      {"decomposed, exact name", "\"nai\u0308ve notes.doc\"", {4}},
      {"Devanagari", "\u0939\u093F\u0928\u094D\u0926\u0940", {5}},
      {"Devanagari, exact name", "\"\u0939\u093F\u0928\u094D\u0926\u0940.txt\"", {5}},
      {"Thai", "\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", {6}},
      {"pointed Hebrew", "\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD", {7}},
      {"unpointed Hebrew", "\u05E9\u05DC\u05D5\u05DD", {7}},
      {"ASCII", "report", {8}},
      {"regular expression, decomposed", "~^cafe\u0301\\.", {0, 1, 2}},
  };
  // Declared before the loop and alive to the end of the test, so the option is on for both the
  // parsing and the matching of each case.
  testing::TScopedQueryOptions options;
  options.Options().SetMatchNormalizedText(true);
  for (const auto& c : cases) EXPECT_EQ(NormalizedSearchHits(c.Query), c.Hits) << c.Label;
}

}  // namespace
}  // namespace qel
