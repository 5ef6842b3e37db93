#pragma once
// Facts about the machine, the operating system and the running process:
// the program's own file, the access-denied test of error numbers, the
// computer's name, the tick count and a delay, the operating-system version
// and its gate, virtual machines, the portable installation, memory figures,
// page measure units; and TConvert (Convert.h).
//
// Readers of system files take a root folder that stands in for "/" (empty:
// the real one), so that tests can hand them a prepared tree.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/system/ComputerName.h"
#include "core/system/Convert.h"

namespace qel {

// The operating-system version record: the kernel's numbers as the version
// (uname "6.1.0-18-amd64" gives 6, 1 and build 0) and the distribution from
// os-release.
struct TOSVersionInfo {
  std::uint32_t Major = 0;
  std::uint32_t Minor = 0;
  std::uint32_t Build = 0;
  std::string KernelRelease;
  std::string Machine;              // "x86_64", "aarch64", ...
  std::string DistributionId;       // ID, e.g. "debian"
  std::string DistributionName;     // PRETTY_NAME, else NAME, else "Linux"
  std::string DistributionVersion;  // VERSION_ID
};

enum class TPageMeasureUnits { pmDefault, pmMillimeters, pmInches };

struct TSystem {
  enum class TProcessMessages { pmNoMessages, pmPaintMessages, pmAllMessages, pmDialogMessages, pmDefault };

  // --- operating system ------------------------------------------------------
  // The running system's record, read once.
  [[nodiscard]] static const TOSVersionInfo& GetOSVersion();
  // The record read now, with the distribution from <root>/etc/os-release.
  [[nodiscard]] static TOSVersionInfo ReadOSVersion(const std::string& root = {});
  // The name shown for the system: the distribution and the kernel release.
  [[nodiscard]] static std::string GetOSName(const TOSVersionInfo& version);

  // The oldest kernel the program runs on: 4.19, the oldest long-term line
  // that has every kernel interface the program calls (statx came with 4.11).
  static constexpr std::uint32_t kMinKernelMajor = 4;
  static constexpr std::uint32_t kMinKernelMinor = 19;
  [[nodiscard]] static bool IsMinOSSupported(const TOSVersionInfo& version) noexcept;
  // The start-up gate: true on a supported system. Otherwise the unsupported
  // handler shows the translated message (and may offer the product's page)
  // and false tells the caller to end the start-up quietly.
  [[nodiscard]] static bool EnsureMinOSSupport(std::string_view homepageAddress);
  // The UI installs a handler that shows the message with the buttons Yes and
  // No and opens the address on Yes; by default the message goes to standard
  // error.
  using TUnsupportedOSHandler = std::function<void(const std::string& message, const std::string& productPage)>;
  static void SetUnsupportedOSHandler(TUnsupportedOSHandler handler);
  // The message and the product's page for the gate.
  [[nodiscard]] static std::string UnsupportedOSMessage(std::string_view productName, std::string_view osName,
                                                        std::string_view homepageAddress);
  // The homepage address, "/", the product name in lower case with blanks
  // as "_", and "/".
  [[nodiscard]] static std::string ProductPageAddress(std::string_view homepageAddress, std::string_view productName);

  // True on a 64-bit x86 system (an ARM64 system gives false).
  [[nodiscard]] static bool Is64BitSystem();
  [[nodiscard]] static std::uint32_t GetOSBuildNumber();
  // True when the system was booted into single-user, rescue or emergency mode.
  [[nodiscard]] static bool InSaveMode(const std::string& root = {});
  [[nodiscard]] static bool IsRescueBoot(std::string_view kernelCommandLine);
  // True when the firmware tables name a virtual machine: the product name
  // contains "virtual", or the system, board or BIOS maker is a maker of
  // virtual machines.
  [[nodiscard]] static bool IsVirtualMachine(const std::string& root = {});
  // The language tag of the system's default locale ("en-US"); empty when
  // none is configured.
  [[nodiscard]] static std::string GetOSLanguage(const std::string& root = {});

