/*
 * Turns fatal signals, uncaught exceptions, reported exceptions and freezes into bug reports. A
 * dying process only writes a raw record to a descriptor opened in advance and may start a new
 * instance. The next Install turns that record into the pending report, which TakePendingReport
 * hands out once and ShowPendingReport puts before the user. Errors in a process that lives on are
 * formatted at once and, unless DecideReport rules otherwise, appended to the report file. The
 * signal handler reads gSignal without a lock; gLock guards the settings and the pending report.
 */
#include "app/crash/CrashReporter.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <sstream>
#include <typeinfo>

#include "core/Exceptions.h"
#include "core/logging/CommonMessageManager.h"
#include "core/logging/DotNetException.h"
#include "core/logging/ExceptionLogUtils.h"
#include "core/logging/SecretMask.h"
#include "options/common/Telemetry.h"
#include "platform/StackTrace.h"
#include "platform/SystemInfo.h"

extern char** environ;

namespace qel {
namespace {

// The index in this array is also the index in TSignalState::Previous.
constexpr std::array<int, 5> kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::string_view kRecordFileName = "bugreport.crash";
constexpr std::size_t kAlternateStackSize = 64 * 1024;

// Everything the signal handler reads is made before it can run and not
// changed while the handlers are installed.
struct TSignalState {
  // Opened by Install, so the handler needs no path; -1 means there is nowhere to write, and
  // WriteRecord returns.
  int RecordFd = -1;
  // The record's field lines; replaced whole (RefreshReportFields), never changed in place.
  std::atomic<const std::string*> FieldLines{nullptr};
  // Orders the writers only. The handler must not take it, since the interrupted thread may hold
  // it.
  std::mutex FieldLock;
  // Owns each text ever published, so a pointer loaded from FieldLines stays valid however late it
  // is read.
  std::vector<std::unique_ptr<const std::string>> FieldTexts;
  std::string RestartPath;
  std::vector<std::string> RestartArguments;
  // Points into the strings of RestartArguments, which must not change while this is in use. Empty
  // means no restart.
  std::vector<char*> RestartArgv;
  // What was set before the first Install, for Uninstall to put back.
  std::array<struct sigaction, kFatalSignals.size()> Previous{};
  std::terminate_handler PreviousTerminate = nullptr;
  std::vector<char> AlternateStack;
  bool Installed = false;
};

// Never destroyed: a signal during the program's exit still finds it.
TSignalState& gSignal = *new TSignalState;
// The first to set it writes the record and restarts the program. A later signal or terminate
// call, even one raised by the handler itself, skips both.
std::atomic<bool> gHandling{false};

// Guards the three variables below. It is not recursive, so nothing that calls Settings() or
// ExecutableTime() may hold it.
std::mutex gLock;
TCrashReporterSettings gSettings;
std::optional<std::string> gPendingReport;
std::optional<std::chrono::system_clock::time_point> gExecutableTimeForTesting;

const char* SignalName(int signal) noexcept {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

const char* SignalMessage(int signal) noexcept {
  switch (signal) {
    case SIGSEGV: return "Access violation";
    case SIGBUS: return "Bus error";
    case SIGFPE: return "Arithmetic error";
    case SIGILL: return "Illegal instruction";
    case SIGABRT: return "The program was aborted";
    default: return "Fatal signal";
  }
}

// Async-signal-safe from here to OnTerminate.
void WriteRecord(const char* className, const char* message, const void* address, bool hasAddress,
                 int skipFrames) noexcept {
  const int fd = gSignal.RecordFd;
  if (fd < 0) return;
  // Emptied first, so no tail of longer earlier content is left behind the new record.
  if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) return;
  using namespace platform;
  WriteText(fd, "tolvane crash record\n");
  if (const std::string* const fields = gSignal.FieldLines.load()) WriteText(fd, fields->c_str());
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // The words "thread ", "class " and "message " are the prefixes ReportFromCrashRecord looks for,
  // one entry to a line; change both sides together.
  WriteText(fd, "time ");
  WriteDecimal(fd, now.tv_sec);
  WriteText(fd, "\nthread ");
  WriteDecimal(fd, ::syscall(SYS_gettid));
  WriteText(fd, "\nclass ");
  WriteText(fd, className);
  WriteText(fd, "\nmessage ");
  WriteText(fd, message);
  if (hasAddress) {
    WriteText(fd, " at address ");
    WriteHex(fd, reinterpret_cast<std::uintptr_t>(address));
  }
  WriteText(fd, "\n");
  // The frames are bare addresses, meaningful only with the module map written next, since the
  // next run may load its modules elsewhere.
  WriteRawStackTrace(fd, skipFrames);
  WriteModuleMap(fd);
  WriteText(fd, "end record\n");
  (void)::fsync(fd);
}

// A new instance, started through the system calls themselves: the C
// library's fork runs handlers that may take locks the crash holds.
void StartAgain() noexcept {
  if (gSignal.RestartArgv.empty()) return;
  // In the child the result is 0 and execve replaces it; _exit is reached only if execve fails,
  // and skips the exit handlers copied from the parent. If the fork fails, the parent simply goes
  // on to its own end.
  const long child = ::syscall(SYS_fork);
  if (child == 0) {
    ::syscall(SYS_execve, gSignal.RestartPath.c_str(), gSignal.RestartArgv.data(), environ);
    ::_exit(127);
  }
}

void OnFatalSignal(int signal, siginfo_t* info, void* /*context*/) {
  if (!gHandling.exchange(true)) {
    // For these four si_addr is the faulting address; for SIGABRT it has no such meaning.
    const bool hasAddress = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
    WriteRecord(SignalName(signal), SignalMessage(signal), info != nullptr ? info->si_addr : nullptr, hasAddress, 1);
    // After the record is complete, because the new instance reads and then empties that file in
    // its Install.
    StartAgain();
  }
  // The signal's own end: the process dies of it, as without a handler.
  struct sigaction standard{};
  // The signal is blocked while its handler runs, so the one raised below is delivered on return
  // and ends the process with the proper signal status.
  standard.sa_handler = SIG_DFL;
  ::sigemptyset(&standard.sa_mask);
  ::sigaction(signal, &standard, nullptr);
  ::raise(signal);
}

std::string ClassNameOf(const std::type_info& type) {
  int status = 0;
  // The demangled name is allocated with malloc and so has to be released with free.
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Keeps what follows the last "::": "qel::EInvalidOperation" becomes "EInvalidOperation". If
  // demangling failed, the raw type name is used.
  if (const auto scope = name.rfind("::"); scope != std::string::npos) name.erase(0, scope + 2);
  return name;
}

// Not a signal handler: it may take the exception's text. The record is
// written here, so the SIGABRT of abort() only ends the process.
[[noreturn]] void OnTerminate() {
  std::string className = "std::terminate";
  std::string message = "terminate called without an active exception";
  // Within a terminate handler this is the uncaught exception; null means terminate was called for
  // another reason, and the defaults above stand.
  if (const std::exception_ptr error = std::current_exception()) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& exception) {
      // typeid of a reference gives the object's real class, not std::exception.
      className = ClassNameOf(typeid(exception));
      message = MaskSecrets(exception.what());
    } catch (...) {
      className = "unknown exception";
      message = "an exception that is no std::exception";
    }
  }
  // The record holds one entry per line, so a line break would cut the message off at that point.
  for (char& c : message)
    if (c == '\n' || c == '\r') c = ' ';
  // Setting the flag also keeps the handler for the coming SIGABRT from replacing this record with
  // its own.
  if (!gHandling.exchange(true)) {
    WriteRecord(className.c_str(), message.c_str(), nullptr, false, 1);
    StartAgain();
  }
  std::abort();
}

