#include "filters/NameMatcher.h"

namespace qel {

std::unique_ptr<const TNameMatcher> CompileNameMatcher(const IExpression&) { return nullptr; }

}  // namespace qel
