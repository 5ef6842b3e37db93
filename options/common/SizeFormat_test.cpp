#include "options/common/SizeFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/Exceptions.h"
#include "core/Translate.h"

namespace qel {
namespace {

TEST(SizeFormat, RecordsAndTheirDefaults) {
  EXPECT_EQ(TSizeFormat::Default(), (TSizeFormat{TSizeUnit::suAuto, 0, TIncludeUnit::iuSizeValues}));
  EXPECT_EQ(TSizeFormat::Plain(), (TSizeFormat{TSizeUnit::suByte, 0, TIncludeUnit::iuNoUnit}));
  EXPECT_EQ(TSizeFormat::Implicit(TSizeUnit::suGiga), (TSizeFormat{TSizeUnit::suGiga, 0, TIncludeUnit::iuSizeValues}));
  // Bytes never get decimals; other units keep theirs.
  EXPECT_EQ(TSizeFormat::Create(TSizeUnit::suByte, 2, TIncludeUnit::iuSizeValues).Decimals, 0);
  EXPECT_EQ(TSizeFormat::Create(TSizeUnit::suKilo, 2, TIncludeUnit::iuAlways).Decimals, 2);
  static_assert(sizeof(TSizeUnit) == 1 && sizeof(TIncludeUnit) == 1);
}

TEST(SizeUnitHelper, UnitTextsBeginWithABlank) {
  const std::pair<TSizeUnit, std::string> cases[] = {{TSizeUnit::suByte, " Bytes"},
                                                     {TSizeUnit::suKilo, " KB"},
                                                     {TSizeUnit::suMega, " MB"},
                                                     {TSizeUnit::suGiga, " GB"},
                                                     {TSizeUnit::suTera, " TB"}};
  for (const auto& [unit, text] : cases) EXPECT_EQ(TSizeUnitHelper::GetUnitText(unit), text);
}

TEST(SizeUnitHelper, UnitTextsAreTranslated) {
  SetTranslator([](std::string_view text) { return text == " KB" ? std::string(" Ko") : std::string(text); });
  const std::string text = TSizeUnitHelper::GetUnitText(TSizeUnit::suKilo);
  SetTranslator({});
  EXPECT_EQ(text, " Ko");
}

TEST(SizeUnitHelper, OnlyConcreteUnitsHaveATextOfTheirOwn) {
  for (const TSizeUnit unit : {TSizeUnit::suAuto, TSizeUnit::suDefault}) {
    try {
      (void)TSizeUnitHelper::GetUnitText(unit);
      ADD_FAILURE() << "no exception for " << EnumToString(unit);
    } catch (const EInvalidOperation& error) {
      EXPECT_EQ(error.Message(), "At this point the size unit needs to be concrete.");
    }
  }
  EXPECT_THROW((void)TSizeUnitHelper::GetUnitText(static_cast<TSizeUnit>(7)), EUnknownEnumException);
}

}  // namespace
}  // namespace qel
