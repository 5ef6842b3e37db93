/*
 * Writes a shell script line by line while an operation runs, so that running it later reverses
 * the operation. The undo methods turn each move or copy into commands with quoted paths and pass
 * them to WriteLine, which appends one whole line under a lock. That lock covers a single line, so
 * lines of other threads may come between those of a title or of one move, though each thread's
 * own order holds. Dispose closes the file, and later lines are dropped.
 */
#include "fileops/UndoScriptWriter.h"

#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/dates/DateUtils.h"
#include "core/dates/FileTime.h"
#include "core/files/TextEncoding.h"
#include "core/paths/Path.h"
#include "core/streams/QelFileStream.h"
#include "core/text/Format.h"
#include "platform/FileSystem.h"

namespace qel {
namespace {

constexpr std::string_view kRule = "# #############################";

// The folder part of a path, never empty for an absolute one.
std::string FolderOf(std::string_view pPath) {
  std::string folder = TPath::ExcludeTrailingPathDelimiter(TPath::ExtractFilePath(pPath));
  // An empty folder would become mkdir -p -- '', which fails and keeps the mv after "&&" from
  // running.
  return folder.empty() ? std::string("/") : folder;
}

}  // namespace

std::string QuoteForUndoScript(std::string_view pPath) {
  std::string quoted = "'";
  for (const char c : pPath) {
    // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
    // and a new one opened: it's becomes 'it'\''s'.
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

TConcurrentStreamWriter::TConcurrentStreamWriter(const std::string& pFileName)
    : fStream(std::make_unique<TQelFileStream>(pFileName, true)) {
  // Set before the first line, because a byte-order mark ahead of "#!" would hide it from the
  // system.
  fStream->SetEncoding(TTextEncoding::UTF8NoBOM());
}

TConcurrentStreamWriter::~TConcurrentStreamWriter() = default;

void TConcurrentStreamWriter::WriteLine() { WriteLine({}); }

void TConcurrentStreamWriter::WriteLine(std::string_view pText) {
  std::string line(pText);
  line += '\n';
  const std::scoped_lock lock(fLock);
  if (!fStream) return;
  (void)fStream->WriteWideString(line, false);
  // Without auto flush, lines may stay in the buffer until the stream is closed.
  if (fAutoFlush) fStream->FlushBuffer();
}

void TConcurrentStreamWriter::Dispose() {
  const std::scoped_lock lock(fLock);
  fStream.reset();
}

void TFileOperationsUndoStreamWriter::AddHeader() {
  // The "#!" line counts only at the very start of a file, so the header belongs before the title
  // and only in a new script.
  WriteLine("#!/bin/sh");
  WriteLine(Translate("echo Starting undo operation... please wait!"));
  WriteLine();
}

void TFileOperationsUndoStreamWriter::AddTitle() {
  WriteLine(kRule);
  WriteLine("# " + TProductInfo::ProductName() + " " + TProductInfo::Version());
  WriteLine("# " + Format(Translate("Undo Script for move operation (%s)"),
                          {TDateUtils::GetPrefixByDateTime(TQelFileTime::Now().ToLocal())}));
}

void TFileOperationsUndoStreamWriter::AddFooter() {
  WriteLine("# " + Translate("Undo Script completed"));
  WriteLine(kRule);
}

// Only builds the path and does not create the folder. The slash is added when missing, so "/tmp"
// and "/tmp/" give the same result.
std::string TFileOperationsUndoStreamWriter::GetMoveTrashFolder() const {
  std::string folder = platform::TemporaryFolder();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + Format("%s Move Trash", {TProductInfo::ProductName()});
}

void TFileOperationsUndoStreamWriter::WriteDeleteOperation(std::string_view pSource) {
  // A copied empty folder is no file: it goes once it is empty again.
  const std::string quoted = QuoteForUndoScript(pSource);
  // rm -f succeeds for a missing file, so rmdir runs only when rm fails, as it does on a folder.
  // rmdir refuses a folder that still holds something, so no contents are lost with it.
  WriteLine("rm -f -- " + quoted + " 2>/dev/null || rmdir -- " + quoted);
}

// A shortcut lies beside the old place under its own extension, while other links carry the name
// of pSource itself. mv runs only if the old folder exists or could be made.
void TFileOperationsUndoStreamWriter::WriteMoveOperation(std::string_view pSource, std::string_view pDestination,
                                                         TLinkType pLinkType) {
  // The link left at the old place goes first, so the object can take its name again.
  if (pLinkType == TLinkType::ltShortCut)
    WriteDeleteOperation(TFile::EnsureShortcutExtension(pSource));
  else if (pLinkType != TLinkType::ltNone)
    WriteDeleteOperation(pSource);
  // The old folder may have gone with the emptied folders of the move.
  WriteLine("mkdir -p -- " + QuoteForUndoScript(FolderOf(pSource)) + " && mv -- " +
            QuoteForUndoScript(pDestination) + " " + QuoteForUndoScript(pSource));
}

}  // namespace qel
