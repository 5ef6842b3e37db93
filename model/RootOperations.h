#pragma once
// The file commands (open, copy, cut, paste, delete, rename, new folder, the
// custom verbs) that the result views offer for the items of one scan root. A
// root hands its operations out anew on every request.

#include "core/Object.h"

namespace qel {

class IRootOperations : public virtual IInterface {
 public:
};

}  // namespace qel