std::string RecordPath(const std::string& folder) {
  return (std::filesystem::path(folder.empty() ? "." : folder) / kRecordFileName).string();
}

// The fields as record lines ("field <name>\t<value>"), without line breaks in them.
std::string FieldLinesOf(const TReportFields& fields) {
  std::string lines;
  for (auto [name, value] : fields) {
    // A line break would end the entry early. The tab is the separator between name and value, so
    // it is replaced as well.
    for (char& c : value)
      if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    lines += "field " + name + "\t" + value + "\n";
  }
  return lines;
}

std::chrono::system_clock::time_point ExecutableTime() {
  {
    const std::lock_guard lock(gLock);
    if (gExecutableTimeForTesting) return *gExecutableTimeForTesting;
  }
  struct stat status {};
  // If the file cannot be examined, the program counts as just built.
  if (::stat(platform::ExecutableFilePath().c_str(), &status) != 0) return std::chrono::system_clock::now();
  return std::chrono::system_clock::from_time_t(status.st_mtim.tv_sec);
}

// Returns a copy, so the callbacks in it are called without gLock held and may themselves come
// back into this class.
TCrashReporterSettings Settings() {
  const std::lock_guard lock(gLock);
  return gSettings;
}

// The report of an error in this process, with the .NET details of the
// thread's failed call when one is pending.
std::string InProcessReport(const TReportBody& body) {
  TReportFields fields = CollectReportFields();
  fields.emplace_back("CrashedThreadID", CrashedThreadIDText(::syscall(SYS_gettid)));
  TReportBody full = body;
  // The pending .NET error adds two fields to the header and its own call stack below the native
  // one.
  if (const auto dotNet = TDotNetException::GetLastException(true)) {
    fields.emplace_back(".Net Error Message", dotNet->FMessage);
    fields.emplace_back(".Net Exception Type", dotNet->FType);
    full.StackLines.push_back("");
    full.StackLines.push_back(".Net Callstack:");
    full.StackLines.push_back(dotNet->FCallStack);
  }
  return FormatReport(fields, full);
}

