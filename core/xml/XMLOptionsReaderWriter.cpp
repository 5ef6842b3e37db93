/*
 * Keeps settings in one pugixml tree and moves a cursor, fCurrentXMLNode, through it; values are
 * read and written at the element under the cursor, and a null cursor stands for the root. Load
 * fills the tree from the bound file and sets fFileUnreadable when the file exists but could not
 * be used. Writes change the tree in memory, and the file follows when EnsureWriteSettings runs
 * Save. Save keeps an unreadable file aside first, then makes backups, and replaces the file last.
 * A failed write goes through ReportWriteError, which throws or logs as the constructor was told.
 */
#include "core/xml/XMLOptionsReaderWriter.h"

#include <fmt/format.h>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/dates/DebugLogSwitch.h"
#include "core/files/File.h"
#include "core/logging/CommonMessageManager.h"
#include "core/logging/ErrorDialog.h"
#include "core/logging/WindowsEventLog.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/system/SysUtils.h"
#include "core/text/StringUtils.h"
#include "core/xml/UnreadableFile.h"
#include "core/xml/XMLNesting.h"
#include "core/xml/XMLDocumentFiles.h"
#include "core/xml/XMLUtils.h"
#include "core/xml/XmlValueText.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel {

namespace {

// A bare "Settings.xml" gives an empty string, so callers test for that before they create a
// folder.
std::string ParentFolder(const std::string& fileName) {
  return std::filesystem::path(fileName).parent_path().string();
}

// For a missing file the current time stands in, which differs from the stored time, so
// ReloadIfChanged goes on to load.
std::filesystem::file_time_type LastWriteTimeOrNow(const std::string& fileName) {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(fileName, error);
  return error ? std::filesystem::file_time_type::clock::now() : time;
}

// Drops the permissions of group and others; a failure is only logged, since
// the save itself can still succeed.
void RestrictToOwner(const std::string& path) {
  // A path that does not exist is skipped silently, so callers may pass the names of backups that
  // were not made yet.
  if (!FileExists(path) && !DirectoryExistsNT(path)) return;
  if (const std::uint32_t error = platform::ChangeMode(path, OwnerPermissions(path)))
    TCommonMessageManager::WriteWarning(fmt::format("The permissions of \"{}\" could not be restricted to its owner: {}",
                                                    path, platform::SystemErrorText(error)));
}

// Errors that administrators must see go to the event log as well as to the
// program's own log.
void LogErrorForAdministrators(const std::string& text) {
  TCommonMessageManager::WriteError(text);
  (void)TWindowsEventLog::LogError(text);
}

}  // namespace

// CDATA starts as the opposite of indentation, so the two exclude each other from the start. The
// body already loads the file, so with exclusive usage the constructor itself can throw.
TXMLOptionsReaderWriter::TXMLOptionsReaderWriter(std::string xmlFileName, std::string rootTagName,
                                                 bool exclusiveUsage, bool raiseFileReadWriteError,
                                                 int numberOfBackupFiles, bool xmlIndent)
    : fXMLFileName(std::move(xmlFileName)),
      fRootTagName(rootTagName.empty() ? std::string("TXMLOptionsReaderWriter") : std::move(rootTagName)),
      fXMLIndent(xmlIndent),
      fNumberOfBackupFiles(numberOfBackupFiles),
      fUseCDATA(!xmlIndent),
      fExclusiveUsage(exclusiveUsage),
      fRaiseFileWriteError(raiseFileReadWriteError) {
  Initialize();
}

TXMLOptionsReaderWriter::~TXMLOptionsReaderWriter() { Clear(); }

// Assign runs this too, which puts the default conversion handler back; a handler of the caller's
// own has to be set after Assign.
void TXMLOptionsReaderWriter::Initialize() {
  fClearCollectionsOnReading = false;
  // The handler captures this, so a copy taken through GetOnConvertException must not outlive the
  // store.
  fOnConvertException = [this](TObject*, const std::string& name, const Exception& error) {
    ReportConvertError(name, error);
  };
  Clear();
  Load();
}

