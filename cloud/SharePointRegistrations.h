#pragma once
// Makes SharePoint targets known to the program: the folder enumerator (and
// through it the site collections of a host) in the enumerator factory, and
// the storage service and the root operations under "sharepoint:" in the
// global container. The program's start calls it once, before the
// container is built.

namespace qel {

void RegisterSharePointStorage();

}  // namespace qel