bool IsOutOfMemory(const std::exception_ptr& error) {
  // Throwing the error again is the way to test its type. The pointer must not be null, as
  // rethrowing null is undefined.
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (const EOutOfMemory&) {
    return true;
  } catch (const EOutOfResources&) {
    return true;
  } catch (...) {
    return false;
  }
}

TReportBody BodyOf(const std::exception_ptr& error) {
  TReportBody body;
  try {
    std::rethrow_exception(error);
  } catch (const Exception& exception) {
    // An Exception brings the stack of the place where it was raised. The other kinds carry none,
    // so their reports show the stack captured here, at the time of reporting.
    body = {ClassNameOf(typeid(exception)), MaskSecrets(exception.what()),
            platform::SymbolizeStackTrace(exception.RaiseStack())};
  } catch (const std::exception& exception) {
    body = {ClassNameOf(typeid(exception)), MaskSecrets(exception.what()),
            platform::SymbolizeStackTrace(platform::CaptureStackTrace(2))};
  } catch (...) {
    body = {"unknown exception", "an exception that is no std::exception",
            platform::SymbolizeStackTrace(platform::CaptureStackTrace(2))};
  }
  return body;
}

// Completes the telemetry event's name: "ME_Freeze" with Restart gives "ME_Freeze_Restart".
const char* ActionSuffix(TCrashAction action) {
  switch (action) {
    case TCrashAction::Continue: return "_Continue";
    case TCrashAction::Restart: return "_Restart";
    case TCrashAction::Close: return "_Close";
  }
  return "";
}

}  // namespace