// Does not touch fCurrentXMLNode, which points into the tree that is reset here. Code that goes on
// using the store has to null the cursor as well, as Load and Assign do.
void TXMLOptionsReaderWriter::Clear() {
  fXMLDOMDocument.reset();
  fXMLFileLastChange = {};
  fLastXMLParseError.clear();
  if (fXMLStream >= 0) platform::CloseFile(fXMLStream);
  // -1 means that no file is held; without it a later Clear or Save would close the same
  // descriptor again.
  fXMLStream = -1;
}

void TXMLOptionsReaderWriter::Load() {
  Clear();
  fCurrentXMLNode = {};
  fFileUnreadable = false;
  // No file is no error: the tree stays empty, and Root makes the root element when it is first
  // needed.
  if (fXMLFileName.empty() || !FileExists(fXMLFileName)) return;
  std::string content;
  try {
    if (fExclusiveUsage) {
      // Other instances of the program honour the lock; it lasts until the save.
      platform::TOpenOptions options;
      options.Access = platform::TOpenAccess::ReadWrite;
      // Each step runs only if the one before gave 0, so the code that is raised belongs to the
      // first step that failed.
      std::uint32_t code = platform::OpenFile(fXMLFileName, options, fXMLStream);
      if (code == 0) code = platform::LockRegion(fXMLStream, 0, 0, true);
      if (code == 0) code = platform::ReadToEnd(fXMLStream, content);
      if (code != 0) throw EOSError(code, fXMLFileName);
    } else {
      const TBytes bytes = TFile::ReadAllBytes(fXMLFileName);
      content.assign(bytes.begin(), bytes.end());
    }
  } catch (const Exception& error) {
    // Held by another instance: the caller decides; the file is not unreadable.
    if (fExclusiveUsage) {
      // Closes the descriptor before the exception leaves. When Load runs inside the constructor,
      // the destructor is not called for the unfinished object.
      Clear();
      throw;
    }
    // What could not be read must not be overwritten unseen by the next save.
    fFileUnreadable = true;
    fLastXMLParseError = error.Message();
    ShowErrorDialog(error, Format(Translate("An error occurred while opening file \"%s\"."), {fXMLFileName}),
                    false);
    return;
  }
  // An empty file holds nothing worth keeping, so it is treated like a missing one and not marked
  // unreadable.
  if (content.empty()) return;
  const pugi::xml_parse_result result = fXMLDOMDocument.load_buffer(content.data(), content.size(), kXmlParseOptions);
  // A text that parses but has no root element is refused too. The parser then reports success, so
  // its description would name no error and a reason is supplied below.
  if (!result || !fXMLDOMDocument.document_element()) {
    // After an error pugixml keeps the part of the tree it had parsed. Without the reset a later
    // save could write that fragment as if it were all the settings.
    fXMLDOMDocument.reset();
    fFileUnreadable = true;
    fLastXMLParseError = result ? std::string("No root element") : std::string(result.description());
    TCommonMessageManager::WriteError(
        fmt::format("The settings file \"{}\" could not be read ({} at offset {}); it is kept before the next save.",
                    fXMLFileName, fLastXMLParseError, result.offset));
    return;
  }
  BoundNesting(fXMLFileName);
}

// Called after each successful parse, from Load and from Assign. Indentation makes deep nesting
// costly to save: with two spaces a level, 3000 nested elements would need about 9 million spaces
// for their opening tags alone.
void TXMLOptionsReaderWriter::BoundNesting(std::string_view source) {
  const std::size_t dropped = DropElementsBelowDepth(fXMLDOMDocument, kMaxKeptXmlDepth);
  if (dropped == 0) return;
  const std::string what =
      source.empty() ? std::string("The settings text") : fmt::format("The settings file \"{}\"", source);
  TCommonMessageManager::WriteWarning(fmt::format(
      "{} nests elements deeper than {} levels; the {} elements below that depth were dropped.", what,
      kMaxKeptXmlDepth, dropped));
}

