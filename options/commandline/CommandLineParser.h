#pragma once
// The program's command-line parser: class-level switch queries that work on
// any command line, and the parser object with its registry of switches that
// run at fixed moments of the program's life.
//
// Switches begin with "-" or "/"; how an argument that begins with "/" is told
// apart from a Linux path is written down in core/CommandLine.h. The queries
// here share that logic: they only add the splitting of a command-line text.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Core.h"
#include "core/text/StringUtils.h"
#include "options/commandline/CommandLineExceptions.h"
#include "options/commandline/CommandLineItem.h"
#include "options/commandline/CommandLineOptionsTarget.h"
#include "options/commandline/CommandLineTypes.h"

namespace qel {

// A parameter and its index in the parameter list.
using TCommandLineEvent = std::function<void(std::string_view parameter, int position)>;
// A parameter that names a shell item, with the parsed item.
using TItemIdListFoundEvent =
    std::function<void(std::string_view parameter, int position, const std::shared_ptr<IInterface>& itemIdList)>;
// Asked when a switch raises a critical parser exception; setting handled
// lets the evaluation go on.
using TCommandLineParserCriticalExceptionEvent = std::function<void(
    const std::shared_ptr<ICommandLineItem>& item, std::string_view message, int exitCode, bool& handled)>;

class IQelCommandLineParser : public virtual IInterface {
 public:
  // Registers a switch (its name without indicator) that runs its command
  // at the given moments. A switch registered after its moment has fired is
  // evaluated at once.
  virtual void RegisterCmdLineSwitch(std::string_view pParameter, TParameterCommand pCommand, TTimeMoments pTimeMoments,
                                     TValueExpected pHasValue = TValueExpected::veNo, bool pIsParent = true,
                                     TValidateEvent pValidate = {}, bool pIsLowPriority = false) = 0;
  virtual void RegisterCmdLineSwitch(std::span<const std::string> pParameters, TParameterCommand pCommand,
                                     TTimeMoments pTimeMoments, TValueExpected pHasValue = TValueExpected::veNo,
                                     bool pIsParent = true, TValidateEvent pValidate = {},
                                     bool pIsLowPriority = false) = 0;
  void RegisterCmdLineSwitch(std::initializer_list<std::string_view> pParameters, TParameterCommand pCommand,
                             TTimeMoments pTimeMoments, TValueExpected pHasValue = TValueExpected::veNo,
                             bool pIsParent = true, TValidateEvent pValidate = {}, bool pIsLowPriority = false) {
    const std::vector<std::string> names(pParameters.begin(), pParameters.end());
    RegisterCmdLineSwitch(std::span<const std::string>(names), std::move(pCommand), pTimeMoments, pHasValue, pIsParent,
                          std::move(pValidate), pIsLowPriority);
  }
  // Parameters that belong to other parts of the program: never reported,
  // never taken for paths; with pAlsoIgnoreValues the value after them neither.
  virtual void RegisterParametersToIgnore(std::span<const std::string> pParameters, bool pAlsoIgnoreValues = false) = 0;
  void RegisterParametersToIgnore(std::initializer_list<std::string_view> pParameters, bool pAlsoIgnoreValues = false) {
    const std::vector<std::string> names(pParameters.begin(), pParameters.end());
    RegisterParametersToIgnore(std::span<const std::string>(names), pAlsoIgnoreValues);
  }
  // Replaces the parameter list (entry 0 is the program) and forgets the
  // moments fired, so that every moment fires again over the new list.
  virtual void SetParams(std::vector<std::string> pParams) = 0;
  // Fires the moment (and the earlier ones not fired yet); 0 when the
  // evaluation ran through, else the exit code of a critical error.
  virtual int FireMoment(TTimeMoment pTimeMoment) = 0;
  [[nodiscard]] virtual bool IsTimeMomentUsed(TTimeMoment pTimeMoment) const = 0;

  virtual void SetOnParameterNotKnown(TCommandLineEvent handler) = 0;
  virtual void SetOnFileFound(TCommandLineEvent handler) = 0;
  virtual void SetOnFolderFound(TCommandLineEvent handler) = 0;
  virtual void SetOnItemIdListFound(TItemIdListFoundEvent handler) = 0;
  [[nodiscard]] virtual TCharSet GetSwitchIndicators() const = 0;
  virtual void SetSwitchIndicators(const TCharSet& indicators) = 0;
  virtual void SetOnCriticalException(TCommandLineParserCriticalExceptionEvent handler) = 0;
};

class TQelCommandLineParser final : public TInterfacedObject, public virtual IQelCommandLineParser {
  struct TConstructToken {};

