#pragma once
// Context help of the program's windows. A control, action or menu entry
// carries its help context number in the property "helpContext" (an int) and
// may carry a keyword in "helpKeyword". Help is the HTML manual beside the
// program ("HELP_DE/index.html", else "HELP_EN/...", else "HELP/...") opened
// at the context, else the online manual; two requests for the same context
// within a second open it once (a key held down, a double click).

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class QObject;

namespace qel {

inline constexpr const char* kHelpContextProperty = "helpContext";
inline constexpr const char* kHelpKeywordProperty = "helpKeyword";

// Help commands of a request: a context, the context command they become, a
// keyword, and the contents.
inline constexpr std::uint32_t kHelpCommandContents = 0;
inline constexpr std::uint32_t kHelpCommandContext = 1;
inline constexpr std::uint32_t kHelpCommandContextPopup = 8;
inline constexpr std::uint32_t kHelpCommandHtmlContext = 15;
inline constexpr std::uint32_t kHelpCommandKeyword = 0x0105;

// "?contextid=N" for a context above 0, else empty.
[[nodiscard]] std::string HelpContextSuffix(std::int64_t data);

// The local HTML index for the language ("de", "pt-br": its first two letters
// upper-cased) in the program folder, falling back to English and to the
// plain "HELP" folder; empty when none exists.
[[nodiscard]] std::string FindLocalHelpIndex(const std::string& programFolder, const std::string& language,
                                             const std::function<bool(const std::string&)>& fileExists);

class THelpRequestHandler {
 public:
  struct TServices {
    // Milliseconds of a steady clock.
    std::function<std::uint64_t()> Now;
    std::function<bool(const std::string&)> FileExists;
    // Opens a local "file://" address; opens a web address.
    std::function<bool(const std::string&)> OpenLocal;
    std::function<bool(const std::string&)> OpenWeb;
    std::function<std::string()> ProgramFolder;
    std::function<std::string()> Language;
    std::function<std::string()> OnlineManual;
  };
  // The program's own: steady clock, the executable's folder, the interface
  // language, OpenWithDefaultProgram (quiet) and OpenWebAddress (which shows
  // why nothing opened).
  [[nodiscard]] static TServices DefaultServices();

  explicit THelpRequestHandler(TServices services = DefaultServices());

  // Handles a request (always: the result is true; an opener that cannot
  // start shows the error dialog). A repeat of the last data within 1000 ms
  // opens nothing.
  bool Handle(std::uint32_t command, std::int64_t data);

 private:
  TServices fServices;
  std::int64_t fLastData = -1;
  std::uint64_t fLastTime = 0;
};

// The application's help handler: installed by the main form when it is first
// shown; a request without one goes unanswered (false).
using TApplicationHelpHandler = std::function<bool(std::uint32_t command, std::int64_t data)>;
void SetApplicationHelpHandler(TApplicationHelpHandler handler);
[[nodiscard]] bool HasApplicationHelpHandler();
bool InvokeApplicationHelp(std::uint32_t command, std::int64_t data);
// The process's one handler with the program's services.
[[nodiscard]] THelpRequestHandler& ApplicationHelpRequests();

// The help context and keyword of what asked for help: an action's own, else
// the focused control's; a widget's own, else its parent's; else the focused
// control's. Then asks the application for the context, else the keyword,
// else the contents.
void ShowFormHelp(QObject* sender);

}  // namespace qel