  // --- installation, user and process ------------------------------------------
  // The folder that holds the system's own files, with its trailing delimiter.
  [[nodiscard]] static std::string SystemRootDrive() { return "/"; }
  // True when the process runs with root's rights.
  [[nodiscard]] static bool IsAdministrator() noexcept;
  // Sets a variable of the process environment; false when it cannot be set.
  static bool SetEnvironmentVariable(std::string_view name, std::string_view value);
  // The text of the calling thread's last error number; empty when it is 0.
  [[nodiscard]] static std::string GetLastErrorMessage();
  // Available physical memory in bytes.
  [[nodiscard]] static std::int64_t GetFreeAvailableMemory() noexcept;
  // The process's working set (resident memory) in bytes; INT64_MIN when the
  // system does not tell.
  [[nodiscard]] static std::int64_t GetWorkingSetSize() noexcept;
  [[nodiscard]] static std::uint32_t GetMemoryAllocationGranularity() noexcept;

  // Waits the milliseconds in steps of 5 ms. On the main thread each step
  // lets the installed message pump handle the kind of messages asked for
  // and runs the calls queued for the main thread; elsewhere it only sleeps.
  static void Delay(std::uint32_t milliseconds, TProcessMessages processMessages = TProcessMessages::pmDefault);
  // The UI's message pump for Delay (none by default).
  using TMessagePump = std::function<void(TProcessMessages processMessages)>;
  static void SetMessagePump(TMessagePump pump);

  // Masks the six floating-point exceptions.
  static void MaskFloatingPointExceptions() noexcept;

  // --- page measure units ----------------------------------------------------
  // True when the user's locale measures in metric units.
  [[nodiscard]] static bool CurrentLocaleIsMetric();
  // Tenths of a millimetre to the unit and back: millimetres (factor 10),
  // inches (254), pmDefault by the locale; EUnknownEnumException otherwise.
  [[nodiscard]] static double LoMetricToUnit(double value, TPageMeasureUnits unit);
  [[nodiscard]] static double UnitToLoMetric(double value, TPageMeasureUnits unit);

  // --- the program's own file --------------------------------------------------
  // The absolute path of the running program's file; empty when unknown.
  [[nodiscard]] static std::string GetExecutingFile();
  // Its folder, ending in "/"; empty when the file is unknown.
  [[nodiscard]] static std::string GetExecutingDir();

  // True for the error numbers that mean the caller may not access the
  // object: access denied, network path not found, network name deleted,
  // network access denied, logon failure, file cannot be accessed.
  [[nodiscard]] static bool IsAccessDeniedError(std::uint32_t errorCode) noexcept;

  // File descriptors are valid from 0 on; -1 and below mark none.
  [[nodiscard]] static constexpr bool IsValidHandle(int handle) noexcept { return handle >= 0; }

  // The computer's name in the format, asked once per format for the life of
  // the process; empty when the format has no answer (asked again next time).
  [[nodiscard]] static std::string GetComputerName(COMPUTER_NAME_FORMAT format);

  // True when this copy runs portable: the installer's uninstall data
  // ("unins000.dat") does not lie beside the program and, when the options
  // layer already names its file, that file lies beside the program and
  // exists. Computed on the first call and then kept.
  [[nodiscard]] static bool IsPortable();
  // The portable test for a given program folder; an empty options file
  // name means that no options object exists yet.
  [[nodiscard]] static bool IsPortableInstallation(std::string_view programDir, std::string_view optionsFileName);
  // The options layer (above core) tells IsPortable where its file lies;
  // the query answers empty while no options object exists.
  using TOptionsFileQuery = std::function<std::string()>;
  static void SetOptionsFileQuery(TOptionsFileQuery query);

  // Milliseconds of a monotonic clock, 64 bits wide (no wrap-around).
  [[nodiscard]] static std::uint64_t TickCount() noexcept;
  // TickCount minus the start, taken unsigned, is at least the span: a start
  // that lies ahead of the clock counts as long elapsed.
  [[nodiscard]] static bool IsTimeElapsed(std::uint64_t startTickCount, std::uint64_t timeSpan) noexcept;
};

}  // namespace qel
