#pragma once
// The operation log: one line per handled object, as plain text with blanks
// between the fields or as CSV with the locale's list separator. Lines end in
// CR LF, fields are written as they are. The log also takes the entries of
// the file layer (TFile::CreateBackup), so one file holds both.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/Core.h"
#include "core/files/File.h"
#include "product/FileOperationSettings.h"

namespace qel {

class TQelFileStream;

class IFileOperationLogFile : public virtual IInterface {
 public:
  virtual void WriteEntry(bool pTimestamp, std::string_view pOperation, std::string_view pSource,
                          std::string_view pDestination, std::string_view pInformation) = 0;
  // The title and start lines, after a blank line when the file is not empty.
  virtual void WriteStart(const TFileOperationOptions& pOptions) = 0;
  virtual void WriteHeader() = 0;
  virtual void WriteAborted() = 0;
  virtual void WriteSummary(std::string_view pSizeText, int pAffected, int pFailed) = 0;
  virtual void WriteFinished() = 0;
  // Closes the file; later writes go nowhere.
  virtual void Dispose() = 0;
};

class TTextLog : public TDisposableObject, public virtual IFileOperationLogFile, public virtual IQelFileOperationLogFile {
 public:
  // pFileName becomes the name actually written (see GetUnusedFileName);
  // its folder is made when missing. pAppend writes at the end of an
  // existing file, else it is emptied. Raises EOSError when it cannot open.
  TTextLog(std::string& pFileName, bool pAppend);
  ~TTextLog() override;

  // pInitialName when no other process holds it open; else a name with the
  // current time in parentheses before the extension (and "_2", "_3", ...
  // while that exists), and the user is told once. pLogFile: the message
  // speaks of a log, else of an undo script.
  [[nodiscard]] static std::string GetUnusedFileName(const std::string& pInitialName, bool pLogFile);

  void WriteEntry(bool pTimestamp, std::string_view pOperation, std::string_view pSource,
                  std::string_view pDestination, std::string_view pInformation) override;
  void WriteStart(const TFileOperationOptions& pOptions) override;
  void WriteHeader() override;
  void WriteAborted() override;
  void WriteSummary(std::string_view pSizeText, int pAffected, int pFailed) override;
  void WriteFinished() override;
  void Dispose() override;

  // IQelFileOperationLogFile: an entry of the file layer, timestamped.
  void Log(int pEntryKind, std::string_view pAction, std::string_view pSource, std::string_view pTarget,
           std::string_view pResult) override;

 protected:
  // Every line goes through here: date, time and text, each followed by the
  // separator (see the table in the .cpp), then CR LF. Answers the bytes written.
  virtual std::size_t WriteLogLine(std::string_view pText, bool pWriteByteOrderMark, bool pTimestamp);

  std::string fListSeparator = " ";

 private:
  std::unique_ptr<TQelFileStream> fFileStream;
  std::mutex fLock;
};

// The same lines with the locale's list separator between the fields.
class TCSVLog : public TTextLog {
 public:
  TCSVLog(std::string& pFileName, bool pAppend);
};

}  // namespace qel
