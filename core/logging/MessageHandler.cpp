/*
 * Filters messages by level and category and turns accepted ones into text lines. Write decides
 * under the settings lock and then calls the subclass's WriteMessage, which can use FormatMessage
 * to fill the placeholders of the current format. The settings and the format have separate locks,
 * and neither is held while a message is stored.
 */
#include "core/logging/MessageHandler.h"

#include <algorithm>
#include <ctime>

#include "core/text/Format.h"
#include "core/text/FormatSettings.h"
#include "core/text/StringUtils.h"

namespace qel {
namespace {

void ReplaceAll(std::string& text, std::string_view placeholder, std::string_view value) {
  text = StringReplace(text, placeholder, value, {TReplaceFlag::rfReplaceAll});
}

}  // namespace

TCategories TAbstractMessageHandler::GetCategories() const {
  std::lock_guard lock(fSettingsLock);
  return fCategories;
}

TMessageLevel TAbstractMessageHandler::GetMessageLevel() const {
  std::lock_guard lock(fSettingsLock);
  return fMessageLevel;
}

void TAbstractMessageHandler::SetCategories(const TCategories& categories) {
  std::lock_guard lock(fSettingsLock);
  fCategories = categories;
}

void TAbstractMessageHandler::SetMessageLevel(TMessageLevel level) {
  std::lock_guard lock(fSettingsLock);
  fMessageLevel = level;
}

void TAbstractMessageHandler::Write(std::string_view message, std::string_view exceptionText,
                                    TMessageLevel level, std::string_view category) {
  {
    // The lock ends before WriteMessage runs: fSettingsLock is not recursive, so a WriteMessage
    // that asks for its own level would otherwise deadlock.
    std::lock_guard lock(fSettingsLock);
    // At mlWarning a handler takes mlError and drops mlInformation, which ranks higher. The
    // separate mlSilent test is needed because an mlSilent message is not above an mlSilent
    // handler and would pass.
    if (fMessageLevel == TMessageLevel::mlSilent || level > fMessageLevel) return;
    // An empty list takes every category; with a filled one, a message without a category is
    // dropped unless the list holds an empty entry.
    if (!fCategories.empty() &&
        std::ranges::none_of(fCategories, [&](const std::string& c) { return SameTextLocale(c, category); }))
      return;
  }
  WriteMessage(message, exceptionText, level, category);
}

std::string TAbstractStringMessageHandler::GetMessageFormat() const {
  std::lock_guard lock(fFormatLock);
  return fMessageFormat;
}

void TAbstractStringMessageHandler::SetMessageFormat(std::string_view format) {
  std::lock_guard lock(fFormatLock);
  fMessageFormat = format;
}

std::string_view TAbstractStringMessageHandler::MessageLevelToText(TMessageLevel level) {
  switch (level) {
    case TMessageLevel::mlSilent: return "SLNT";
    case TMessageLevel::mlError: return "ERRR";
    case TMessageLevel::mlWarning: return "WARN";
    case TMessageLevel::mlInformation: return "INFO";
    case TMessageLevel::mlDetail: return "DTAL";
    case TMessageLevel::mlDebug: return "DBUG";
  }
  // Reached only by a value outside the enumeration.
  return "????";
}

std::string TAbstractStringMessageHandler::FormatMessage(std::string_view message,
                                                         std::string_view exceptionText,
                                                         TMessageLevel level,
                                                         std::string_view category) const {
  if (message.empty()) return std::string(exceptionText);

  std::string line = GetMessageFormat();
  const std::time_t now = std::time(nullptr);
  // localtime_r fills this local struct rather than storage shared between threads. Its years
  // count from 1900 and its months from 0, hence the additions below.
  std::tm local{};
  localtime_r(&now, &local);
  const char separator = TFormatSettings::Current().TimeSeparator;
  // The parts are replaced in this order, so a message that itself holds a
  // placeholder is never expanded, while a category holding "%MESSAGE%" is.
  ReplaceAll(line, "%DATE%",
             Format("%.4d-%.2d-%.2d", {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}));
  ReplaceAll(line, "%TIME%",
             Format("%.2d%s%.2d%s%.2d", {local.tm_hour, separator, local.tm_min, separator, local.tm_sec}));
  ReplaceAll(line, "%MESSAGELEVEL%", MessageLevelToText(level));
  ReplaceAll(line, "%CATEGORY%", category);
  ReplaceAll(line, "%MESSAGE%", message);
  // Appended after the replacements, so placeholders inside an exception text stay as written.
  if (!exceptionText.empty()) {
    line += ' ';
    line += exceptionText;
  }
  return line;
}

}  // namespace qel
