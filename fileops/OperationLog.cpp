/*
 * Turns the steps of a file operation into log lines and appends them to one stream shared by
 * several threads. The event methods only build the text and hand it to WriteLogLine, which adds
 * the date and time columns, closes the line with the separator and writes it under the lock. The
 * constructor settles the file name first, so a busy file leads to a new name and a message to the
 * user before the stream is opened. The CSV variant differs only in its separator. After Dispose
 * the stream is gone and further lines are dropped.
 */
#include "fileops/OperationLog.h"

#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/dates/DateUtils.h"
#include "core/dates/FileTime.h"
#include "core/logging/TaskDialog.h"
#include "core/paths/Path.h"
#include "core/streams/QelFileStream.h"
#include "core/text/FormatSettings.h"
#include "core/text/Placeholders.h"

namespace qel {
namespace {

// The characters a time text may hold that no file name should.
std::string FileNameStamp(std::string stamp) {
  // Each unwanted character becomes one point, so a time such as 13:45:10 turns into 13.45.10 and
  // the length stays the same.
  for (char& c : stamp) {
    switch (c) {
      case ':': case '\\': case '/': case '*': case '?': case '<': case '>': case '|': case '"': case 127:
      case '\t': c = '.'; break;
      default: break;
    }
  }
  return stamp;
}

}  // namespace

TTextLog::TTextLog(std::string& pFileName, bool pAppend) {
  // The caller's string is overwritten before the file is opened, so it names the chosen file even
  // when opening then fails.
  pFileName = GetUnusedFileName(pFileName, true);
  fFileStream = std::make_unique<TQelFileStream>(pFileName, pAppend);
}

// Defaulted here and not in the header, because the unique_ptr needs the complete TQelFileStream
// to delete it.
TTextLog::~TTextLog() = default;

std::string TTextLog::GetUnusedFileName(const std::string& pInitialName, bool pLogFile) {
  if (!TFile::IsInUse(pInitialName, false)) return pInitialName;
  const std::string stamp = FileNameStamp(TQelFileTime::Now().ToString(true));
  const std::string extension = TPath::ExtractFileExtension(pInitialName, 32);
  const std::string base = TPath::RemoveFileExtension(pInitialName) + "(" + stamp + ")";
  std::string candidate = base + extension;
  // The plain stamped name is tried first, then "_2", "_3" and so on. A candidate must not exist
  // at all, while the initial name may exist as long as it is free.
  for (int k = 2; TFile::Exists(candidate); ++k) candidate = base + "_" + std::to_string(k) + extension;
  auto dialog = TTaskDialogProperties::Information(
      Translate("File in use"),
      FormatPlaceholders(Translate("The {0} file \"{1}\" is being used by another process.\\r\\nInformation is "
                                   "written to \"{2}\""),
                         {pLogFile ? Translate("log") : Translate("undo script"), pInitialName, candidate}));
  (void)ShowTaskDialog(dialog);
  return candidate;
}

// | text      | timestamp | line        |
// | not empty | yes       | D S H S T S |
// | not empty | no        | S S T S     |
// | empty     | yes       | D S H S     |
// | empty     | no        | (empty)     |
std::size_t TTextLog::WriteLogLine(std::string_view pText, bool pWriteByteOrderMark, bool pTimestamp) {
  const std::string& s = fListSeparator;
  std::string line;
  if (pTimestamp) {
    const auto now = TQelFileTime::Now().ToLocal();
    line = TDateUtils::DateTimeToString(now, TDateFormat::dfDate) + s +
           TDateUtils::DateTimeToString(now, TDateFormat::dfTimeLong) + s;
  } else if (!pText.empty()) {
    // Two separators stand in for date and time, so the text stays in the third column: with ";"
    // the text "x" gives ";;x;".
    line = s + s;
  }
  if (!pText.empty()) line += std::string(pText) + s;
  // The line is complete before the lock is taken, so threads wait only for the write itself.
  const std::scoped_lock lock(fLock);
  if (!fFileStream) return 0;
  return fFileStream->WriteWideStringLine(line, pWriteByteOrderMark);
}

// The information field brings its own separator and WriteLogLine adds another, so an entry ends
// in two, as the header does.
void TTextLog::WriteEntry(bool pTimestamp, std::string_view pOperation, std::string_view pSource,
                          std::string_view pDestination, std::string_view pInformation) {
  const std::string& s = fListSeparator;
  (void)WriteLogLine(std::string(pOperation) + s + std::string(pSource) + s + std::string(pDestination) + s +
                         std::string(pInformation) + s,
                     false, pTimestamp);
}

void TTextLog::WriteStart(const TFileOperationOptions&) {
  bool empty = true;
  {
    // The lock must end with this block: WriteLogLine takes the same non-recursive mutex again.
    const std::scoped_lock lock(fLock);
    empty = !fFileStream || fFileStream->GetSize() == 0;
  }
  if (!empty) (void)WriteLogLine({}, true, false);
  (void)WriteLogLine(Translate("Log file") + " " + TProductInfo::ProductName() + " " + TProductInfo::Version(), false,
                     true);
  (void)WriteLogLine(Translate("Starting file operation."), false, true);
}

void TTextLog::WriteHeader() {
  const std::string& s = fListSeparator;
  (void)WriteLogLine(Translate("Operation") + s + Translate("Source") + s + Translate("Destination") + s +
                         Translate("Information") + s,
                     false, true);
}

void TTextLog::WriteAborted() { (void)WriteLogLine(Translate("Operation aborted by user."), false, true); }

// Both counts share one line, with the failed count in a field of its own after the separator.
void TTextLog::WriteSummary(std::string_view pSizeText, int pAffected, int pFailed) {
  (void)WriteLogLine(FormatPlaceholders(Translate("Affected objects ({0}): {1}"),
                                        {pSizeText, std::to_string(pAffected)}) +
                         fListSeparator + FormatPlaceholders(Translate("Failed objects: {0}"), pFailed),
                     false, true);
}

void TTextLog::WriteFinished() { (void)WriteLogLine(Translate("File operation finished."), false, true); }

void TTextLog::Dispose() {
  // Waits for a line being written, so the stream is not destroyed under another thread.
  const std::scoped_lock lock(fLock);
  fFileStream.reset();
}

void TTextLog::Log(int, std::string_view pAction, std::string_view pSource, std::string_view pTarget,
                   std::string_view pResult) {
  WriteEntry(true, pAction, pSource, pTarget, pResult);
}

TCSVLog::TCSVLog(std::string& pFileName, bool pAppend) : TTextLog(pFileName, pAppend) {
  // The base constructor writes no line, so none carries the blank separator. The locale's
  // character is copied here, and later changes to the settings do not reach this log.
  fListSeparator = std::string(1, TFormatSettings::Current().ListSeparator);
}

}  // namespace qel