void TCrashReporter::Install(TCrashReporterSettings settings) {
  const std::string record = RecordPath(settings.ReportFolder);
  // The run before crashed: its record becomes the pending report.
  {
    // Must come before the open() below, whose O_TRUNC erases the record. A missing or empty file
    // gives no report.
    std::ifstream in(record, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (const std::string report = ReportFromCrashRecord(text.str()); !report.empty()) {
      std::filesystem::create_directories(settings.ReportFolder.empty() ? "." : settings.ReportFolder);
      {
        // AppendToBugReportFile takes its folder from gSettings, so they are set early here; the
        // block ends first because that call locks gLock again.
        const std::lock_guard lock(gLock);
        gSettings = settings;
      }
      AppendToBugReportFile(report);
      const std::lock_guard lock(gLock);
      gPendingReport = report;
    }
  }
  {
    const std::lock_guard lock(gLock);
    gSettings = settings;
  }
  // A folder that cannot be created does not stop the start; if open() then fails, the descriptor
  // is -1 and no record is written.
  std::error_code ignored;
  std::filesystem::create_directories(settings.ReportFolder.empty() ? "." : settings.ReportFolder, ignored);
  if (gSignal.RecordFd >= 0) ::close(gSignal.RecordFd);
  // The file is readable by its owner only, and the descriptor does not pass to a program started
  // with execve.
  gSignal.RecordFd = ::open(record.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // Done before the handlers go in, because collecting fields allocates memory, which a signal
  // handler must not do.
  RefreshReportFields();
  gSignal.RestartPath = settings.RestartProgram;
  gSignal.RestartArguments.clear();
  gSignal.RestartArgv.clear();
  if (!settings.RestartProgram.empty()) {
    gSignal.RestartArguments.push_back(settings.RestartProgram);
    for (const auto& argument : settings.RestartArguments) gSignal.RestartArguments.push_back(argument);
    // Pointers are taken only once the list is complete, since a growing vector moves its strings.
    // execve needs the null at the end, and the program's path comes first as argv[0].
    for (auto& argument : gSignal.RestartArguments) gSignal.RestartArgv.push_back(argument.data());
    gSignal.RestartArgv.push_back(nullptr);
  }
  platform::PrepareSignalSafeStackTrace();
  // A stack of its own, so that a stack overflow is reported too.
  gSignal.AlternateStack.resize(kAlternateStackSize);
  // An alternate stack holds for the calling thread alone, so a stack overflow is covered only in
  // the thread that runs Install.
  stack_t alternate{};
  alternate.ss_sp = gSignal.AlternateStack.data();
  alternate.ss_size = gSignal.AlternateStack.size();
  (void)::sigaltstack(&alternate, nullptr);
  gHandling = false;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    // The old handler is saved on the first Install only. A repeated call would otherwise save
    // OnFatalSignal itself, and Uninstall would put that back.
    struct sigaction action{};
    action.sa_sigaction = &OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(kFatalSignals[i], &action, gSignal.Installed ? nullptr : &gSignal.Previous[i]);
  }
  if (!gSignal.Installed) gSignal.PreviousTerminate = std::set_terminate(&OnTerminate);
  gSignal.Installed = true;
}

void TCrashReporter::RefreshReportFields() {
  // Built before the lock and before publishing, so the handler finds either the old text or the
  // new one, both complete.
  auto text = std::make_unique<const std::string>(FieldLinesOf(CollectReportFields()));
  const std::lock_guard lock(gSignal.FieldLock);
  // A handler running now may still read the text before; it stays.
  gSignal.FieldLines = text.get();
  // Moving the unique_ptr leaves the string where it is, so the pointer published above stays
  // right.
  gSignal.FieldTexts.push_back(std::move(text));
}

void TCrashReporter::Uninstall() {
  if (!gSignal.Installed) return;
  // The handlers go before the descriptor is closed, so that a late signal does not write to a
  // closed or reused descriptor.
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) ::sigaction(kFatalSignals[i], &gSignal.Previous[i], nullptr);
  std::set_terminate(gSignal.PreviousTerminate);
  if (gSignal.RecordFd >= 0) ::close(gSignal.RecordFd);
  gSignal.RecordFd = -1;
  gSignal.Installed = false;
  const std::lock_guard lock(gLock);
  gPendingReport.reset();
  gExecutableTimeForTesting.reset();
}

std::optional<std::string> TCrashReporter::TakePendingReport() {
  const std::lock_guard lock(gLock);
  // Emptied in the same step, so a second call gets nothing and the report is not shown twice.
  return std::exchange(gPendingReport, std::nullopt);
}

void TCrashReporter::AppendToBugReportFile(const std::string& report) {
  const std::string folder = Settings().ReportFolder;
  const std::string path = (std::filesystem::path(folder.empty() ? "." : folder) / "bugreport.qer").string();
  std::ofstream out(path, std::ios::binary | std::ios::app);
  // The extra CR LF leaves an empty line between reports in the file.
  out << report << "\r\n";
  // Failure is only logged, so callers still go on to show or return the report.
  if (!out) TCommonMessageManager::WriteError("The bug report could not be written to %s", {path});
}

void TCrashReporter::SetExecutableTimeForTesting(std::chrono::system_clock::time_point time) {
  const std::lock_guard lock(gLock);
  gExecutableTimeForTesting = time;
}

