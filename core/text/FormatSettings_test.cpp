/*
 * Checks that a settings scope changes what its own thread sees, leaves another thread on the
 * process-wide settings, and gives way to an inner scope until that one ends.
 */
#include "core/text/FormatSettings.h"

#include <gtest/gtest.h>

#include <thread>

namespace qel {
namespace {

TEST(ThreadFormatSettings, ApplyToTheirThreadOnlyAndNest) {
  TFormatSettings own = TFormatSettings::Invariant();
  own.ThousandSeparator = '\0';
  const char processWide = TFormatSettings::Current().ThousandSeparator;
  {
    const TThreadFormatSettings scope(own);
    EXPECT_EQ(TFormatSettings::Current().ThousandSeparator, '\0');
    char seenElsewhere = 'x';
    // The join comes before the check below, so the other thread's write is finished when it is
    // read.
    std::thread([&] { seenElsewhere = TFormatSettings::Current().ThousandSeparator; }).join();
    EXPECT_EQ(seenElsewhere, processWide);
    {
      TFormatSettings inner = own;
      inner.ThousandSeparator = '.';
      const TThreadFormatSettings nested(inner);
      EXPECT_EQ(TFormatSettings::Current().ThousandSeparator, '.');
    }
    EXPECT_EQ(TFormatSettings::Current().ThousandSeparator, '\0');
  }
  EXPECT_EQ(TFormatSettings::Current().ThousandSeparator, processWide);
}

}  // namespace
}  // namespace qel
