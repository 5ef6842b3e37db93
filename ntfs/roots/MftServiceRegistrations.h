#pragma once
// The index engine's services in the service container: the registry of
// index roots and the index root classes per protocol prefix. The search
// engine and its container register here once they exist.

namespace qel {

// The protocol prefix of ZIP archives as scan targets.
inline constexpr const char* kZipProtocolPrefix = "zip:";

// Registers the services (once per process) without building the container.
void RegisterMftServices();
// Registers the services, installs the lookup through which the index
// enumerators find a volume's index, and builds the container. Called once
// at start-up, after every other unit has registered its services.
void BuildMftServices();

}  // namespace qel