void TXMLOptionsReaderWriter::ReloadIfChanged() {
  // Taken before loading, so a write that comes in between shows up as a different time at the
  // next check.
  const auto time = LastWriteTimeOrNow(fXMLFileName);
  if (time == fXMLFileLastChange) return;
  Load();
  // Has to follow Load, because Load calls Clear, which resets this field.
  fXMLFileLastChange = time;
}

void TXMLOptionsReaderWriter::SetXMLFileName(std::string_view value) {
  if (SameTextAscii(value, fXMLFileName)) return;
  const std::string folder = ParentFolder(std::string(value));
  // The folder is made as soon as the name is set, not at the first save.
  if (!folder.empty()) CreateFolderPath(folder);
  fXMLFileName = value;
  ReloadIfChanged();
}

// Turning indentation off does not turn CDATA on; with both off, the text is written raw and
// strings are escaped.
void TXMLOptionsReaderWriter::SetXMLIndent(bool value) {
  fXMLIndent = value;
  if (value) fUseCDATA = false;
}

void TXMLOptionsReaderWriter::SetUseCDATA(bool value) {
  fUseCDATA = value;
  if (value) fXMLIndent = false;
}

void TXMLOptionsReaderWriter::Assign(std::string_view xmlString) {
  // Also loads the bound file again. Its content is dropped below, but fFileUnreadable keeps what
  // the load found out, so a damaged file is still set aside before the new text is saved over it.
  Initialize();
  fXMLDOMDocument.reset();
  fCurrentXMLNode = {};
  // load_buffer copies the text, so the view need only live for this call. Text that does not
  // parse leaves an empty document.
  if (!fXMLDOMDocument.load_buffer(xmlString.data(), xmlString.size(), kXmlParseOptions, pugi::encoding_utf8))
    fXMLDOMDocument.reset();
  else
    BoundNesting({});
}

// For <Root><A><B/></A></Root> an empty tagName gives the XML of A, and "B" gives that of the B
// inside A. The result is empty when there is no such element, or when the first child is text or
// a comment.
std::string TXMLOptionsReaderWriter::GetXMLString(bool lineBreak, std::string_view tagName) const {
  pugi::xml_node node = fXMLDOMDocument.document_element().first_child();
  if (!tagName.empty()) node = TQELXMLDomElement::GetSubNode(tagName, node, false);
  if (!node || node.type() != pugi::node_element) return {};
  return TQELXMLDomElement::GetNodeXML(node, lineBreak);
}

bool TXMLOptionsReaderWriter::GetRemoteConnected() const {
  // A path without a server part is local. A path that names a server is local only if that name
  // equals this computer's DNS host name, compared as text.
  const std::string server = TPath::GetServerName(fXMLFileName);
  return !server.empty() && !SameTextAscii(server, TSystem::GetComputerName(COMPUTER_NAME_FORMAT::ComputerNameDnsHostname));
}

// Adds the root element to an empty document. Since Current comes through here, even reading a
// value can create it.
pugi::xml_node TXMLOptionsReaderWriter::Root() {
  pugi::xml_node root = fXMLDOMDocument.document_element();
  if (!root) root = fXMLDOMDocument.append_child(fRootTagName.c_str());
  return root;
}

pugi::xml_node TXMLOptionsReaderWriter::Current() {
  if (!fCurrentXMLNode) fCurrentXMLNode = Root();
  return fCurrentXMLNode;
}

