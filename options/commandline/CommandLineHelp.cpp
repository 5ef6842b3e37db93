#include "options/commandline/CommandLineHelp.h"

#include <algorithm>
#include <array>

#include "core/Translate.h"
#include "core/text/TextCompare.h"
#include "options/commandline/CommandLineParser.h"

namespace qel {

namespace {

// The widest switch with its value that the description column makes room for.
constexpr std::size_t kHelpSwitchColumn = 24;

constexpr std::array kProgramSwitches = {
    TSwitchHelp{"<folder>", "", "Searches this folder (several may be given)"},
    TSwitchHelp{"<word>", "", "Searches for this name (several are joined with OR)"},
    TSwitchHelp{"/START", "", "Shows the window only; folders and words are not applied"},
    TSwitchHelp{"/TRAY", "", "Starts hidden in the notification area (minimised where there is none)"},
    TSwitchHelp{"/MINIMIZED", "", "Starts with the window minimised"},
    TSwitchHelp{"/MAXIMIZED", "", "Starts with the window maximised"},
    TSwitchHelp{"/NOTRAY", "", "Closing the window ends the program, even with the tray icon on"},
    TSwitchHelp{"/NOSPLASH", "", "Starts without the splash screen"},
    TSwitchHelp{"/MULTI_INSTANCE", "", "Starts a window of its own even when the program runs already"},
    TSwitchHelp{"/clipboard", "", "Copies the results to the clipboard when the search has finished"},
    TSwitchHelp{"/close", "", "With /clipboard: closes the window after copying"},
    TSwitchHelp{"/extendedinfo", "", "Copied results begin with a line naming the index they come from"},
    TSwitchHelp{"/NOGUI", "", "Runs without a window"},
    TSwitchHelp{"/LANGUAGE", "<code>", "Sets the language of the user interface (\"de\", \"en\", ...)"},
    TSwitchHelp{"/<option>", "<value>", "Sets the option of that name for this run (/ThreadPriority tpLowest)"},
    TSwitchHelp{"/SaveSettings", "", "Saves the options, with those set on the command line"},
    TSwitchHelp{"/ForgetSettings", "", "Saves no options at the end of this run"},
    TSwitchHelp{"/DEBUGLOG", "<file>", "Writes a debug log to the file"},
    TSwitchHelp{"/USERNAME", "<name>", "Accesses files as this user"},
    TSwitchHelp{"/PASSWORD", "<password>", "The password of /USERNAME"},
    TSwitchHelp{"/ENCRYPTEDPASSWORD", "<text>", "The enciphered password of /USERNAME"},
    TSwitchHelp{"/SHORTDATEFORMAT", "<pattern>", "Shows dates in this pattern (yyyy-mm-dd)"},
    TSwitchHelp{"/NOADMIN", "", "Starts without administrator rights, even when the options ask for them"},
    TSwitchHelp{"/INSTALL_AUTOSTART", "", "Starts the program in the tray when the user logs in"},
    TSwitchHelp{"/INSTALL_CONTEXTMENU", "", "Adds the program to the file manager's context menu"},
    TSwitchHelp{"/INSTALL", "", "Applies the switches of an installation, then ends"},
    TSwitchHelp{"/UNINSTALL_ALL", "", "Removes the autostart and context-menu entries, then ends"},
    TSwitchHelp{"/UseIndexServer", "<True|False>", "Searches through the index server"},
    TSwitchHelp{"/IndexServerName", "<host>", "The index server's name"},
    TSwitchHelp{"/IndexServerPort", "<number>", "The index server's port"},
    TSwitchHelp{"/DefaultIndexServerName", "<host>", "The index server's name that administrators preset"},
    TSwitchHelp{"/DefaultIndexServerPort", "<number>", "The index server's port that administrators preset"},
    TSwitchHelp{"/IndexServerCertificateThumbprint", "<hex>", "The thumbprint the index server's certificate must have"},
    TSwitchHelp{"/IndexServerAcceptAnyCertificate", "<True|False>", "Accepts any certificate of the index server"},
    TSwitchHelp{"/IndexServerCertificate", "<file>", "Installs the index server's certificate (PFX)"},
    TSwitchHelp{"/IndexServerCertificatePassword", "<password>", "The password of that certificate file"},
    TSwitchHelp{"/AADApplicationID", "<id>", "The application ID of the SharePoint Online registration"},
    TSwitchHelp{"/AADRedirectURI", "<address>", "The redirect address of that registration"},
    TSwitchHelp{"/SharepointDefault", "<address>", "The SharePoint site searched by default"},
    TSwitchHelp{"--help, -h, /?", "", "Shows this list"},
};

}  // namespace

std::span<const TSwitchHelp> ProgramSwitches() { return kProgramSwitches; }

bool IsHelpRequest(std::span<const std::string> pArguments) {
  return std::any_of(pArguments.begin(), pArguments.end(), [](const std::string& pArgument) {
    if (!TQelCommandLineParser::StartsWithSwitchIndicator(pArgument)) return false;
    // "--help" as other programs take it, besides the program's own "/" and "-".
    std::string_view name = pArgument;
    name.remove_prefix(name.starts_with("--") ? 2 : 1);
    const std::string lower = AsciiLowerCase(name);
    return lower == "help" || lower == "h" || lower == "?";
  });
}

std::string CommandLineHelpText(std::string_view pProductLine) {
  const auto column = [](const TSwitchHelp& pSwitch) {
    std::string text(pSwitch.Name);
    if (!pSwitch.Value.empty()) text += " " + std::string(pSwitch.Value);
    return text;
  };
  // The descriptions start in one column; the few longer switches (the index
  // server's) push theirs further rather than widening every line.
  std::size_t width = 0;
  for (const TSwitchHelp& item : kProgramSwitches)
    if (column(item).size() <= kHelpSwitchColumn) width = std::max(width, column(item).size());

  std::string text(pProductLine);
  text += "\n\n" + Translate("Usage: tolvane [switches] [folders] [words]") + "\n";
  text += Translate("Switches begin with \"/\" or \"-\"; a value follows after a blank.") + "\n\n";
  for (const TSwitchHelp& item : kProgramSwitches) {
    std::string line = "  " + column(item);
    line.append(std::max(width, column(item).size()) - column(item).size() + 2, ' ');
    text += line + Translate(std::string(item.Description)) + "\n";
  }
  return text;
}

}  // namespace qel
