#pragma once
// Fills the exporters' slot with Qt: MIME types from the MIME database,
// picture sizes from QImageReader, and file-type icons of the system image
// list written as PNG files on the GUI thread (a worker asking for one waits
// for it; the GUI thread never waits for the worker).

namespace qel {

// Call once on the GUI thread after the application object is made.
void InstallExportQtServices();

}  // namespace qel