// Text between child elements (a hand-edited file) is no child to step to.
bool TXMLOptionsReaderWriter::MoveToFirstChild() {
  // On failure the cursor stays where it was, here and in MoveToNextSibling. A loop over the
  // children therefore ends on the last one, and one MoveToParentSection leads back.
  const pugi::xml_node child = Current().find_child([](pugi::xml_node node) { return node.type() == pugi::node_element; });
  if (!child) return false;
  fCurrentXMLNode = child;
  return true;
}

bool TXMLOptionsReaderWriter::MoveToNextSibling() {
  pugi::xml_node sibling = Current().next_sibling();
  while (sibling && sibling.type() != pugi::node_element) sibling = sibling.next_sibling();
  if (!sibling) return false;
  fCurrentXMLNode = sibling;
  return true;
}

bool TXMLOptionsReaderWriter::MoveToChildSection(std::string_view sectionName, TCreationOption creationOptions) {
  // Takes one level at a time and passes the same option to each. For "A\B" with coNever and no B,
  // the result is false but the cursor is already in A; the caller has to step back out.
  if (const auto slash = sectionName.find('\\'); slash != std::string_view::npos)
    return MoveToChildSection(sectionName.substr(0, slash), creationOptions) &&
           MoveToChildSection(sectionName.substr(slash + 1), creationOptions);
  // While the cursor is null, the root's own name means the root, so entering "GlobalOptions" in
  // such a document does not nest a second one. Once a call through Current has set the cursor,
  // the same name means a child. coAlways is left out because it must add an element.
  if (!fCurrentXMLNode && creationOptions != TCreationOption::coAlways && SameTextAscii(sectionName, Root().name())) {
    fCurrentXMLNode = Root();
    return true;
  }
  pugi::xml_node child;
  switch (creationOptions) {
    case TCreationOption::coAlways:
      // Adds a further element even if one of that name exists, which is what lists of equal names
      // need.
      child = TQELXMLDomElement::CreateChildElement(Current(), sectionName);
      break;
    case TCreationOption::coIfNotExists:
      child = TQELXMLDomElement::GetSubNode(sectionName, Current(), true);
      break;
    case TCreationOption::coNever:
      child = TQELXMLDomElement::GetSubNode(sectionName, Current(), false);
      break;
  }
  if (!child) return false;
  fCurrentXMLNode = child;
  return true;
}

void TXMLOptionsReaderWriter::MoveToParentSection() {
  if (!fCurrentXMLNode) return;
  fCurrentXMLNode = fCurrentXMLNode.parent();
  // The parent of the root element is the document node. Nulling the cursor there makes Current
  // return to the root instead of letting writes land beside it.
  if (fCurrentXMLNode.type() == pugi::node_document) fCurrentXMLNode = {};
}

// Sets the cursor to the root rather than to null, so a following MoveToChildSection looks among
// the root's children even for the root's own name.
void TXMLOptionsReaderWriter::MoveToFirstLevelSection() { fCurrentXMLNode = Root(); }

bool TXMLOptionsReaderWriter::SectionExists(std::string_view sectionName) {
  // An empty name means the current section, which exists by definition.
  return sectionName.empty() || TQELXMLDomElement::SubNodeExists(sectionName, Current());
}

void TXMLOptionsReaderWriter::EraseCurrentSection() { TQELXMLDomElement::RemoveAllChildren(Current()); }

void TXMLOptionsReaderWriter::DeleteOption(std::string_view varName) {
  TQELXMLDomElement::RemoveLastChildByName(Current(), varName);
}

// Only EConvertError is handled here; other exceptions pass on to the caller.
template <class Read>
bool TXMLOptionsReaderWriter::Convert(std::string_view varName, Read&& read) {
  try {
    return read();
  } catch (const EConvertError& error) {
    if (fOnConvertException) fOnConvertException(this, std::string(varName), error);
    return false;
  }
}

// The value is overwritten in any case, with false after a failure. A caller that wants to keep
// its default has to look at the result first; the integer and float readers do the same with 0.
bool TXMLOptionsReaderWriter::ReadBool(std::string_view varName, bool& value) {
  bool read = false;
  const bool ok = Convert(varName, [&] { return TQELXMLDomElement::ReadBool(varName, Current(), read, false); });
  value = ok && read;
  return ok;
}

