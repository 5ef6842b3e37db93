#pragma once
// Where the registry layer reports what it cannot hand to a caller, such as a
// hive file that could not be read and was kept aside. The program routes
// these reports into its log at start-up; until then they go to standard error.

#include <functional>
#include <string_view>

namespace qel::platform {

using TRegistryErrorSink = std::function<void(std::string_view message)>;

// Installs the receiver of the reports; an empty function restores standard error.
void SetRegistryErrorSink(TRegistryErrorSink sink);
void ReportRegistryError(std::string_view message);

}  // namespace qel::platform
