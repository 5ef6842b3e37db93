/*
 * Builds the action files' texts purely from its arguments, without touching a file or keeping
 * state. In key files the launcher and the entry name are quoted for the command first and escaped
 * for the file second, because a reader undoes the two layers in reverse. Captions are reduced to
 * one clean line before they are escaped. The shell script needs neither layer and uses single
 * quotes.
 */
#include "product/FileManagerActionFormats.h"

#include "core/text/StringUtils.h"

namespace tolvane {
namespace {

// A value of a key file: one line, backslashes escaped.
std::string KeyFileValue(std::string_view text) {
  std::string value;
  for (const char c : text) {
    // A name a$b arrives from ExecQuotedArgument as "a\$b" and leaves as "a\\$b". A line break
    // would end the value and let the rest be read as another key, so it becomes a blank.
    if (c == '\\')
      value += "\\\\";
    else if (c == '\n' || c == '\r')
      value += ' ';
    else
      value += c;
  }
  return value;
}

}  // namespace

std::string ExecQuotedArgument(std::string_view argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    // A single "%" would start a field code.
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + '"';
}

std::string ShellQuotedArgument(std::string_view argument) {
  std::string quoted = "'";
  // A single quote cannot be escaped inside single quotes, so the string is closed, an escaped
  // quote added and the string reopened: it's becomes 'it'\''s'.
  for (const char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ActionCaption(std::string_view caption) {
  std::string text = qel::CleanCaption(caption);
  // Searches from the start after each removal, since a removal can form a new mark: "%%ss" turns
  // into "%s" and then into nothing.
  for (auto at = text.find("%s"); at != std::string::npos; at = text.find("%s")) text.erase(at, 2);
  std::string collapsed;
  for (const char c : text) {
    const char shown = c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
    // Drops leading and repeated blanks, including the gap left by a removed "%s".
    if (shown == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
    collapsed += shown;
  }
  while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
  return collapsed;
}

std::string ActionFileId(std::string_view name) {
  std::string id;
  for (const char c : name) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_';
    id += kept ? c : '_';
  }
  return id;
}

std::string ActionCommandLine(std::string_view launcher, std::string_view name) {
  // "%F" stays outside the quotes so that it is expanded into one argument per selected path.
  return ExecQuotedArgument(launcher) + " " + ExecQuotedArgument(name) + " %F";
}

std::string DesktopExecLine(std::string_view launcher, std::string_view name) {
  return KeyFileValue(ActionCommandLine(launcher, name));
}

std::string ApplicationEntryText(const qel::contextmenu::TEntryDescription& entry, std::string_view launcher) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         KeyFileValue(ActionCaption(entry.Title)) +
         "\n"
         "Exec=" +
         DesktopExecLine(launcher, entry.Name) +
         "\n"
         "MimeType=inode/directory;\n"
         "NoDisplay=true\n";
}

std::string DolphinServiceMenuText(const qel::contextmenu::TEntryDescription& entry, std::string_view launcher) {
  std::string text =
      "[Desktop Entry]\n"
      "Type=Service\n"
      "MimeType=inode/directory;\n"
      "Actions=run;\n"
      "X-KDE-Priority=TopLevel\n";
  // Any type other than "1" or "2" sets no limit.
  if (entry.SelectionType == "1") text += "X-KDE-MaxNumberOfUrls=1\n";
  if (entry.SelectionType == "2") text += "X-KDE-MinNumberOfUrls=2\n";
  return text + "\n[Desktop Action run]\nName=" + KeyFileValue(ActionCaption(entry.Title)) +
         "\nExec=" + DesktopExecLine(launcher, entry.Name) + "\n";
}

std::string NemoActionText(const qel::contextmenu::TEntryDescription& entry, std::string_view launcher) {
  const std::string selection = entry.SelectionType == "1" ? "s" : entry.SelectionType == "2" ? "m" : "any";
  return "[Nemo Action]\nName=" + KeyFileValue(ActionCaption(entry.Title)) +
         "\nExec=" + DesktopExecLine(launcher, entry.Name) + "\nSelection=" + selection + "\nExtensions=dir;\n";
}

std::string NautilusScriptText(const qel::contextmenu::TEntryDescription& entry, std::string_view launcher) {
  // The marker has to be exactly the second line, where IsOurNautilusScript looks for it.
  return "#!/bin/sh\n" + std::string(kNautilusScriptMarker) + "\nexec " + ShellQuotedArgument(launcher) + " " +
         ShellQuotedArgument(entry.Name) + " \"$@\"\n";
}

}  // namespace tolvane
