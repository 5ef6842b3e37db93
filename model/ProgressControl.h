#pragma once
// The progress display of long operations (exports, file operations, removal
// of results, option imports): what its owner sets and reads, and the one
// place that makes it. The user interface installs its factory at start-up;
// until then, and in runs without a user interface, a headless display keeps
// the values and shows nothing.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/Core.h"
#include "core/threading/ThreadingTypes.h"

namespace qel {

// Options of a progress display, as bits.
using TProgressDialogOptions = std::uint32_t;
inline constexpr TProgressDialogOptions pdoModal = 0x0001;
// The display estimates the remaining time.
inline constexpr TProgressDialogOptions pdoAutoTime = 0x0002;
inline constexpr TProgressDialogOptions pdoNoTime = 0x0004;
inline constexpr TProgressDialogOptions pdoNoMinimize = 0x0008;
inline constexpr TProgressDialogOptions pdoNoProgressBar = 0x0010;
// Indeterminate progress.
inline constexpr TProgressDialogOptions pdoMarquee = 0x0020;
inline constexpr TProgressDialogOptions pdoNoCancel = 0x0040;
// Opens at once instead of after a delay.
inline constexpr TProgressDialogOptions pdoNoDelay = 0x0800;
// No automatic text lines.
inline constexpr TProgressDialogOptions pdoNoAutoText = 0x1000;
// A cancel by the user closes the display at once.
inline constexpr TProgressDialogOptions pdoCloseOnCancel = 0x2000;
// A modal display stays open while other modal windows open.
inline constexpr TProgressDialogOptions pdoIgnoreModalLevel = 0x4000;

// The texts a display starts with; empty ones are left as the display has them.
struct TProgressDialogStrings {
  std::string Caption;
  // What the counted items are ("Folders").
  std::string UnitString;
  std::string UpperLine;
  std::string LowerLine;
  std::string Footer;

  [[nodiscard]] static TProgressDialogStrings Create(std::string pCaption, std::string pUpperLine,
                                                     std::string pLowerLine, std::string pUnitString,
                                                     std::string pFooter);
  friend bool operator==(const TProgressDialogStrings&, const TProgressDialogStrings&) = default;
};

// A progress display; callers may use it from any thread. Its cancellation
// state is the user's cancel (or Cancel).
class IQelProgressControl : public virtual ICancellationIndicator {
 public:
  [[nodiscard]] virtual std::int32_t GetMax() const = 0;
  [[nodiscard]] virtual std::string GetCaption() const = 0;
  virtual void SetMax(std::int32_t pValue) = 0;
  virtual void SetCaption(const std::string& pValue) = 0;
  virtual void SetPosition(std::int32_t pPosition) = 0;
  // Indeterminate progress on or off.
  virtual void SetMarquee(bool pValue) = 0;
  [[nodiscard]] virtual bool GetMarquee() const = 0;
  // Advances the position; non-empty lines replace the two text lines.
  virtual void StepIt(std::int32_t pDelta = 1, const std::string& pNewTextLine1 = {},
                      const std::string& pNewTextLine2 = {}) = 0;
  // Starts a display; nested Show and Close pairs keep one display.
  virtual void Show() = 0;
  virtual void Close() = 0;
  // Requests a cancel.
  virtual void Cancel() = 0;
};

// A progress display whose first automatic text line follows a pattern of
// its own: "%max%", "%unit%" and "%pos%" stand for the total, the name of the
// counted items and the progress.
class IStatusProgress : public virtual IQelProgressControl {
 public:
  [[nodiscard]] virtual std::string GetStatusCaption() const = 0;
  virtual void SetStatusCaption(const std::string& pValue) = 0;
};

// Makes a display with the options and texts.
using TProgressControlFactory =
    std::function<std::shared_ptr<IQelProgressControl>(TProgressDialogOptions, const TProgressDialogStrings&)>;

// Installs the user interface's factory; an empty one brings back headless displays.
void SetProgressControlFactory(TProgressControlFactory pFactory);

// A new display from the installed factory.
[[nodiscard]] std::shared_ptr<IQelProgressControl> CreateProgressControl(TProgressDialogOptions pOptions,
                                                                         const TProgressDialogStrings& pStrings = {});
// A new display whose only text says what it counts.
[[nodiscard]] std::shared_ptr<IQelProgressControl> CreateProgressControl(TProgressDialogOptions pOptions,
                                                                         std::string_view pUnitString);

// The headless display: keeps what it is told and shows nothing. Show starts
// counting afresh and clears a cancel; Close changes nothing.
class TDummyProgressControl : public TInterfacedObject,
                              public virtual IQelProgressControl,
                              public virtual ICancellationToken {
 public:
  explicit TDummyProgressControl(TProgressDialogOptions pOptions = 0, TProgressDialogStrings pStrings = {});

  [[nodiscard]] bool IsCancellationRequested() const override { return fCancelled.load(); }
  // The low 32 bits of the total.
  [[nodiscard]] std::int32_t GetMax() const override { return static_cast<std::int32_t>(fMax.load()); }
  [[nodiscard]] std::string GetCaption() const override;
  void SetMax(std::int32_t pValue) override { fMax.store(pValue); }
  void SetCaption(const std::string& pValue) override;
  void SetPosition(std::int32_t pPosition) override { fPosition.store(pPosition); }
  // Always off: nothing is shown.
  void SetMarquee(bool) override {}
  [[nodiscard]] bool GetMarquee() const override { return false; }
  void StepIt(std::int32_t pDelta, const std::string& pNewTextLine1, const std::string& pNewTextLine2) override;
  void Show() override;
  void Close() override {}
  void Cancel() override { fCancelled.store(true); }

  [[nodiscard]] std::int64_t GetPosition() const noexcept { return fPosition.load(); }
  // What the display was made with.
  [[nodiscard]] TProgressDialogOptions Options() const noexcept { return fOptions; }
  [[nodiscard]] const TProgressDialogStrings& Strings() const noexcept { return fStrings; }

 private:
  const TProgressDialogOptions fOptions;
  const TProgressDialogStrings fStrings;
  std::atomic<std::int64_t> fPosition{0};
  std::atomic<std::int64_t> fMax{0};
  std::atomic<bool> fCancelled{false};
  mutable std::mutex fCaptionLock;
  std::string fCaption;
};

}  // namespace qel
