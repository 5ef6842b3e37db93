#pragma once
// The caption suffix of columns whose values are relative to a view type:
// the display name of the options' view type for percentages, which column
// captions show in brackets ("Percent (Allocated)").

#include <string>

#include "columns/ShellColumnId.h"

namespace qel {

// The display name of the options' DefaultViewTypeForPercent for a column
// that TBaseColumInfoProvider::ShouldIncludeRelativeViewType names; empty for
// any other column and while there is no options object of the scanning layer.
[[nodiscard]] std::string RelativeViewTypeCaptionSuffix(const TShellColumnId& column);

// Makes column captions (TColumn::GetCaption) carry that suffix. Called at
// start-up, after static initialisation: the slot it fills is itself a static
// of another library.
void InstallRelativeViewTypeCaptionSuffix();

}  // namespace qel