bool TXMLOptionsReaderWriter::ReadInteger(std::string_view varName, std::int32_t& value) {
  std::int32_t read = 0;
  const bool ok = Convert(varName, [&] { return TQELXMLDomElement::ReadInteger(varName, Current(), read, 0); });
  value = ok ? read : 0;
  return ok;
}

bool TXMLOptionsReaderWriter::ReadInt64(std::string_view varName, std::int64_t& value) {
  std::int64_t read = 0;
  const bool ok = Convert(varName, [&] { return TQELXMLDomElement::ReadInt64(varName, Current(), read, 0); });
  value = ok ? read : 0;
  return ok;
}

bool TXMLOptionsReaderWriter::ReadFloat(std::string_view varName, double& value, bool readFromMetaData) {
  double read = 0;
  // Convert answers false both for a missing value and for a bad one; this flag tells them apart.
  bool converted = true;
  const bool ok = Convert(varName, [&] {
    try {
      return readFromMetaData ? TQELXMLDomElement::GetAttributeFloat(Current(), varName, read)
                              : TQELXMLDomElement::ReadFloat(varName, Current(), read, 0);
    } catch (const EConvertError&) {
      converted = false;
      // Thrown again so that Convert still reports the error to the handler.
      throw;
    }
  });
  value = ok ? read : 0;
  // A missing version counts as 0, so the version of an earlier document does not linger. One that
  // cannot be converted leaves the last version as it was. The name matches in any case,
  // "appversion" included.
  if (converted && SameTextAscii(varName, kAppVersionValueName)) fLastReadAppVersion = value;
  return ok;
}

bool TXMLOptionsReaderWriter::ReadString(std::string_view varName, std::string& value) {
  return TQELXMLDomElement::ReadString(varName, Current(), value);
}

bool TXMLOptionsReaderWriter::ReadStrings(std::vector<std::string>& strings) {
  return TQELXMLDomElement::ReadStrings(strings, Current());
}

void TXMLOptionsReaderWriter::WriteBool(std::string_view varName, bool value) {
  TQELXMLDomElement::WriteBool(varName, Current(), value);
}

void TXMLOptionsReaderWriter::WriteInteger(std::string_view varName, std::int32_t value) {
  TQELXMLDomElement::WriteInteger(varName, Current(), value);
}

void TXMLOptionsReaderWriter::WriteInt64(std::string_view varName, std::int64_t value) {
  TQELXMLDomElement::WriteInt64(varName, Current(), value);
}

void TXMLOptionsReaderWriter::WriteFloat(std::string_view varName, double value, bool writeToMetaData) {
  if (writeToMetaData)
    TQELXMLDomElement::SetAttributeFloat(Current(), varName, value);
  else
    TQELXMLDomElement::WriteFloat(varName, Current(), value);
}

void TXMLOptionsReaderWriter::WriteString(std::string_view varName, std::string_view value) {
  // XML 1.0 forbids most control characters even in escaped form, so one stored as it is would
  // make the file unreadable for a strict parser.
  TQELXMLDomElement::WriteString(varName, Current(), ReplaceInvisibleChars(value, "?"), fUseCDATA);
}

void TXMLOptionsReaderWriter::WriteStrings(const std::vector<std::string>& strings) {
  // Removes the old items first; otherwise two new lines written over five old ones would leave
  // seven.
  EraseCurrentSection();
  WriteObjectType("TStringList");
  for (const std::string& line : strings) {
    // All items share one name, so coIfNotExists would find the first and overwrite it on each
    // turn.
    const TSectionScope item(*this, "Item", TCreationOption::coAlways);
    // With an empty name the text goes into the current Item element itself, not into a child.
    WriteString({}, line);
  }
}

