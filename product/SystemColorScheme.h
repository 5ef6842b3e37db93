#pragma once
// Whether the desktop uses a dark colour scheme, for the "Auto" user-interface
// style. The UI installs the question at start-up; until then (and without a
// desktop) the scheme is light. An empty function brings that default back.

#include <functional>

namespace qel {

using TDarkColorSchemeQuery = std::function<bool()>;

void SetDarkColorSchemeQuery(TDarkColorSchemeQuery query);

[[nodiscard]] bool SystemUsesDarkColorScheme();

}  // namespace qel
