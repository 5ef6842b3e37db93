#include "model/PresenterManager.h"

namespace qel {

// The program's only instantiations, compiled once here.
template class TPresenterManager<IHierarchicalObject>;
template class TBaseDSMPresenterManager<IHierarchicalObject>;

}  // namespace qel
