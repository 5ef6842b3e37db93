#pragma once
// The value of any column that a file or folder can show, for the
// file-system object at a path, whatever found the object: the file-system
// enumerators, the index's result items and the file system as a storage
// service all answer through it.
//
// Values come from the path text, from statx and the file routines (times,
// owner, links, hashes), from the accounts layer (full names, permission
// texts) and from the volume facts. Dates are file-time ticks in UTC, the
// form in which result objects give their plain date values. Columns of the
// shell's property system answer through the shell-property functions below,
// which stand in with Null or empty values until a shell layer installs its
// answers (SetShellPropertyServices).

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "columns/ShellColumnId.h"
#include "core/files/ComStream.h"
#include "model/Variant.h"

namespace qel {

// Null when the object or the column has no value; an empty path gives Null
// for every column. Failing file-system calls give Null or an empty text,
// never an exception.
[[nodiscard]] TVariant GetFileSystemColumnValue(const std::string& pPath, const TShellColumnId& pColumn);
// The value as display text: sizes in the default size format, attribute
// letters, dates in the user's form, other values as their text.
[[nodiscard]] std::string GetFileSystemFormattedValue(const std::string& pPath, const TShellColumnId& pColumn);

// Reading the file's content would download it: the common options ask not
// to (or do not exist) and the object carries the offline attribute.
[[nodiscard]] bool IsOfflineFileToSkip(const std::string& pPath);

// --- the shell's property system --------------------------------------------------

// The shell layer's answers for the functions below; a member left empty
// keeps that function's default. ItemIdList gives the shell item of a path
// (ItemIdListColumn), Null when there is none.
struct TShellPropertyServices {
  std::function<std::string(const std::string&, std::span<const TShellColumnId>)> DisplayText;
  std::function<TVariant(const std::string&, const TShellColumnId&)> Variant;
  std::function<HRESULT(const std::string&, const TShellColumnId&, const TVariant&)> SetValue;
  std::function<TVariant(const std::string&)> ItemIdList;
};
// Installs the services (the shell layer, at start-up); empty services bring
// the defaults back.
void SetShellPropertyServices(TShellPropertyServices services);
// The shell item of the path; Null until a shell layer answers.
[[nodiscard]] TVariant GetShellItemIdList(const std::string& pPath);

// The display text of the first column that has a value for the path's shell
// item. Empty: there is no shell item layer yet.
[[nodiscard]] std::string GetShellPropertyDisplayText(const std::string& pPath,
                                                      std::span<const TShellColumnId> pColumns);
// The property of the path's shell item; Null when it has none, as for
// every property until a shell item layer exists.
[[nodiscard]] TVariant GetShellPropertyVariant(const std::string& pPath, const TShellColumnId& pColumn);
// The metadata value that a content filter reads for the column from the
// file (the document's keywords, say); empty for an offline file to skip and
// while there is no content-filter layer.
[[nodiscard]] std::string GetIFilterMetaData(const std::string& pPath, const TShellColumnId& pColumn);
// Writes one property into the file through its property handler; E_NOTIMPL,
// since no property handler can be reached yet.
[[nodiscard]] HRESULT SetShellPropertyValue(const std::string& pPath, const TShellColumnId& pColumn,
                                            const TVariant& pValue);

}  // namespace qel