// Returns the user's choice without carrying it out; the error must not be null.
TCrashAction TCrashReporter::ReportException(std::exception_ptr error) {
  const TCrashReporterSettings settings = Settings();
  // Want of memory is handled apart: no report, no file entry and no telemetry event here.
  if (IsOutOfMemory(error)) {
    const std::string text = TExceptionLogUtils::GetOutOfMemoryText();
    if (text.empty()) return TCrashAction::Continue;
    // Without a GUI this closes the program, whereas other errors continue in that case (see
    // AskUser).
    if (settings.NoGui) return TCrashAction::Close;
    if (settings.TellOutOfMemory && settings.TellOutOfMemory(text)) TExceptionLogUtils::SetOutOfMemoryText("");
    return TCrashAction::Continue;
  }
  const TReportBody body = BodyOf(error);
  TCommonMessageManager::WriteDebug("TExceptionLogUtils.ExceptionHandler: " + body.Message);
  switch (TExceptionLogUtils::DecideReport(false, std::chrono::system_clock::now(), ExecutableTime())) {
    case TExceptionLogUtils::TReportDecision::ExceptionLogOff:
      TCommonMessageManager::WriteDebug("TExceptionLogUtils.ExceptionHandler: Exceptionlog has been turned off.");
      return TCrashAction::Continue;
    case TExceptionLogUtils::TReportDecision::OutdatedBuild:
      // The report of an outdated build goes to the log alone, not to the report file or the
      // dialog.
      TCommonMessageManager::WriteError(InProcessReport(body));
      if (settings.ApologiseForOutdatedBuild && !settings.NoGui) settings.ApologiseForOutdatedBuild();
      return TCrashAction::Continue;
    case TExceptionLogUtils::TReportDecision::FreezeMasked:
    case TExceptionLogUtils::TReportDecision::Report:
      break;
  }
  const std::string report = InProcessReport(body);
  // Written before the user is asked, so the report is on disk whatever is chosen.
  AppendToBugReportFile(report);
  TTelemetry::AddEvent("ME_Exception", 1);
  return AskUser({report, false, true});
}

std::optional<std::string> TCrashReporter::ReportFreeze(const std::vector<std::string>& mainThreadStack) {
  switch (TExceptionLogUtils::DecideReport(true, std::chrono::system_clock::now(), ExecutableTime())) {
    case TExceptionLogUtils::TReportDecision::FreezeMasked:
      TTelemetry::AddEvent("ME_Freeze_Masked", 1);
      TCommonMessageManager::WriteDebug("TExceptionLogUtils.ExceptionHandler: Freeze report has been masked.");
      return std::nullopt;
    case TExceptionLogUtils::TReportDecision::ExceptionLogOff:
      TCommonMessageManager::WriteDebug("TExceptionLogUtils.ExceptionHandler: Exceptionlog has been turned off.");
      return std::nullopt;
    // Unlike an exception, a freeze is reported from an outdated build too.
    case TExceptionLogUtils::TReportDecision::OutdatedBuild:
    case TExceptionLogUtils::TReportDecision::Report:
      break;
  }
  std::string report = InProcessReport({"Freeze", "The application seems to be frozen", mainThreadStack});
  AppendToBugReportFile(report);
  TTelemetry::AddEvent("ME_Freeze", 1);
  // Nobody is asked here; showing the report is left to the caller.
  return report;
}

TCrashAction TCrashReporter::ShowPendingReport(const std::string& report) {
  const TCrashReporterSettings settings = Settings();
  switch (TExceptionLogUtils::DecideReport(false, std::chrono::system_clock::now(), ExecutableTime())) {
    case TExceptionLogUtils::TReportDecision::ExceptionLogOff:
      return TCrashAction::Continue;
    case TExceptionLogUtils::TReportDecision::OutdatedBuild:
      if (settings.ApologiseForOutdatedBuild && !settings.NoGui) settings.ApologiseForOutdatedBuild();
      return TCrashAction::Continue;
    case TExceptionLogUtils::TReportDecision::FreezeMasked:
    case TExceptionLogUtils::TReportDecision::Report:
      break;
  }
  // Install has already appended this report to the file, so that is not repeated. The last value
  // below withholds the restart button.
  TTelemetry::AddEvent("ME_Exception", 1);
  return AskUser({report, false, false});
}

TCrashAction TCrashReporter::AskUser(const TCrashReportView& view) {
  const TCrashReporterSettings settings = Settings();
  // With no one to ask, the program goes on.
  if (settings.NoGui || !settings.AskUser) return TCrashAction::Continue;
  const TCrashAction action = settings.AskUser(view);
  TTelemetry::AddEvent(std::string(view.Freeze ? "ME_Freeze" : "ME_Exception") + ActionSuffix(action), 1);
  // Restart and Close are about to end this process, so the events are flushed now.
  if (action != TCrashAction::Continue) TTelemetry::Flush(true);
  return action;
}

}  // namespace qel
