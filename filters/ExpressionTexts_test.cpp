/*
 * Checks the escaped texts mainly by parsing them back with nlohmann::json, so that a wrong escape
 * shows up as a parse error or a changed value, whatever its spelling. Exact strings are compared
 * where the spelling itself is the result.
 */
#include "filters/ExpressionTexts.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

namespace qel {
namespace {

TEST(ExpressionTexts, JsonValuesParseBackToThemselves) {
  for (const std::string& value : {std::string("C:\\Users\\report.txt"), std::string("say \"hi\""),
                                   std::string("tab\tnew\nline\r\x01"), std::string("Gr\xC3\xB6\xC3\x9F" "e"),
                                   std::string("plain")}) {
    const std::string json = "{ \"value\": \"" + JsonEscaped(value) + "\" }";
    EXPECT_EQ(nlohmann::json::parse(json)["value"], value) << json;
  }
  EXPECT_EQ(JsonEscaped("a\\b"), "a\\\\b");  // ordinary values as before: only the backslash doubled
}

// Linux names may hold bytes that are not UTF-8: each such byte becomes the
// Latin-1 character of its value, valid UTF-8 around it stays as it is.
TEST(ExpressionTexts, BytesThatAreNotUtf8BecomeLatin1Characters) {
  struct TCase {
    const char* what;
    std::string value;
    std::string parsed;  // as UTF-8
  };
  const TCase cases[] = {
      {"a Latin-1 name", "caf\xE9.txt", "caf\xC3\xA9.txt"},
      {"a lone continuation byte", "a\x80z", "a\xC2\x80z"},
      {"a sequence cut short", "\xE2\x82", "\xC3\xA2\xC2\x82"},
      {"an overlong slash", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"an encoded surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
      {"valid UTF-8 between", "\xFF\xE2\x82\xAC\xFE", "\xC3\xBF\xE2\x82\xAC\xC3\xBE"},
      {"four bytes", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const TCase& test : cases) {
    const std::string json = "{ \"value\": \"" + JsonEscaped(test.value) + "\" }";
    // A parse error is caught per case, so the failure names its case and the remaining ones still
    // run.
    try {
      EXPECT_EQ(nlohmann::json::parse(json)["value"], test.parsed) << test.what;
    } catch (const nlohmann::json::exception& error) {
      ADD_FAILURE() << test.what << ": " << error.what();
    }
  }
  const nlohmann::json condition = nlohmann::json::parse(JsonCondition("Name", "Equal", "\xE9t\xE9"));
  EXPECT_EQ(condition["value"], "\xC3\xA9t\xC3\xA9");
}

TEST(ExpressionTexts, JsonConditionsEscapeEveryPart) {
  EXPECT_EQ(JsonCondition("Size", "Equal", "5"), R"({ "property": "Size", "operator": "Equal", "value": "5" })");
  // Comparing whole objects also catches a quote or backslash that ends its string early and
  // disturbs a neighbouring member.
  const nlohmann::json condition = nlohmann::json::parse(JsonCondition("a\"b", "c\\d", "e\nf"));
  EXPECT_EQ(condition, nlohmann::json({{"property", "a\"b"}, {"operator", "c\\d"}, {"value", "e\nf"}}));
}

TEST(ExpressionTexts, QueryPhrasesStayBalanced) {
  EXPECT_EQ(SearchQueryPhrase("report"), "\"report\"");
  EXPECT_EQ(SearchQueryPhrase("say \"hi\""), "\"say hi\"");
  EXPECT_EQ(SearchQueryPhrase("\""), "\"\"");
}

}  // namespace
}  // namespace qel
