#pragma once
// The one desktop folder, the root of the shell namespace, shared by every
// thread. The item model installs how it is made; it is made on first use
// and kept until the shell layer ends.

#include <functional>
#include <memory>

#include "core/Object.h"

namespace qel {

// Makes the desktop folder; nullptr when it cannot. Called from whichever
// thread asks first, outside any lock, possibly by several threads at once.
using TDesktopFolderSource = std::function<std::shared_ptr<IInterface>()>;

// Installs the source (an empty function: none, so no desktop folder can be
// made). A folder already made stays until ReleaseDesktopFolder.
void SetDesktopFolderSource(TDesktopFolderSource source);

// The desktop folder. The first callers make it; when several make one at
// once, the first one published is kept and handed to all, the others are
// dropped. Raises EPaneviewError "Paneview Components: Cannot open Shell!"
// when none can be made (and tries again at the next call).
[[nodiscard]] std::shared_ptr<IInterface> GetDesktopFolder();

// Drops the kept folder (the shell layer's end step; tests).
void ReleaseDesktopFolder();

}  // namespace qel