void TXMLOptionsReaderWriter::WriteObjectType(std::string_view type) {
  TQELXMLDomElement::SetAttributeValue(Current(), "Type", type);
}

// An element without the attribute gives kNoClassName, not an empty string.
std::string TXMLOptionsReaderWriter::ReadObjectType() {
  std::string type;
  if (!TQELXMLDomElement::GetAttributeValue(Current(), "Type", type)) return std::string(kNoClassName);
  return type;
}

std::string TXMLOptionsReaderWriter::ReadCurrentName() { return Current().name(); }

bool TXMLOptionsReaderWriter::ReadAttributeText(std::string_view name, std::string& value) {
  return TQELXMLDomElement::GetAttributeValue(Current(), name, value);
}

void TXMLOptionsReaderWriter::WriteAttributeText(std::string_view name, std::string_view value) {
  TQELXMLDomElement::SetAttributeValue(Current(), name, value);
}

void TXMLOptionsReaderWriter::EnsureWriteSettings(bool backUpIfNeeded) {
  // A store without a file name lives in memory only, so there is nothing to save.
  if (fXMLFileName.empty()) return;
  Save(backUpIfNeeded);
}

// Only sets the mark; the file is moved by SetCorruptFileAside at the next save. Without a file
// there is nothing to keep.
void TXMLOptionsReaderWriter::MarkContentUnreadable(std::string reason) {
  if (fXMLFileName.empty() || !FileExists(fXMLFileName)) return;
  TCommonMessageManager::WriteError(
      fmt::format("The settings file \"{}\" could not be read completely ({}); it is kept before the next save.",
                  fXMLFileName, reason));
  fFileUnreadable = true;
  fLastXMLParseError = std::move(reason);
}

// True means that Save may go on, also when there was nothing to set aside. False means that the
// file is still in its place and must not be overwritten.
bool TXMLOptionsReaderWriter::SetCorruptFileAside() {
  if (!fFileUnreadable || !FileExists(fXMLFileName)) return true;
  const TKeptAsideFile kept = KeepUnreadableFileAside(fXMLFileName);
  const std::string& copyName = kept.CopyName;
  if (!kept.Kept) {
    const std::string text = fmt::format(
        "The unreadable settings file \"{}\" could not be kept as \"{}\" ({}); it was not overwritten.", fXMLFileName,
        copyName, kept.ErrorText);
    ReportWriteError(text, text, nullptr);
    return false;
  }
  // Cleared once the copy exists, so later saves overwrite normally and make no further copies.
  fFileUnreadable = false;
  fCorruptFileCopyName = copyName;
  // The user lost the settings of that file for this run; say where they are.
  const std::string text =
      FormatPlaceholders(Translate("The settings file \"{0}\" could not be read. It was kept as \"{1}\"; the "
                                   "settings are saved anew."),
                         fXMLFileName, copyName);
  TCommonMessageManager::WriteError(text);
  ShowErrorDialog(EStreamError(fLastXMLParseError.empty() ? text : fLastXMLParseError), text, false);
  return true;
}

// Either throws or returns after logging, so a caller has to stop by itself afterwards. A non-null
// inner is only a signal to attach std::current_exception, so pass it from within a catch block.
void TXMLOptionsReaderWriter::ReportWriteError(const std::string& raisedText, const std::string& loggedText,
                                               const std::exception* inner) {
  if (fRaiseFileWriteError) {
    EOleException error(raisedText, 0);
    if (inner) error.SetInnerException(std::current_exception());
    throw error;
  }
  LogErrorForAdministrators(loggedText);
}

void TXMLOptionsReaderWriter::ReportConvertError(std::string_view varName, const Exception& error) {
  LogErrorForAdministrators(
      fmt::format("{}\n{}\nProperty name: {}",
                  Format(Translate("Error while reading settings from configuration file \"%s\"."), {fXMLFileName}),
                  error.Message(), varName));
}

