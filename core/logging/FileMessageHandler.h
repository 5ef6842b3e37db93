#pragma once
// The log-file handler: appends each accepted message as one line to a text
// file, which it opens, writes and closes for every line. At the first line
// (and after the path changed) it applies the size limit, the numbered
// backups and the header line.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "core/EnumTexts.h"
#include "core/logging/MessageHandler.h"

namespace qel {

// fmhmAppend keeps an existing file and adds to it; fmhmOverwrite starts the
// file afresh when it is opened.
QEL_ENUM(TFileMessageHandlerModes, fmhmAppend, fmhmOverwrite);

inline constexpr std::string_view kDefaultLogFileName = "QELSoftware.log";

class IFileMessageHandler : public virtual IStringMessageHandler {
 public:
  [[nodiscard]] virtual TFileMessageHandlerModes GetAppend() const = 0;
  [[nodiscard]] virtual std::string GetFilePath() const = 0;
  [[nodiscard]] virtual int GetMaxBakFileCount() const = 0;
  // In megabytes of 1,048,576 bytes.
  [[nodiscard]] virtual int GetMaxFileSize() const = 0;
  [[nodiscard]] virtual bool GetPrintHeader() const = 0;
  // Takes effect at the next opening.
  virtual void SetAppend(TFileMessageHandlerModes append) = 0;
  // Made absolute against the current folder; a different path is opened
  // afresh at the next line.
  virtual void SetFilePath(std::string_view filePath) = 0;
  // Negative counts become 0.
  virtual void SetMaxBakFileCount(int maxBakFileCount) = 0;
  // Sizes of 0 or less become 1.
  virtual void SetMaxFileSize(int maxSizeInMB) = 0;
  // Takes effect at the next opening.
  virtual void SetPrintHeader(bool printHeader) = 0;
};

class TFileMessageHandler : public TAbstractStringMessageHandler, public virtual IFileMessageHandler {
 public:
  // Writes to kDefaultLogFileName in the user's documents folder.
  TFileMessageHandler();

  [[nodiscard]] TFileMessageHandlerModes GetAppend() const override;
  [[nodiscard]] std::string GetFilePath() const override;
  [[nodiscard]] int GetMaxBakFileCount() const override;
  [[nodiscard]] int GetMaxFileSize() const override;
  [[nodiscard]] bool GetPrintHeader() const override;
  void SetAppend(TFileMessageHandlerModes append) override;
  void SetFilePath(std::string_view filePath) override;
  void SetMaxBakFileCount(int maxBakFileCount) override;
  void SetMaxFileSize(int maxSizeInMB) override;
  void SetPrintHeader(bool printHeader) override;
  // The permission bits of a file the handler creates (umask applies); an
  // existing file loses the bits outside them at the next opening. Logs that
  // may hold secrets use 0600.
  void SetCreateMode(std::uint32_t mode);

 protected:
  // A line that cannot be written is reported on standard error and lost.
  void WriteMessage(std::string_view message, std::string_view exceptionText, TMessageLevel level,
                    std::string_view category) override;

 private:
  void Open();
  void ApplySizeLimit();

  mutable std::mutex fFileLock;
  TFileMessageHandlerModes fAppend = TFileMessageHandlerModes::fmhmOverwrite;
  bool fFileClosed = true;
  std::string fFilePath;
  int fMaxBakFileCount = 0;
  int fMaxFileSize = 50;
  bool fPrintHeader = true;
  std::uint32_t fCreateMode = 0666;
};

}  // namespace qel
