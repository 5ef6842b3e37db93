#pragma once
// File names and shell items out of the data of a drag or of the clipboard
// (a QMimeData), and the drop-files block that carries file names into it.
// The blocks keep the other platform's layouts (drop files, file group
// descriptors, the "Shell IDList Array"); they travel under Qt's names for
// that platform's clipboard formats, application/x-qt-windows-mime;value="...".

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ShellIdListArray.h"

class QMimeData;

namespace qel {

// The drop-files block goes by this name; the others by their registered names.
inline constexpr std::string_view kDropFilesFormat = "CF_HDROP";

// The MIME type under which a clipboard format's block travels.
[[nodiscard]] std::string DataObjectFormatMimeType(std::string_view formatName);

// A drop-files block: the 20-byte header (the list's offset 20, the point
// (0, 0), the non-client flag 0, the wide flag set), then every name in
// UTF-16 with its NUL, then one more NUL.
[[nodiscard]] std::vector<std::byte> GetDropFiles(std::span<const std::string> names);

// Puts the drop-files block of the names into the data.
void SetDropFilesToDataObject(std::span<const std::string> names, QMimeData& data);

// The file names of the data: those of its drop-files block, else of its
// "FileGroupDescriptorW", else of its "FileGroupDescriptor"; an empty list
// when it offers none of them (or the one it offers is damaged); nothing
// for no data.
[[nodiscard]] std::optional<std::vector<std::string>> GetFileNamesFromDataObject(const QMimeData* data);

// The item ID lists of the data's "Shell IDList Array", copied out of it; the
// empty array for no data, none offered or a damaged block.
[[nodiscard]] TShellIdListArray GetShellIdListArrayFromDataObject(const QMimeData* data);

}  // namespace qel
