/*
 * Reads whole XML documents from files and saves them so that, where the folder allows it, the old
 * file stays whole until the new one is complete. Saving a document and replacing one element's
 * text both end in ReplaceFileContent, which writes a temporary file beside the target and renames
 * it over the target. Before that, saving a document creates the folder and then moves an existing
 * file that does not parse aside, because the rename would destroy it.
 */
#include "core/xml/XMLDocumentFiles.h"

#include <fmt/format.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/Exceptions.h"
#include "core/dates/DebugLogSwitch.h"
#include "core/files/File.h"
#include "core/logging/CommonMessageManager.h"
#include "core/paths/FolderUtils.h"
#include "core/text/StringUtils.h"
#include "core/xml/UnreadableFile.h"
#include "core/xml/XMLUtils.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel {

namespace {

// Everything a file holds, kept as it is when the file is written back.
constexpr unsigned kKeepAllParseOptions = pugi::parse_full | pugi::parse_ws_pcdata;

// Gives an empty text for a bare name such as "doc.xml"; WriteXMLDocumentToFile then has no folder
// to create.
std::string ParentFolderOf(std::string_view fileName) {
  return std::filesystem::path(std::string(fileName)).parent_path().string();
}

// A file that exists, holds something and does not parse is kept under a new
// name so that the save cannot destroy it. False when it could not be kept.
bool SetUnreadableFileAside(const std::string& fileName) {
  if (!TFile::Exists(fileName) || TFile::IsEmpty(fileName, true)) return true;
  pugi::xml_document probe;
  // A file without a root element counts as unreadable too, even if the rest of it is well-formed.
  if (probe.load_file(fileName.c_str(), kXmlParseOptions) && probe.document_element()) return true;
  const TKeptAsideFile kept = KeepUnreadableFileAside(fileName);
  if (!kept.Kept) {
    TCommonMessageManager::WriteError(fmt::format(
        "The unreadable XML file \"{}\" could not be kept as \"{}\" ({}); it was not overwritten.", fileName,
        kept.CopyName, kept.ErrorText));
    return false;
  }
  TCommonMessageManager::WriteError(
      fmt::format("The unreadable XML file \"{}\" was kept as \"{}\".", fileName, kept.CopyName));
  return true;
}

// Returns the first matching element in document order, or a null node when there is none.
// Comments, text and the declaration are passed over.
pugi::xml_node FindChild(pugi::xml_node parent, std::string_view name) {
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element && name == child.name()) return child;
  return {};
}

// Creates the file (which must not exist) with mode 0600 and writes the content.
void WritePrivateFile(const std::string& fileName, std::string_view content) {
  platform::TOpenOptions options;
  options.Access = platform::TOpenAccess::Write;
  options.Disposition = platform::TOpenDisposition::CreateNew;
  options.FollowLinks = false;
  options.CreateMode = kPrivateFileMode;
  int handle = -1;
  if (const std::uint32_t error = platform::OpenFile(fileName, options, handle)) throw EOSError(error, fileName);
  const std::uint32_t error = platform::WriteBytes(handle, content.data(), content.size());
  platform::CloseFile(handle);
  // Checked only after the close, so that a failed write does not leave the handle open.
  if (error != platform::winerror::ERROR_SUCCESS) throw EOSError(error, fileName);
}

}  // namespace

std::uint32_t OwnerPermissions(const std::filesystem::path& fileName) {
  platform::TFileStatus status;
  if (platform::QueryFileStatus(fileName.string(), true, status) != platform::winerror::ERROR_SUCCESS)
    return kPrivateFileMode;
  // The mask leaves the owner's three bits: 0644 becomes 0600 and 0755 becomes 0700.
  return status.Permissions() & 0700;
}

