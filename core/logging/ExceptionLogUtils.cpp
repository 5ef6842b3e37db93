#include "core/logging/ExceptionLogUtils.h"

#include <string_view>
#include <vector>

#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "platform/StackTrace.h"
#include "platform/SystemInfo.h"

namespace qel {
namespace {

// A frame of an exception's constructor ("qel::EOSError::EOSError(...)").
bool IsConstructorFrame(std::string_view line) {
  const auto arguments = line.find('(');
  if (arguments == std::string_view::npos) return false;
  const auto name = line.substr(0, arguments);
  const auto scope = name.rfind("::");
  if (scope == std::string_view::npos) return false;
  const auto member = name.substr(scope + 2);
  const auto owner = name.substr(0, scope);
  const auto ownerScope = owner.rfind("::");
  const auto ownerName = ownerScope == std::string_view::npos ? owner : owner.substr(ownerScope + 2);
  return member == ownerName;
}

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
  if (const auto* own = dynamic_cast<const Exception*>(exception)) {
    lines = platform::SymbolizeStackTrace(own->RaiseStack());
    // The raiser is the first frame after the exception's own constructors.
    std::size_t raiser = 0;
    while (raiser < lines.size() && IsConstructorFrame(lines[raiser])) ++raiser;
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(raiser));
  } else {
    lines = platform::SymbolizeStackTrace(platform::CaptureStackTrace(1));
  }
  const auto first = static_cast<std::size_t>(std::max(0, firstLine - 1));
  return JoinLines(lines, first, lineCount);
}

std::string TExceptionLogUtils::GetThreadStackTrace(int lineCount) {
  return JoinLines(platform::SymbolizeStackTrace(platform::CaptureStackTrace(1)), 0, lineCount);
}

std::string TExceptionLogUtils::GetProductName() {
  if (std::string title = TProductInfo::Title(); !title.empty()) return title;
  if (std::string name = TProductInfo::ProductName(); !name.empty()) return name.substr(0, name.find('/'));
  const std::string file = platform::ExecutableFilePath();
  const std::string name = file.substr(file.rfind('/') + 1);
  return name.substr(0, name.rfind('.'));
}

}  // namespace qel
