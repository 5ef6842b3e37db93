#include "core/Exceptions.h"
#include "core/system/SysUtils.h"
#include "platform/UserLanguages.h"

namespace qel {
namespace {

// Tenths of a millimetre per unit.
double LoMetricFactor(TPageMeasureUnits unit) {
  switch (unit) {
    case TPageMeasureUnits::pmMillimeters:
      return 10;
    case TPageMeasureUnits::pmInches:
      return 254;
    case TPageMeasureUnits::pmDefault:
      return TSystem::CurrentLocaleIsMetric() ? 10 : 254;
  }
  throw EUnknownEnumException("Unknown page measure unit.");
}

}  // namespace

bool TSystem::CurrentLocaleIsMetric() { return platform::LocaleIsMetric(); }

double TSystem::LoMetricToUnit(double value, TPageMeasureUnits unit) { return value / LoMetricFactor(unit); }

double TSystem::UnitToLoMetric(double value, TPageMeasureUnits unit) { return value * LoMetricFactor(unit); }

}  // namespace qel
