#pragma once
// Message handlers: each registered handler takes the messages up to its own
// level (and, when it has a category list, of those categories only) and
// stores them its own way.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/Core.h"
#include "core/logging/MessageLevel.h"

namespace qel {

using TCategories = std::vector<std::string>;

class IMessageHandler : public virtual IInterface {
 public:
  [[nodiscard]] virtual TCategories GetCategories() const = 0;
  [[nodiscard]] virtual TMessageLevel GetMessageLevel() const = 0;
  // Replaces the handler's categories with a copy of the list.
  virtual void SetCategories(const TCategories& categories) = 0;
  virtual void SetMessageLevel(TMessageLevel level) = 0;
  // Offers one message; the handler decides whether it takes it.
  virtual void Write(std::string_view message, std::string_view exceptionText, TMessageLevel level,
                     std::string_view category) = 0;
};

class IStringMessageHandler : public virtual IMessageHandler {
 public:
  [[nodiscard]] virtual std::string GetMessageFormat() const = 0;
  virtual void SetMessageFormat(std::string_view format) = 0;
};

class TAbstractMessageHandler : public TInterfacedObject, public virtual IMessageHandler {
 public:
  [[nodiscard]] TCategories GetCategories() const override;
  [[nodiscard]] TMessageLevel GetMessageLevel() const override;
  void SetCategories(const TCategories& categories) override;
  void SetMessageLevel(TMessageLevel level) override;
  // Drops what the level or the categories exclude; passes the rest to WriteMessage.
  void Write(std::string_view message, std::string_view exceptionText, TMessageLevel level,
             std::string_view category) final;

 protected:
  // Stores one accepted message.
  virtual void WriteMessage(std::string_view message, std::string_view exceptionText,
                            TMessageLevel level, std::string_view category) = 0;

 private:
  mutable std::mutex fSettingsLock;
  TMessageLevel fMessageLevel = TMessageLevel::mlSilent;
  TCategories fCategories;
};

inline constexpr std::string_view kDefaultMessageFormat =
    "%DATE%T%TIME% -- %MESSAGELEVEL% [%CATEGORY%] %MESSAGE%";

class TAbstractStringMessageHandler : public TAbstractMessageHandler,
                                      public virtual IStringMessageHandler {
 public:
  [[nodiscard]] std::string GetMessageFormat() const override;
  void SetMessageFormat(std::string_view format) override;

  // The four-letter text of a level: SLNT, ERRR, WARN, INFO, DTAL, DBUG.
  static std::string_view MessageLevelToText(TMessageLevel level);

 protected:
  // One line in the handler's format; an empty message gives the exception text alone.
  [[nodiscard]] std::string FormatMessage(std::string_view message, std::string_view exceptionText,
                                          TMessageLevel level, std::string_view category) const;

 private:
  mutable std::mutex fFormatLock;
  std::string fMessageFormat{kDefaultMessageFormat};
};

}  // namespace qel
