#include "product/ParameterFile.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>

#include "core/CommandLine.h"
#include "core/files/File.h"
#include "core/files/TextEncoding.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/system/SysUtils.h"
#include "options/common/ProgramOptions.h"
#include "platform/FileSystem.h"

namespace tolvane {
namespace {

struct TStoredCommandLineState {
  std::mutex Lock;
  std::optional<std::string> Text;
};

TStoredCommandLineState& StoredCommandLineState() {
  static TStoredCommandLineState state;
  return state;
}

// Replaces the file with the bytes; a new file is created readable by its
// owner only, and an existing one loses other readers before anything is written.
void WriteParameterFileBytes(const std::string& path, std::string_view bytes) {
  namespace platform = qel::platform;
  if (const std::string folder = qel::TPath::ExtractFilePath(path); !folder.empty() && !qel::DirectoryExistsNT(folder))
    qel::CreateFolderPath(folder);
  platform::TOpenOptions options;
  options.Access = platform::TOpenAccess::Write;
  options.Disposition = platform::TOpenDisposition::CreateAlways;
  options.CreateMode = 0600;
  int handle = -1;
  if (const auto error = platform::OpenFile(path, options, handle)) throw qel::EOSError(error, path);
  std::uint32_t error = platform::ChangeMode(path, 0600);
  if (error == 0) error = platform::WriteBytes(handle, bytes.data(), bytes.size());
  platform::CloseFile(handle);
  if (error != 0) throw qel::EOSError(error, path);
}

// Blanks and control characters separate or are trimmed off words when the
// text is split; a quote would open a quoted section.
bool ParameterNeedsQuotes(std::string_view argument) {
  return argument.empty() || std::ranges::any_of(argument, [](char c) {
           return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '\x7F';
         });
}

}  // namespace

std::string TParameterFile::GetParameterFilePath(std::string_view pFileName, bool pIgnoreOptionsPath) {
  if (!pIgnoreOptionsPath) {
    const std::string programFolder = qel::TSystem::GetExecutingDir();
    if (!programFolder.empty() && qel::FileExists(programFolder + std::string(qel::kProgramOptionsFileName)))
      return programFolder + std::string(pFileName);
  }
  return qel::TPath::GetAppDataPath() + std::string(pFileName);
}

std::string TParameterFile::CommandLineText(std::span<const std::string> pArguments) {
  std::string text;
  for (const auto& argument : pArguments) {
    if (!text.empty()) text += ' ';
    if (!ParameterNeedsQuotes(argument)) {
      text += argument;
      continue;
    }
    // Inside the quotes a quote is doubled, so that an argument such as
    // `a" /CLOSE "b` stays one word and never turns into a switch.
    text += '"';
    for (const char c : argument) {
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  return text;
}

std::string TParameterFile::ProcessCommandLine() { return CommandLineText(qel::ProcessArguments()); }

std::string TParameterFile::StoredCommandLine() {
  auto& state = StoredCommandLineState();
  const std::lock_guard lock(state.Lock);
  if (!state.Text) state.Text = ProcessCommandLine();
  return *state.Text;
}

void TParameterFile::SetCommandLine(std::string_view pCmdLine) {
  auto& state = StoredCommandLineState();
  const std::lock_guard lock(state.Lock);
  state.Text = std::string(pCmdLine);
}

void TParameterFile::ResetCommandLine() {
  auto& state = StoredCommandLineState();
  const std::lock_guard lock(state.Lock);
  state.Text.reset();
}

void TParameterFile::SaveCommandLineToFile(std::string_view pAdditionalParams) {
  const std::string text = ProcessCommandLine() + " " + std::string(pAdditionalParams);
  // UTF-8 with its byte-order mark, so that any path survives and reading
  // recognises the encoding.
  const auto encoding = qel::TTextEncoding::UTF8();
  WriteParameterFileBytes(GetParameterFilePath(kFileName, false),
                          std::string(encoding.Preamble()) + encoding.GetBytes(text));
}

std::string TParameterFile::GetCommandLine(std::string_view pFileName, bool pDeleteAfterRead) {
  return GetCommandLine(pFileName, pDeleteAfterRead, SkipUAC());
}

std::string TParameterFile::GetCommandLine(std::string_view pFileName, bool pDeleteAfterRead, bool pSkipUAC) {
  if (!pSkipUAC || pFileName.empty()) return StoredCommandLine();
  try {
    std::string lastTried = GetParameterFilePath(pFileName, false);
    std::string text;
    try {
      text = qel::TFile::ReadAllText(lastTried);
    } catch (const std::exception&) {
      lastTried = GetParameterFilePath(pFileName, true);
      try {
        text = qel::TFile::ReadAllText(lastTried);
      } catch (const std::exception&) {
        text = StoredCommandLine();
      }
    }
    if (pDeleteAfterRead && qel::TFile::Exists(lastTried)) qel::TFile::Delete(lastTried);
    return text;
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace tolvane
