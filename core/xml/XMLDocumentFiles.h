#pragma once
// Whole XML documents read from and written to files, and the replacement of
// one element's text in a file.

#include <pugixml.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace qel {

// The mode of files that only their owner may read: settings holding logins.
inline constexpr std::uint32_t kPrivateFileMode = 0600;

// The owner's permission bits of the file (links followed), without those of
// group and others; kPrivateFileMode when it cannot be examined.
[[nodiscard]] std::uint32_t OwnerPermissions(const std::filesystem::path& fileName);

// Writes the content to a file beside the target and renames it over the
// target, so that a save that fails half-way (a full disk, a crash) leaves the
// old file whole; the file keeps its permissions, and a symbolic link stays a
// link to the file it names. Where no file can be made beside it, the file
// is written in place. 0 or the error number of the failure.
// A private file (one that holds secrets) is its owner's alone: the file
// beside it is made with mode 0600 from the start, and the saved file keeps
// only the owner's permission bits of the old one.
[[nodiscard]] std::uint32_t ReplaceFileContent(const std::string& fileName, std::string_view content,
                                               bool privateFile = false);

// The document as UTF-8 text.
[[nodiscard]] std::string XMLDocumentText(const pugi::xml_document& document, std::string_view indent, unsigned flags);

// Saves the document, creating the file's folder with all missing parents.
// False when either argument is missing or nothing could be saved; with debug
// logging on a failure raises EOSError instead. An existing file that does
// not parse is renamed aside (".corrupt-<time stamp>") first, never
// overwritten; when that rename fails nothing is saved.
bool WriteXMLDocumentToFile(const pugi::xml_document* document, std::string_view fileName);

// The parsed file; null when checkExist is set and the file is missing, or
// when the file does not parse. An empty or missing file gives an empty
// document carrying only the declaration (1.0, UTF-8, standalone "no").
[[nodiscard]] std::unique_ptr<pugi::xml_document> ReadXMLDocumentFromFile(std::string_view fileName,
                                                                          bool checkExist);

// tagName is a path of element names separated by "." ('"' quotes a name
// holding a "."), looked up level by level from the document's top-level
// nodes, names compared exactly. When every part is found the last
// element's content becomes newTagContent and the file is saved with the
// rest of its text unchanged; otherwise, or when the file does not parse,
// false and the file is left alone.
bool ReplaceTagContent(std::string_view xmlFile, std::string_view tagName, std::string_view newTagContent);

}  // namespace qel
