#pragma once
// The properties of files, shown by the desktop's file manager through the
// freedesktop file-manager interface on the session bus
// (org.freedesktop.FileManager1.ShowItemProperties): the counterpart of the
// system's properties sheet for the "Properties" command of items.

#include <functional>
#include <string>
#include <vector>

#include <QtDBus/QDBusMessage>

namespace qel {

// The call that asks the file manager for the properties of the paths (as
// file:// URIs, percent-encoded, so that any name travels unchanged).
[[nodiscard]] QDBusMessage FileManagerPropertiesMessage(const std::vector<std::string>& pPaths);

// Sends a call without waiting; the answer reaches pOnError on the GUI
// thread when the call failed (no file manager on the bus, no such method).
using TFileManagerCallSender =
    std::function<void(const QDBusMessage& pMessage, std::function<void(const std::string& pError)> pOnError)>;
// Replaces the session-bus sender (tests); an empty sender brings it back.
void SetFileManagerCallSender(TFileManagerCallSender pSender);

// Makes "Properties" of items ask the file manager; a failed call is shown
// as an error.
void InstallFileManagerProperties();

}  // namespace qel
