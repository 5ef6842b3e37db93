#include "cloud/JSONEnumerator.h"

#include <gtest/gtest.h>

#include "cloud/CloudTesting.h"
#include "cloud/JSONPath.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/paths/Path.h"

namespace qel {
namespace {

TShellColumnId Column(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

TEST(JSONPath, FindsMembersAndElementsAndRefusesMalformedPaths) {
  const auto root = nlohmann::json::parse(R"({"a":{"b":[{"c":1},{"c":"two"}]},"n":5,"s":"17","f":1.5,"t":true})");
  struct TCase {
    std::string Path;
    std::optional<nlohmann::json> Value;
  };
  const std::vector<TCase> cases{
      {"a.b[0].c", 1},        {"a.b[1].c", "two"},     {"a.b[2].c", std::nullopt}, {"a.b.c", std::nullopt},
      {"a..b", std::nullopt}, {"a.", std::nullopt},    {"a.b[x]", std::nullopt},   {"a.b[0", std::nullopt},
      {"n", 5},               {"missing", std::nullopt}, {"", root},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    const auto* found = FindJSONPath(root, c.Path);
    ASSERT_EQ(found != nullptr, c.Value.has_value());
    if (found) EXPECT_EQ(*found, *c.Value);
  }
  EXPECT_THROW(static_cast<void>(GetJSONPath(root, "a.x")), EJSONException);
  EXPECT_EQ(FindJSONPath(nlohmann::json::parse("[10,20]"), "[1]")->get<int>(), 20);
}

TEST(JSONPath, ReadsConvertNumbersAndIntegerTexts) {
  const auto root = nlohmann::json::parse(R"({"n":5,"s":"17","f":1.5,"t":true,"x":"1e3","o":{}})");
  std::string text;
  std::int64_t number = 0;
  EXPECT_TRUE(TryGetJSONText(root, "n", text) && text == "5");
  EXPECT_TRUE(TryGetJSONText(root, "f", text) && text == "1.5");
  EXPECT_TRUE(TryGetJSONText(root, "t", text) && text == "true");
  EXPECT_FALSE(TryGetJSONText(root, "o", text));
  EXPECT_TRUE(TryGetJSONInt64(root, "s", number) && number == 17);
  EXPECT_FALSE(TryGetJSONInt64(root, "f", number));
  EXPECT_FALSE(TryGetJSONInt64(root, "x", number));
  EXPECT_FALSE(TryGetJSONInt64(root, "t", number));
}

TEST(JSONMapper, FieldsAndTheSharedFieldInAnyCase) {
  EXPECT_EQ(TJSONMapper::GetField(Column(TViewType::vt_Name)), "filename");
  EXPECT_EQ(TJSONMapper::GetField(TShellColumns::LastSavedBy()), "lastModifiedBy");
  EXPECT_EQ(TJSONMapper::GetField(Column(TViewType::vt_Extension)), "");
  EXPECT_EQ(TJSONMapper::GetMetaData("CREATEDBY"), Column(TViewType::vt_Owner));
  EXPECT_EQ(TJSONMapper::GetMetaData("keywords"), TShellColumns::Keywords());
  EXPECT_EQ(TJSONMapper::GetMetaData("nothing"), TShellColumnId());
}

// An answer in the form of Microsoft Graph's search.
nlohmann::json GraphAnswer() {
  return nlohmann::json::parse(R"({"value":[{"hitsContainers":[{"hits":[
    {"resource":{"fields":{"filename":"Plan.docx","path":"https://contoso.example/sites/a/Shared/Plan.docx",
      "size":"2048","created":"2024-03-01T10:00:00Z","createdBy":"Ann"}}},
    {"resource":{"fields":{"path":"https://contoso.example/sites/a/Shared/Notes.txt"}}},
    {"resource":{"fields":{"filename":"Loose.txt"}}}
  ]}]}]})");
}

TEST(QelJSONEnumerator, EnumeratesTheHitsOfAGraphAnswer) {
  auto answer = GraphAnswer();
  const auto enumerator = New<TQelJSONEnumerator>(&answer);
  ASSERT_TRUE(enumerator->Next());
  EXPECT_EQ(enumerator->GetObjectName(), "Plan.docx");
  EXPECT_EQ(enumerator->GetSize(), 2048);
  EXPECT_EQ(enumerator->GetEnumeratedPath(), TPath::GetTopmostRootpath("https://contoso.example/sites/a/Shared/Plan.docx"));
  TQelFileTime created;
  created.AssignFromISO("2024-03-01T10:00:00Z");
  EXPECT_EQ(enumerator->GetCreationDate(), created);
  EXPECT_EQ(enumerator->GetPlainValue(Column(TViewType::vt_CreationDate)), static_cast<std::int64_t>(created.Date()));
  EXPECT_EQ(enumerator->GetFormattedString(Column(TViewType::vt_Owner)), "Ann");
  ASSERT_TRUE(enumerator->Next());
  // No name, no folder field: the folder comes from the full path.
  EXPECT_EQ(enumerator->GetObjectName(), "");
  EXPECT_EQ(enumerator->GetFormattedString(Column(TViewType::vt_PathWithoutName)),
            TPath::GetParentFolder("https://contoso.example/sites/a/Shared/Notes.txt"));
  ASSERT_TRUE(enumerator->Next());
  EXPECT_EQ(enumerator->GetFullPath(), "Loose.txt");
  EXPECT_FALSE(enumerator->Next());
  EXPECT_FALSE(enumerator->Next());
}

TEST(QelJSONEnumerator, AnAnswerWithoutTheListHasNoHitsAndSaysWhy) {
  const testing::TDebugLogCapture log;
  auto answer = nlohmann::json::parse(R"({"value":[]})");
  EXPECT_FALSE(New<TQelJSONEnumerator>(&answer)->Next());
  EXPECT_TRUE(log.Holds("EJSONException in TQelJSONEnumerator.GetResultList: ")) << log.Messages().size();
  EXPECT_FALSE(New<TQelJSONEnumerator>(nullptr)->Next());
}

}  // namespace
}  // namespace qel
