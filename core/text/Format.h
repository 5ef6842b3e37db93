#pragma once
// The program's %-format: "%s", "%d", "%u", "%x", "%f", "%g", "%e", "%n",
// "%m", "%p" with optional index ("%0:s"), "-" (left-justify), width and
// precision ("*" takes them from the arguments); "%%" is one percent sign.
// A specifier that does not fit its argument, or runs out of arguments,
// raises EConvertError.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qel {

class TFormatArg {
 public:
  using Value = std::variant<std::string, std::int64_t, std::uint64_t, double, const void*>;

  TFormatArg(std::string_view text) : fValue(std::string(text)) {}
  TFormatArg(const std::string& text) : fValue(text) {}
  TFormatArg(const char* text) : fValue(std::string(text ? text : "")) {}
  TFormatArg(char c) : fValue(std::string(1, c)) {}
  TFormatArg(bool value) : fValue(std::int64_t{value ? 1 : 0}) {}
  TFormatArg(int value) : fValue(std::int64_t{value}) {}
  TFormatArg(long value) : fValue(std::int64_t{value}) {}
  TFormatArg(long long value) : fValue(std::int64_t{value}) {}
  TFormatArg(unsigned value) : fValue(std::uint64_t{value}) {}
  TFormatArg(unsigned long value) : fValue(std::uint64_t{value}) {}
  TFormatArg(unsigned long long value) : fValue(std::uint64_t{value}) {}
  TFormatArg(double value) : fValue(value) {}
  TFormatArg(const void* pointer) : fValue(pointer) {}

  [[nodiscard]] const Value& Get() const noexcept { return fValue; }

 private:
  Value fValue;
};

using TFormatArgs = std::vector<TFormatArg>;

std::string Format(std::string_view format, const TFormatArgs& args);

// A whole number grouped by the thread's thousands separator, as "%.0n"
// formats it, without a pattern to parse.
std::string FormatWholeNumber(std::int64_t value);
// Braced arguments ("%s", {name}) choose this form, also where an overload
// would otherwise take the braces for a string.
inline std::string Format(std::string_view format, std::initializer_list<TFormatArg> args) {
  return Format(format, TFormatArgs(args));
}

}  // namespace qel
