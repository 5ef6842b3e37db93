#pragma once
// The help balloons' texts of the query composer, in the current language:
// paragraphs joined by line breaks.

#include <string>
#include <string_view>

namespace qel {

// The text of the help button with that object name ("FileNameHelpBtn", ...);
// empty for another name.
[[nodiscard]] std::string QueryComposerHelpText(std::string_view helpButton);

}  // namespace qel
