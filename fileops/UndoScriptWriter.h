#pragma once
// The undo script of a move or copy: a POSIX sh script whose commands move
// moved objects back and delete copies. Every path stands in single quotes
// after "--", so no name (blanks, quotes, "$(...)", a leading "-", a line
// break) can add a command or an option.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/Core.h"
#include "core/files/File.h"

namespace qel {

class TQelFileStream;

// A text writer that several threads share; each line is written whole.
class IStreamWriter : public virtual IInterface {
 public:
  virtual void WriteLine() = 0;
  virtual void WriteLine(std::string_view pText) = 0;
  [[nodiscard]] virtual bool GetAutoFlush() const = 0;
  virtual void SetAutoFlush(bool pValue) = 0;
};

class IUndoStreamWriter : public virtual IStreamWriter {
 public:
  virtual void AddTitle() = 0;
  virtual void AddHeader() = 0;
  virtual void AddFooter() = 0;
  [[nodiscard]] virtual std::string GetMoveTrashFolder() const = 0;
  virtual void WriteDeleteOperation(std::string_view pSource) = 0;
  // pSource: where the object came from; pDestination: where it went;
  // pLinkType: the link left at pSource, removed first.
  virtual void WriteMoveOperation(std::string_view pSource, std::string_view pDestination, TLinkType pLinkType) = 0;
  virtual void Dispose() = 0;
};

// Appends to the file (made with its folder when missing), UTF-8 without
// byte-order mark, lines ending in LF. Raises EOSError when it cannot open.
class TConcurrentStreamWriter : public TDisposableObject, public virtual IStreamWriter {
 public:
  explicit TConcurrentStreamWriter(const std::string& pFileName);
  ~TConcurrentStreamWriter() override;

  void WriteLine() override;
  void WriteLine(std::string_view pText) override;
  [[nodiscard]] bool GetAutoFlush() const override { return fAutoFlush; }
  void SetAutoFlush(bool pValue) override { fAutoFlush = pValue; }
  void Dispose() override;

 private:
  std::unique_ptr<TQelFileStream> fStream;
  std::mutex fLock;
  bool fAutoFlush = false;
};

class TFileOperationsUndoStreamWriter : public TConcurrentStreamWriter, public virtual IUndoStreamWriter {
 public:
  using TConcurrentStreamWriter::TConcurrentStreamWriter;

  void AddTitle() override;
  void AddHeader() override;
  void AddFooter() override;
  [[nodiscard]] std::string GetMoveTrashFolder() const override;
  void WriteDeleteOperation(std::string_view pSource) override;
  void WriteMoveOperation(std::string_view pSource, std::string_view pDestination, TLinkType pLinkType) override;
  void Dispose() override { TConcurrentStreamWriter::Dispose(); }
};

// The text in single quotes for a POSIX shell; an inner quote becomes '\''.
[[nodiscard]] std::string QuoteForUndoScript(std::string_view pPath);

}  // namespace qel
