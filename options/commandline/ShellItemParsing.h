#pragma once
// The parser hands a parameter that is neither a file nor a folder to the
// shell layer, which may know it as a shell item (a parsing name). The shell
// layer sits higher and installs its parser at start-up; until then no text
// is a valid shell item.

#include <functional>
#include <memory>
#include <string_view>

#include "core/Object.h"

namespace qel {

// The shell item that the text names, or nothing when it names none.
using TShellItemParser = std::function<std::shared_ptr<IInterface>(std::string_view text)>;

void SetShellItemParser(TShellItemParser parser);
[[nodiscard]] std::shared_ptr<IInterface> ParseShellItem(std::string_view text);

}  // namespace qel
