#pragma once
// Opening web addresses and documents with the user's default programs
// (xdg-open). Addresses that reach the program from texts (links in dialogs,
// labels) open only for the web and mail schemes: a link to a local program
// or an unknown scheme is ignored rather than handed to the desktop.
// When no opener can be started the user is told why (the error dialog),
// unless the caller asks for quiet and tells the user itself. An opener that
// starts is watched until it ends, on a thread of its own: when it then
// reports a failure, the error dialog says so, whatever the caller asked
// for, since the caller has long gone on.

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

// The error that says the opener started on the target and then failed
// with the exit status (its manual's meaning of 1 to 4, else the number).
[[nodiscard]] EOSError OpenerFailedError(const std::string& pTarget, int pExitCode);

// Takes the exit status of an opener started on the target, on any thread:
// a failure goes to the error dialog, queued to the main thread.
void ReportOpenerExit(const std::string& pTarget, int pExitCode);

// The error (2) that says the opener is not installed, naming what was to
// be opened and the package that brings the opener.
[[nodiscard]] EOSError MissingOpenerError(const std::string& pTarget);

}  // namespace qel