 public:
  explicit TQelCommandLineParser(TConstructToken);

  // The parser is a singleton: raises EInvalidOperation.
  [[noreturn]] static void Create();
  // The one shared parser, made on first use with the standard switches.
  static std::shared_ptr<IQelCommandLineParser> GetInstance();
  // A new, independent parser over the process's parameters, without
  // standard switches, for a feature that evaluates switches of its own.
  static std::shared_ptr<IQelCommandLineParser> Construct();
  // For the end of the program: fires tmFinalize on the shared parser when a
  // switch uses it, then releases the parser.
  static void FinalizeSharedInstance();

  // --- Class-level queries. An empty command-line text stands for the
  // process's command line (its program first), except in FindSwitch with an
  // explicit text.
  static bool StartsWithSwitchIndicator(std::string_view text);
  static std::string RemoveSwitchIndicator(std::string_view text);
  static bool FindSwitch(std::string_view pSwitch);
  static bool FindSwitch(std::string_view pSwitch, std::string_view commandLine);
  static bool FindSwitch(std::string_view pSwitch, std::span<const std::string> entries);
  static bool FindSwitches(std::initializer_list<std::string_view> switches);
  static bool FindSwitches(std::initializer_list<std::string_view> switches, std::string_view commandLine);
  static std::string FindParameterAfterSwitch(std::string_view pSwitch, std::span<const std::string> entries,
                                              std::size_t startPosition, bool skipSwitches);
  static std::string FindPathAfterSwitch(std::string_view pSwitch, std::span<const std::string> entries,
                                         std::size_t startPosition);
  static std::string FindPathAfterSwitch(std::string_view pSwitch, std::string_view commandLine = {},
                                         std::size_t startPosition = 0);
  static std::vector<std::string> FindPathsAfterSwitch(std::string_view pSwitch, std::span<const std::string> entries,
                                                       std::size_t startPosition = 0);
  static std::vector<std::string> FindPathsAfterSwitch(std::string_view pSwitch, std::string_view commandLine,
                                                       std::size_t startPosition = 0);
  // "true"/"1" and "false"/"0" in any case; anything else leaves value alone.
  static bool FindBooleanValueAfterSwitch(std::string_view pSwitch, bool& value, std::string_view commandLine = {});
  static bool FindBooleanValueAfterSwitch(std::string_view pSwitch, bool& value, std::span<const std::string> entries);
  static bool FindIntegerValueAfterSwitch(std::string_view pSwitch, int& value, std::string_view commandLine = {});
  static bool IsValue(std::string_view text);
  // The switches and the one value each keeps, without paths and without the
  // switches named in namesToDrop ("/TRAY;/NOSPLASH;"); each argument is
  // quoted for a shell, so that no value can turn into a switch when the
  // text is passed on to a restart. Without parameters: the process's arguments.
  static std::string GetFilteredCommandLineWithoutPaths(std::string_view namesToDrop);
  static std::string GetFilteredCommandLineWithoutPaths(std::string_view namesToDrop,
                                                        std::span<const std::string> parameters);
  // The items of a command-line text: split at blanks, quoted items keep
  // their quotes, every item trimmed.
  static std::vector<std::string> SplitCommandLine(std::string_view commandLine, bool keepEmpty);

  // --- Option overrides by option name.
  // Registers a low-priority switch for every property the options object lets
  // the command line set (unless ignorable), run at tmCreate. A name or value
  // the options do not know ends the evaluation with a critical error (160).
  static void RegisterGlobalOptionsProperties(const std::shared_ptr<ICommandLineOptionsTarget>& pGlobalOptions);
  // How many parameters an option override used (0, 1 or 2); see the
  // implementation for the rules.
  static int TryApplyCommandLineOptionToGlobalOptions(std::size_t index);
  static int TryApplyCommandLineOptionToGlobalOptions(std::string_view pParam, std::string_view pParamValue);

