#pragma once
// Whether a start hands its command line to a running instance and ends:
// not when the user allows several instances, not when "/MULTI_INSTANCE" is
// given, and not without a user interface (an installer or a script run).

#include "core/CommandLine.h"
#include "options/commandline/CommandLineParser.h"

namespace tolvane {

[[nodiscard]] constexpr bool UseSingleInstance(bool pMultipleInstances, bool pMultiInstanceSwitch,
                                               bool pNoUserInterface) noexcept {
  return !pMultipleInstances && !pMultiInstanceSwitch && !pNoUserInterface;
}

// With the switch and the no-GUI state of this process.
[[nodiscard]] inline bool UseSingleInstance(bool pMultipleInstances) {
  return UseSingleInstance(pMultipleInstances, qel::TQelCommandLineParser::FindSwitch("MULTI_INSTANCE"),
                           qel::IsNoGui());
}

}  // namespace tolvane