// Changes no permissions now; they are applied by the next Save. ownFolder has no effect unless
// the file is private.
void TXMLOptionsReaderWriter::SetPrivateFile(bool privateFile, bool ownFolder) {
  fPrivateFile = privateFile;
  fOwnFolder = privateFile && ownFolder;
}

void TXMLOptionsReaderWriter::TightenPrivateFiles() {
  RestrictToOwner(fXMLFileName);
  // With two backups this covers numbers 0 and 1; those that do not exist are skipped.
  for (int number = 0; number < fNumberOfBackupFiles; ++number)
    RestrictToOwner(TFile::GetBackupFileName(fXMLFileName, number));
}

void TXMLOptionsReaderWriter::CreateFolder(const std::string& folder) {
  // Asked before the folder is created, since afterwards the answer would no longer tell a new
  // folder from an old one.
  const bool existed = DirectoryExistsNT(folder);
  CreateFolderPath(folder);
  // A new folder holds nothing yet when it is tightened; the file is made
  // private from the start. A folder the user chose keeps its permissions.
  if (fPrivateFile && (!existed || fOwnFolder)) RestrictToOwner(folder);
}

void TXMLOptionsReaderWriter::Save(bool backUp) {
  // Comes before any step that can fail, so the exclusive hold ends with this save whether it
  // succeeds or not.
  if (fXMLStream >= 0) platform::CloseFile(fXMLStream);
  fXMLStream = -1;
  // Before it is kept aside or copied to a backup, which take its permissions.
  if (fPrivateFile) RestrictToOwner(fXMLFileName);
  if (!SetCorruptFileAside()) return;
  // A first save has no file to copy. Otherwise the caller must ask for a backup and the store
  // must allow at least one.
  if (backUp && fNumberOfBackupFiles > 0 && FileExists(fXMLFileName)) {
    // A failed backup costs only a warning, since the new settings matter more than the copy of
    // the old ones.
    try {
      (void)TFile::CreateBackup(fXMLFileName, fNumberOfBackupFiles, nullptr);
    } catch (const Exception& error) {
      TCommonMessageManager::WriteWarning(FormatPlaceholders("Failed to backup xml file \"{0}\". Error message: {1}",
                                                             fXMLFileName, error.Message()));
    }
  }
  // Copies made before the file was private, or by an older version.
  if (fPrivateFile) TightenPrivateFiles();
  const std::string folder = ParentFolder(fXMLFileName);
  try {
    if (!folder.empty()) CreateFolder(folder);
  } catch (const EOSError& error) {
    // The same three parts serve twice: joined by spaces for the exception and by line breaks for
    // the log.
    const std::string parts[] = {FormatPlaceholders(Translate("Error during directory creation: \"{0}\"."), folder),
                                 error.Message(),
                                 FormatPlaceholders(Translate("XML file path: \"{0}\""), fXMLFileName)};
    ReportWriteError(parts[0] + " " + parts[1] + " " + parts[2], parts[0] + "\n" + parts[1] + "\n" + parts[2], &error);
    return;
  }
  // Added only when the document does not start with one, so repeated saves do not stack
  // declarations.
  if (fXMLDOMDocument.first_child().type() != pugi::node_declaration) {
    pugi::xml_node declaration = fXMLDOMDocument.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
  }
  const unsigned flags = fXMLIndent ? pugi::format_indent : pugi::format_raw;
  if (const std::uint32_t error =
          ReplaceFileContent(fXMLFileName, XMLDocumentText(fXMLDOMDocument, "  ", flags), fPrivateFile);
      error != platform::winerror::ERROR_SUCCESS) {
    const std::string message = Format(Translate("An error occurred while saving file \"%s\"."), {fXMLFileName}) +
                                " " + platform::SystemErrorText(error);
    ReportWriteError(message, message, nullptr);
  }
}

}  // namespace qel
