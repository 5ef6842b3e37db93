#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "core/system/SysUtils.h"

namespace qel {
namespace {

TEST(TSystemPageMeasureUnitsTest, TenthsOfAMillimetreToUnitsAndBack) {
  EXPECT_DOUBLE_EQ(TSystem::LoMetricToUnit(254, TPageMeasureUnits::pmMillimeters), 25.4);
  EXPECT_DOUBLE_EQ(TSystem::LoMetricToUnit(254, TPageMeasureUnits::pmInches), 1);
  EXPECT_DOUBLE_EQ(TSystem::UnitToLoMetric(2, TPageMeasureUnits::pmInches), 508);
  EXPECT_DOUBLE_EQ(TSystem::UnitToLoMetric(2, TPageMeasureUnits::pmMillimeters), 20);
  const double localeFactor = TSystem::CurrentLocaleIsMetric() ? 10 : 254;
  EXPECT_DOUBLE_EQ(TSystem::UnitToLoMetric(1, TPageMeasureUnits::pmDefault), localeFactor);

  const auto unknown = static_cast<TPageMeasureUnits>(7);
  EXPECT_THROW((void)TSystem::LoMetricToUnit(1, unknown), EUnknownEnumException);
  EXPECT_THROW((void)TSystem::UnitToLoMetric(1, unknown), EUnknownEnumException);
}

}  // namespace
}  // namespace qel
