/*
 * Builds the texts that describe an error (class, message, call stack, product name) and holds the
 * switches and strings that crash reporting works with. The state is process-wide: two atomic
 * flags for the log switch and the freeze mask, and three strings behind one mutex. Stack texts
 * come from platform frames turned into lines, which JoinLines cuts to the range wanted. Configure
 * sets both flags anew, so it has to run before DisableExceptionLog or the mask calls, whose
 * effect it would undo. DecideReport only reads the flags and compares times; acting on the answer
 * is left to its caller.
 */
#include "core/logging/ExceptionLogUtils.h"

#include <atomic>
#include <mutex>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <cxxabi.h>

#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "platform/StackTrace.h"
#include "platform/SystemInfo.h"

namespace qel {
namespace {

std::atomic<bool> gExceptionLogOff{false};
std::atomic<bool> gFreezeMasked{false};
// Guards the three strings below. The getters copy under the lock, so a caller keeps its own text
// when a setter replaces the shared one.
std::mutex gTextLock;
std::string gBugReportFolder;
std::string gOutOfMemoryText;
std::string gGraphicsCardText;

std::string ClassNameOf(const std::exception& exception) {
  int status = 0;
  // The demangler hands out a malloc buffer, so it must be released with free, not delete. If it
  // fails, the raw type name is used instead.
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(typeid(exception).name(), nullptr, nullptr, &status), &std::free);
  std::string name = status == 0 && demangled ? demangled.get() : typeid(exception).name();
  // The program's own classes without their namespace: "EOSError".
  if (const auto scope = name.rfind("::"); scope != std::string::npos) name.erase(0, scope + 2);
  return name;
}

// A frame of an exception's constructor ("qel::EOSError::EOSError(...)").
bool IsConstructorFrame(std::string_view line) {
  const auto arguments = line.find('(');
  if (arguments == std::string_view::npos) return false;
  const auto name = line.substr(0, arguments);
  const auto scope = name.rfind("::");
  if (scope == std::string_view::npos) return false;
  // For "qel::EOSError::EOSError(...)" member is "EOSError" and owner is "qel::EOSError", whose
  // last part is "EOSError" too, so the frame counts as a constructor. A free function without
  // "::" never does.
  const auto member = name.substr(scope + 2);
  const auto owner = name.substr(0, scope);
  const auto ownerScope = owner.rfind("::");
  const auto ownerName = ownerScope == std::string_view::npos ? owner : owner.substr(ownerScope + 2);
  return member == ownerName;
}

// A count below 1 means no limit, and a first index past the end gives an empty text.
std::string JoinLines(const std::vector<std::string>& lines, std::size_t first, int count) {
  std::string text;
  int taken = 0;
  for (std::size_t i = first; i < lines.size() && (count < 1 || taken < count); ++i, ++taken) {
    text += lines[i];
    text += "\r\n";
  }
  return text;
}

}  // namespace

std::string TExceptionLogUtils::GetExceptionStackTrace(const std::exception* exception,
                                                       int firstLine, int lineCount) {
  std::vector<std::string> lines;
  // Only the program's own exceptions carry the stack of their raise; for others, and for null,
  // the cast gives null and the current stack is taken.
  if (const auto* own = dynamic_cast<const Exception*>(exception)) {
    lines = platform::SymbolizeStackTrace(own->RaiseStack());
    // The raiser is the first frame after the exception's own constructors.
    std::size_t raiser = 0;
    while (raiser < lines.size() && IsConstructorFrame(lines[raiser])) ++raiser;
    // Only the leading constructor frames go, one for each class level of the exception; a
    // constructor further down may be the raiser's caller and stays.
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(raiser));
  } else {
    lines = platform::SymbolizeStackTrace(platform::CaptureStackTrace(1));
  }
  // firstLine counts from 1: 3 starts at index 2, while 1, 0 and negative values start at the
  // first line.
  const auto first = static_cast<std::size_t>(std::max(0, firstLine - 1));
  return JoinLines(lines, first, lineCount);
}