  // --- IQelCommandLineParser
  void RegisterCmdLineSwitch(std::string_view pParameter, TParameterCommand pCommand, TTimeMoments pTimeMoments,
                             TValueExpected pHasValue = TValueExpected::veNo, bool pIsParent = true,
                             TValidateEvent pValidate = {}, bool pIsLowPriority = false) override;
  void RegisterCmdLineSwitch(std::span<const std::string> pParameters, TParameterCommand pCommand,
                             TTimeMoments pTimeMoments, TValueExpected pHasValue = TValueExpected::veNo,
                             bool pIsParent = true, TValidateEvent pValidate = {},
                             bool pIsLowPriority = false) override;
  using IQelCommandLineParser::RegisterCmdLineSwitch;
  void RegisterParametersToIgnore(std::span<const std::string> pParameters, bool pAlsoIgnoreValues = false) override;
  using IQelCommandLineParser::RegisterParametersToIgnore;
  void SetParams(std::vector<std::string> pParams) override;
  int FireMoment(TTimeMoment pTimeMoment) override;
  [[nodiscard]] bool IsTimeMomentUsed(TTimeMoment pTimeMoment) const override;
  void SetOnParameterNotKnown(TCommandLineEvent handler) override { fOnInvalidParameter = std::move(handler); }
  void SetOnFileFound(TCommandLineEvent handler) override { fOnFileFound = std::move(handler); }
  void SetOnFolderFound(TCommandLineEvent handler) override { fOnFolderFound = std::move(handler); }
  void SetOnItemIdListFound(TItemIdListFoundEvent handler) override { fOnItemIdListFound = std::move(handler); }
  [[nodiscard]] TCharSet GetSwitchIndicators() const override { return fSwitchIndicators; }
  void SetSwitchIndicators(const TCharSet& indicators) override { fSwitchIndicators = indicators; }
  void SetOnCriticalException(TCommandLineParserCriticalExceptionEvent handler) override {
    fOnCriticalException = std::move(handler);
  }

  // The standard switches (user, password, date format, administrator flag)
  // and the ignorable ones; the shared parser runs this once.
  void RegisterStandardOptions();

  // Whether the name (with or without indicator) is a registered or ignorable switch.
  [[nodiscard]] bool KnowsSwitch(std::string_view name) const;
  // The entry ("/NAME") is a parameter declared ignorable.
  [[nodiscard]] bool IsIgnorable(std::string_view entry) const;
  // The current parameter list.
  [[nodiscard]] const std::vector<std::string>& Params() const noexcept { return fParams; }

 private:
  // The entry begins with one of the parser's indicators.
  [[nodiscard]] bool StartsWithIndicator(std::string_view entry) const;
  [[nodiscard]] std::shared_ptr<ICommandLineItem> FindRegisteredSwitch(std::string_view entry) const;
  [[nodiscard]] bool IsQelSwitch(std::string_view entry) const;
  // The entry is the switch `name` after one of the parser's indicators.
  [[nodiscard]] bool NamesSwitch(std::string_view entry, std::string_view name) const;
  [[nodiscard]] bool ExpectsValue(const std::shared_ptr<ICommandLineItem>& item, std::size_t index) const;
  [[nodiscard]] std::string ReadSwitchValue(std::size_t index) const;
  // The value the evaluation gives the first occurrence of the switch in the
  // parameter list: the next entry unless that is a registered or ignorable
  // switch, so that a password may begin with "-" or "/".
  [[nodiscard]] std::string ValueOfSwitch(std::string_view name) const;
  void ReadValueOf(const std::shared_ptr<ICommandLineItem>& item, std::size_t& index) const;
  void HandleOtherParameter(const std::string& text, std::size_t index);
  void CollectChildSwitches(std::size_t& index, const std::shared_ptr<ICommandLineItem>& parent);
  void ReleaseUnusedOptionalValue(const std::shared_ptr<ICommandLineItem>& item);
  void RunSwitch(const std::shared_ptr<ICommandLineItem>& item) const;
  void EvaluateLate(const std::shared_ptr<ICommandLineItem>& item);
  // Logs the error; true when the evaluation may go on, false when it must
  // stop and return exitCode; raises again when nobody handled a critical one.
  bool HandleParserException(const ECommandLineParserException& error, const std::shared_ptr<ICommandLineItem>& item,
                             int& exitCode);

  TCommandLineEvent fOnInvalidParameter;
  TCommandLineParserCriticalExceptionEvent fOnCriticalException;
  TCommandLineEvent fOnFolderFound;
  TCommandLineEvent fOnFileFound;
  TItemIdListFoundEvent fOnItemIdListFound;
  TCharSet fSwitchIndicators{'-', '/'};
  std::vector<std::string> fParams;
  std::optional<TTimeMoment> fLastTimeMoment;
  TCommandLineItems fList;
  std::vector<std::string> fParametersToIgnore;
};

}  // namespace qel
