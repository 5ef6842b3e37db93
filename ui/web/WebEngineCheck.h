#pragma once
// Whether this process may start the browser engine at all. The engine
// needs its helper program, and it ends a process with root's rights that
// starts it with its sandbox on; the sandbox is switched off only by the
// environment the engine reads (QTWEBENGINE_DISABLE_SANDBOX, or
// "--no-sandbox" in QTWEBENGINE_CHROMIUM_FLAGS), never by the program, so
// an elevated program shows web pages through the fallback window instead.

#include <string>

namespace qel {

// The engine's helper program: QTWEBENGINE_PROCESS_PATH when set, else
// the one installed with Qt or beside the program; empty when none is an
// executable file.
[[nodiscard]] std::string WebEngineHelperProgram();

// Whether the environment switches the engine's sandbox off.
[[nodiscard]] bool IsWebEngineSandboxSwitchedOff();

// A helper program, and for root's rights a sandbox switched off.
[[nodiscard]] bool MayStartWebEngine();

}  // namespace qel