std::string TExceptionLogUtils::GetThreadStackTrace(int lineCount) {
  return JoinLines(platform::SymbolizeStackTrace(platform::CaptureStackTrace(1)), 0, lineCount);
}

// Each source is used only if the one before is empty. A missing "/" or "." makes find or rfind
// return npos, and substr then keeps the whole name; "/opt/app/tool.bin" gives "tool".
std::string TExceptionLogUtils::GetProductName() {
  if (std::string title = TProductInfo::Title(); !title.empty()) return title;
  if (std::string name = TProductInfo::ProductName(); !name.empty()) return name.substr(0, name.find('/'));
  const std::string file = platform::ExecutableFilePath();
  const std::string name = file.substr(file.rfind('/') + 1);
  return name.substr(0, name.rfind('.'));
}

std::string TExceptionLogUtils::GetExceptionReportText(const std::exception* exception, int lineCount) {
  if (exception == nullptr) return "Unknown last exception class name!";
  std::string text = "Exception Class : " + ClassNameOf(*exception) + "\r\nException Message : " + exception->what();
  // A negative count also adds the stack, and JoinLines then takes all its lines.
  if (lineCount != 0) text += "\r\n" + GetThreadStackTrace(lineCount);
  return text;
}

void TExceptionLogUtils::Configure(bool debuggerAttached, bool ignoreAttachedDebugger) noexcept {
  gExceptionLogOff = false;
  // The mask starts on only under a debugger that is not to be ignored, since a program halted at
  // a breakpoint looks frozen.
  gFreezeMasked = debuggerAttached && !ignoreAttachedDebugger;
}

void TExceptionLogUtils::DisableExceptionLog() noexcept { gExceptionLogOff = true; }
bool TExceptionLogUtils::ExceptionLogDisabled() noexcept { return gExceptionLogOff; }
void TExceptionLogUtils::MaskFreezeReports() noexcept { gFreezeMasked = true; }
void TExceptionLogUtils::UnmaskFreezeReports() noexcept { gFreezeMasked = false; }
bool TExceptionLogUtils::FreezeReportsMasked() noexcept { return gFreezeMasked; }

std::string TExceptionLogUtils::GetBugReportFile() {
  const std::lock_guard lock(gTextLock);
  return gBugReportFolder.empty() ? std::string("bugreport.qer") : gBugReportFolder + "/bugreport.qer";
}

// Trailing slashes are dropped because GetBugReportFile adds its own: "/var/log//" is stored as
// "/var/log". A lone "/" is kept, as an empty folder would mean the current one.
void TExceptionLogUtils::SetBugReportFolder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::lock_guard lock(gTextLock);
  gBugReportFolder = std::move(folder);
}

std::string TExceptionLogUtils::GetOutOfMemoryText() {
  const std::lock_guard lock(gTextLock);
  return gOutOfMemoryText;
}

void TExceptionLogUtils::SetOutOfMemoryText(std::string text) {
  const std::lock_guard lock(gTextLock);
  gOutOfMemoryText = std::move(text);
}

std::string TExceptionLogUtils::GetGraphicsCardText() {
  const std::lock_guard lock(gTextLock);
  return gGraphicsCardText;
}

void TExceptionLogUtils::SetGraphicsCardText(std::string text) {
  const std::lock_guard lock(gTextLock);
  gGraphicsCardText = std::move(text);
}

TExceptionLogUtils::TReportDecision TExceptionLogUtils::DecideReport(
    bool freeze, std::chrono::system_clock::time_point now,
    std::chrono::system_clock::time_point executableTime) noexcept {
  // The mask is asked first, so a masked freeze is still told apart from other events when the log
  // is off. Errors pass it by.
  if (freeze && FreezeReportsMasked()) return TReportDecision::FreezeMasked;
  if (ExceptionLogDisabled()) return TReportDecision::ExceptionLogOff;
  // The comparison is strict: exactly 365 days after the executable's time a report is still made.
  if (now > executableTime + std::chrono::days(kOutdatedBuildDays)) return TReportDecision::OutdatedBuild;
  return TReportDecision::Report;
}

}  // namespace qel
