#pragma once
// Call-stack texts for logs and crash reports.

#include <exception>
#include <string>

namespace qel {

class TExceptionLogUtils {
 public:
  // Where the exception was raised and the frames below: lines from index
  // firstLine on, at most lineCount of them (all when below 1), each ending
  // with a line break. Without an exception of the program's own (which records
  // its stack when made), the stack of the caller.
  static std::string GetExceptionStackTrace(const std::exception* exception, int firstLine,
                                            int lineCount);
  // The calling thread's stack, all lines when lineCount is below 1.
  static std::string GetThreadStackTrace(int lineCount = 0);
  // The product name for reports and event sources: the program's title,
  // else the product name up to any "/", else the program file's name
  // without its extension.
  static std::string GetProductName();
};

}  // namespace qel
