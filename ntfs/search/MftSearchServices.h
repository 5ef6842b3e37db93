#pragma once
// The search engine and its container in the service container. The program
// registers them before it builds the container (with the index engine's
// other services).

namespace qel {

// Registers ISearch (the one engine for every resolve) and ISearchContainer
// (the one container), once per process, without building the container.
void RegisterMftSearchServices();

}  // namespace qel
