#pragma once
// The failures of .NET components, which reach the program only as COM
// errors with the .NET text, turned back into the program's own exception
// classes. The interop layer records the text of each failure as the
// calling thread's pending record; DoSafeCall replaces the COM error of a
// call by the exception that the record maps to.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace qel {

class EDotNetException;

struct TDotNetException {
  std::string FType;            // the short type name ("FileNotFoundException")
  std::string FMessage;         // the .NET message, or the whole text when it does not parse
  std::string FCallStack;       // the whole .NET text as received
  std::string FNativeCallStack; // the program's own stack when the record was made
  std::string FSourceDLL;
  std::string FHelpLink;        // the interop host passes the .NET stack here

  // Splits the .NET text "<Namespace>.<Type>[ (...)]: <message>\r\n<stack>"
  // (or a one-line SMTP reply ending in " - gsmtp") into type and message.
  [[nodiscard]] static TDotNetException Create(std::string_view pMsg, std::string_view pSourceDLL,
                                               std::string_view pHelpLink);

  // Stores the record as the pending one of the thread, replacing an older one.
  static void AddException(TDotNetException pDotNetException, std::thread::id pThreadID = std::this_thread::get_id());
  // The calling thread's pending record, removed when pRemoveIfExists; none
  // when the thread has none.
  [[nodiscard]] static std::optional<TDotNetException> GetLastException(bool pRemoveIfExists);

  // Raises the program's exception for the .NET type (EDotNetException for
  // types without one of their own).
  [[noreturn]] void RaiseDotNetException() const;
  [[nodiscard]] EDotNetException CreateEDotNetException() const;
  [[nodiscard]] bool HasNativeMapping() const;
  [[nodiscard]] std::string ToString() const;

  // The short name of the first dotted type name followed by a colon in the
  // message (the first exception inside an aggregate one); empty when none.
  [[nodiscard]] static std::string FirstAggregatedExceptionType(const EDotNetException& pException);

  // Runs the call into a .NET object; a COM error (EOleException) it raises
  // becomes the exception of the thread's pending record, or stays as it is
  // without one.
  static void DoSafeCall(const std::function<void()>& pDelegate);
};

}  // namespace qel
