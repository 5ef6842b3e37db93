#pragma once
// Registers the enumerators that read the index roots with the enumerator
// factory. Called once at start-up after the program's own enumerators: the
// index-backed one is asked right after the archive enumerator, before every
// other class.

namespace qel {

void RegisterMftEnumerators();

}  // namespace qel
