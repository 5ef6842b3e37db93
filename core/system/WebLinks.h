#pragma once
// Opening web addresses and documents with the user's default programs
// (xdg-open). Addresses that reach the program from texts (links in dialogs,
// labels) open only for the web and mail schemes: a link to a local program
// or an unknown scheme is ignored rather than handed to the desktop.

#include <string>

namespace qel {

// True for addresses whose scheme is http, https or mailto (case ignored).
[[nodiscard]] bool IsOpenableWebAddress(const std::string& pAddress);

// Opens the address in the default browser or mail program; false (and
// nothing started) for any other scheme or when no opener could be started.
bool OpenWebAddress(const std::string& pAddress);

// Opens the file or folder with its default program; false when no opener
// could be started.
bool OpenWithDefaultProgram(const std::string& pPath);

}  // namespace qel
