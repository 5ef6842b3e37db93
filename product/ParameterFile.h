#pragma once
// The command line that a start keeps for later: the text the program was
// started with (or one that a second instance handed over), and the
// "parameters" file through which a start by the elevated-start task would
// learn it. There is no elevated-start task here (SkipUAC is false), so
// GetCommandLine gives the kept text; the file is still written, readable by
// its user only, since it may carry paths and search words.
//
// A command-line text is the arguments joined by blanks, an argument that
// holds a blank, a control character or a double quote (or is empty)
// enclosed in double quotes with its own quotes doubled, as
// TQelCommandLineParser::SplitCommandLine reads it back: every argument is
// one word of the text, whatever it holds.

#include <span>
#include <string>
#include <string_view>

namespace tolvane {

// The elevated-start task exists for this executable. There is no
// scheduled task here, so never.
[[nodiscard]] constexpr bool SkipUAC() noexcept { return false; }

class TParameterFile {
 public:
  static constexpr std::string_view kFileName = "parameters";

  // With pIgnoreOptionsPath false and the options file beside the program
  // (a portable copy): the program's folder; otherwise the program's folder
  // of the user (TPath::GetAppDataPath). The file name appended.
  [[nodiscard]] static std::string GetParameterFilePath(std::string_view pFileName, bool pIgnoreOptionsPath);

  // The text of the arguments.
  [[nodiscard]] static std::string CommandLineText(std::span<const std::string> pArguments);
  // The process's arguments (without the program) as text.
  [[nodiscard]] static std::string ProcessCommandLine();

  // The kept command line: the process's until SetCommandLine replaces it.
  [[nodiscard]] static std::string StoredCommandLine();
  static void SetCommandLine(std::string_view pCmdLine);
  // Back to the process's command line (the end of the program, tests).
  static void ResetCommandLine();

  // Writes the process's command line, a blank and pAdditionalParams into
  // GetParameterFilePath("parameters", false), replacing the file, as UTF-8
  // with byte-order mark and with mode 0600. Raises EOSError.
  static void SaveCommandLineToFile(std::string_view pAdditionalParams);

  // Without the elevated-start task (always here) or without a file name:
  // the kept command line.
  [[nodiscard]] static std::string GetCommandLine(std::string_view pFileName, bool pDeleteAfterRead);
  // With the task: the text of the file beside the options file, else of the
  // one in the user's folder, else the kept command line; with
  // pDeleteAfterRead the file last tried is deleted, read or not. Any other
  // failure gives the empty text.
  [[nodiscard]] static std::string GetCommandLine(std::string_view pFileName, bool pDeleteAfterRead, bool pSkipUAC);
};

}  // namespace tolvane
