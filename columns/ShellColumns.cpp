/*
 * Holds the one column function that needs a name lookup.
 */
#include "columns/ShellColumns.h"

namespace qel {

TShellColumnId TShellColumns::Image_Compression() { return TShellColumnId::FromString("System.Image.Compression"); }

}  // namespace qel
