#pragma once
// Registers the enumerators that read the index roots with the enumerator
// factory. Called once at start-up after the program's own enumerators, so
// that the index-backed one is asked first for local paths.

namespace qel {

void RegisterMftEnumerators();

}  // namespace qel