std::uint32_t ReplaceFileContent(const std::string& fileName, std::string_view content, bool privateFile) {
  std::error_code error;
  std::filesystem::path target(fileName);
  // A rename onto a link would replace the link itself, so the target becomes the file it names,
  // and the temporary file is made beside that file.
  if (std::filesystem::symlink_status(target, error).type() == std::filesystem::file_type::symlink) {
    target = std::filesystem::weakly_canonical(target, error);
    if (error) return platform::WinErrorFromErrno(error.value());
  }
  // The same folder means the same file system, which a rename needs to replace the target in one
  // step. "doc.xml" is written as "doc.xml.saving" first.
  const std::filesystem::path temporary = target.string() + ".saving";
  // Only a file this save wrote is cleaned up, never what else has that name.
  const auto removeTemporary = [&temporary] {
    std::error_code ignored;
    // symlink_status looks at the name itself and not at what a link leads to, so a link or a
    // folder of this name stays.
    if (std::filesystem::symlink_status(temporary, ignored).type() == std::filesystem::file_type::regular)
      std::filesystem::remove(temporary, ignored);
  };
  try {
    if (privateFile) {
      // A file left by an earlier save may be readable by others (and held
      // open by them): the content goes into a new one.
      removeTemporary();
      WritePrivateFile(temporary.string(), content);
    } else {
      TFile::WriteAllBytes(temporary.string(), content);
    }
  } catch (const EOSError& failure) {
    removeTemporary();
    // A folder that takes no new file (a portable copy in a read-only program
    // folder) may still hold a writable file: write it in place then.
    if (failure.ErrorCode() != platform::winerror::ERROR_ACCESS_DENIED) return failure.ErrorCode();
    try {
      // The mode change comes before the write; the other way round there would be a moment in
      // which the new content could be opened under the old mode.
      if (privateFile) (void)platform::ChangeMode(target.string(), OwnerPermissions(target));
      TFile::WriteAllBytes(target.string(), content);
      return platform::winerror::ERROR_SUCCESS;
    } catch (const EOSError& failure) {
      return failure.ErrorCode();
    }
  }
  // A rename brings the temporary file's own mode along, so the old file's permissions are put on
  // it beforehand. An old mode of 0640 stays 0640 for ordinary content and becomes 0600 for
  // private content. With no old file the mode from its creation stands.
  const std::filesystem::file_status existing = std::filesystem::status(target, error);
  if (!error && std::filesystem::exists(existing)) {
    if (privateFile)
      (void)platform::ChangeMode(temporary.string(), OwnerPermissions(target));
    else
      std::filesystem::permissions(temporary, existing.permissions(), error);
  }
  std::filesystem::rename(temporary, target, error);
  if (!error) return platform::winerror::ERROR_SUCCESS;
  const std::uint32_t code = platform::WinErrorFromErrno(error.value());
  removeTemporary();
  return code;
}

std::string XMLDocumentText(const pugi::xml_document& document, std::string_view indent, unsigned flags) {
  std::ostringstream text;
  document.save(text, std::string(indent).c_str(), flags, pugi::encoding_utf8);
  return text.str();
}

bool WriteXMLDocumentToFile(const pugi::xml_document* document, std::string_view fileName) {
  if (document == nullptr || fileName.empty()) return false;
  const std::string file(fileName);
  const std::string folder = ParentFolderOf(file);
  try {
    if (!folder.empty()) CreateFolderPath(folder);
  } catch (const EOSError& error) {
    TCommonMessageManager::WriteDebug(
        fmt::format("EOSError when trying to force directory \"{}\" to save XML document to. Error: {}", folder,
                    error.Message()));
    // The new exception adds the folder to the text but keeps the error code, so that callers can
    // still tell the cause.
    if (IsDebugLogOn()) throw EOSError(fmt::format("{} (Directory: \"{}\")", error.Message(), folder), error.ErrorCode());
    return false;
  }
  if (!SetUnreadableFileAside(file)) return false;
  const std::uint32_t code = ReplaceFileContent(file, XMLDocumentText(*document, "  ", pugi::format_default));
  if (code == platform::winerror::ERROR_SUCCESS) return true;
  const EOSError error(code, file);
  TCommonMessageManager::WriteDebug(
      fmt::format("Error when saving XML document \"{}\". Error: {}", file, error.Message()));
  if (IsDebugLogOn()) throw EOSError(fmt::format("{} (File: \"{}\")", error.Message(), file), error.ErrorCode());
  return false;
}

std::unique_ptr<pugi::xml_document> ReadXMLDocumentFromFile(std::string_view fileName, bool checkExist) {
  if (checkExist && !TFile::Exists(fileName)) return nullptr;
  auto document = std::make_unique<pugi::xml_document>();
  // With checkExist off a missing file is handled here as well. The new document has no root
  // element yet; the caller has to append one.
  if (TFile::IsEmpty(fileName, true)) {
    pugi::xml_node declaration = document->append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "no";
    return document;
  }
  const std::string file(fileName);
  // By default pugixml drops the XML declaration; the extra option keeps it as a node of the
  // document.
  if (!document->load_file(file.c_str(), kXmlParseOptions | pugi::parse_declaration)) return nullptr;
  return document;
}

bool ReplaceTagContent(std::string_view xmlFile, std::string_view tagName, std::string_view newTagContent) {
  const std::string file(xmlFile);
  pugi::xml_document document;
  if (!document.load_file(file.c_str(), kKeepAllParseOptions) || !document.document_element()) return false;
  const std::vector<std::string> parts = SplitQuoted(tagName, '.', '"');
  // Without this an empty path would skip the loop and leave node at the document itself instead
  // of an element.
  if (parts.empty()) return false;
  pugi::xml_node node = document;
  // The path Root.B."x.y" has the parts Root, B and x.y, and each step searches only the direct
  // children of the element found before.
  for (const std::string& part : parts) {
    node = FindChild(node, part);
    if (!node) return false;
  }
  TQELXMLDomElement::SetNodeText(node, newTagContent);
  // The blanks between elements were loaded as text nodes, and raw output adds none of its own, so
  // the layout survives. The declaration, if the file has one, is a node and is written as such;
  // the second flag keeps pugixml from adding one to a file without it.
  return ReplaceFileContent(file, XMLDocumentText(document, "", pugi::format_raw | pugi::format_no_declaration)) ==
         platform::winerror::ERROR_SUCCESS;
}

}  // namespace qel
