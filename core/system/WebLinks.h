#pragma once
// Opening web addresses and documents with the user's default programs
// (xdg-open). Addresses that reach the program from texts (links in dialogs,
// labels) open only for the web and mail schemes: a link to a local program
// or an unknown scheme is ignored rather than handed to the desktop.
// When no opener can be started the user is told why (the error dialog),
// unless the caller asks for quiet and tells the user itself.

#include <string>

#include "core/Exceptions.h"

namespace qel {

// Whether a failed open shows the error dialog.
enum class TOpenFailure { Show, Quiet };

// True for addresses whose scheme is http, https or mailto (case ignored).
[[nodiscard]] bool IsOpenableWebAddress(const std::string& pAddress);

// Opens the address in the default browser or mail program; false (and
// nothing started) for any other scheme or when no opener could be started.
bool OpenWebAddress(const std::string& pAddress, TOpenFailure pFailure = TOpenFailure::Show);

// Opens the file or folder with its default program; false when no opener
// could be started.
bool OpenWithDefaultProgram(const std::string& pPath, TOpenFailure pFailure = TOpenFailure::Show);

// The desktop's opener of documents and addresses.
inline constexpr const char* kDefaultOpenerProgram = "xdg-open";

// The error (2) that says the opener is not installed, naming what was to
// be opened and the package that brings the opener.
[[nodiscard]] EOSError MissingOpenerError(const std::string& pTarget);

}  // namespace qel
