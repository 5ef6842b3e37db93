#pragma once
// A clipboard for tests that is busy for as many calls as a test says, and
// a fixture that installs it with a wait that takes no time, a task dialog
// that only records, and takes all three away again.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/Core.h"
#include "core/logging/TaskDialog.h"
#include "ui/kit/ClipboardBackend.h"

namespace qel::testing {

class TFakeClipboard final : public TInterfacedObject, public virtual IClipboard {
 public:
  // How many of the next calls of each kind fail as a busy clipboard.
  int OpenFailures = 0;
  int ReadFailures = 0;
  int WriteFailures = 0;
  // Calls made, failed ones included.
  int Opens = 0;
  int Reads = 0;
  int Writes = 0;
  // The threads the calls ran on.
  std::vector<std::thread::id> Threads;
  TClipboardContent Content;

  void Open() override { Call(Opens, OpenFailures); }
  std::string GetText() override {
    Call(Reads, ReadFailures);
    const std::string* const text = FindClipboardFormat(Content, kClipboardTextMimeType);
    return text != nullptr ? *text : std::string();
  }
  std::vector<std::string> GetFormats() override {
    Call(Reads, ReadFailures);
    std::vector<std::string> types;
    for (const auto& format : Content) types.push_back(format.MimeType);
    return types;
  }
  std::optional<std::string> GetFormat(std::string_view mimeType) override {
    Call(Reads, ReadFailures);
    const std::string* const data = FindClipboardFormat(Content, mimeType);
    return data != nullptr ? std::optional<std::string>(*data) : std::nullopt;
  }
  void SetContent(const TClipboardContent& content) override {
    Call(Writes, WriteFailures);
    Content = content;
  }

 private:
  void Call(int& calls, int& failures) {
    ++calls;
    Threads.push_back(std::this_thread::get_id());
    if (failures > 0) {
      --failures;
      throw EClipboardException("The clipboard is in use by another program.");
    }
  }
};

class TFakeClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClipboard(fClipboard);
    SetClipboardWait([this](std::uint32_t milliseconds) {
      const std::lock_guard lock(fLock);
      fWaits.push_back(milliseconds);
    });
    SetTaskDialogHandler([this](TTaskDialogProperties& dialog) {
      const std::lock_guard lock(fLock);
      fDialogs.push_back(dialog);
      return kTaskDialogClosed;
    });
  }
  void TearDown() override {
    SetTaskDialogHandler({});
    SetClipboardWait({});
    SetClipboard({});
  }

  // Forgets the waits and dialogs so far.
  void ClearRecords() {
    const std::lock_guard lock(fLock);
    fWaits.clear();
    fDialogs.clear();
  }
  [[nodiscard]] std::vector<std::uint32_t> Waits() const {
    const std::lock_guard lock(fLock);
    return fWaits;
  }
  [[nodiscard]] std::vector<TTaskDialogProperties> Dialogs() const {
    const std::lock_guard lock(fLock);
    return fDialogs;
  }
  void SetText(const std::string& text) { fClipboard->Content = {{std::string(kClipboardTextMimeType), text}}; }

  const std::shared_ptr<TFakeClipboard> fClipboard = New<TFakeClipboard>();

 private:
  mutable std::mutex fLock;
  std::vector<std::uint32_t> fWaits;
  std::vector<TTaskDialogProperties> fDialogs;
};

}  // namespace qel::testing
