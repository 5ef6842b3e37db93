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

TEST(ExpressionTexts, JsonConditionsEscapeEveryPart) {
  EXPECT_EQ(JsonCondition("Size", "Equal", "5"), R"({ "property": "Size", "operator": "Equal", "value": "5" })");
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
