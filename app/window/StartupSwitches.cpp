/*
 * Works out which index-server values the command line changes and returns them, without touching
 * any options itself. IndexServerSwitchChanges goes in two passes: the default switches and the
 * thumbprint come first, judged against a running copy of the current values, then the explicit
 * switches overwrite whatever the first pass set. A switch whose number or boolean can't be read
 * changes nothing.
 */
#include "app/window/StartupSwitches.h"

#include <charconv>

#include "options/commandline/CommandLineParser.h"

namespace qel {
namespace {

// The whole parameter has to be a decimal number that fits 32 bits: for "70x" from_chars reads 70
// but stops at the x, so the result is nullopt, the same as for a missing switch.
std::optional<std::int32_t> StartupIntegerAfter(std::string_view name, std::span<const std::string> entries) {
  if (!TQelCommandLineParser::FindSwitch(name, entries)) return std::nullopt;
  const std::string text = TQelCommandLineParser::FindParameterAfterSwitch(name, entries, 0, false);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<bool> StartupBooleanAfter(std::string_view name, std::span<const std::string> entries) {
  bool value = false;
  if (!TQelCommandLineParser::FindBooleanValueAfterSwitch(name, value, entries)) return std::nullopt;
  return value;
}

}  // namespace

std::string StartupCertificateThumbprint(std::string_view value) {
  while (!value.empty() && value.front() == '"') value.remove_prefix(1);
  while (!value.empty() && value.back() == '"') value.remove_suffix(1);
  // Tested after the quotes are gone, so a quoted value that starts with a dash or slash also ends
  // up empty.
  if (value.empty() || value.front() == '-' || value.front() == '/') return {};
  return std::string(value);
}

TStartupIndexServerChanges IndexServerSwitchChanges(const TStartupIndexServer& current,
                                                    std::span<const std::string> entries) {
  TStartupIndexServer state = current;
  TStartupIndexServerChanges changes;
  if (TQelCommandLineParser::FindSwitch("DefaultIndexServerName", entries)) {
    const std::string name = TQelCommandLineParser::FindParameterAfterSwitch("DefaultIndexServerName", entries, 0, true);
    // Has to run before DefaultName is overwritten: with name and default both "old" the name
    // becomes "new" too, while a name "mine" stays.
    if (state.Name == state.DefaultName) changes.Name = state.Name = name;
    changes.DefaultName = state.DefaultName = name;
    // The resulting name decides, not the new default: an own name keeps the server on even when
    // the default becomes empty.
    changes.UseIndexServer = state.UseIndexServer = !state.Name.empty();
  }
  if (const auto port = StartupIntegerAfter("DefaultIndexServerPort", entries)) {
    if (state.DefaultPort == state.Port) changes.Port = state.Port = *port;
    changes.DefaultPort = state.DefaultPort = *port;
  }
  if (TQelCommandLineParser::FindSwitch("IndexServerCertificateThumbprint", entries)) {
    changes.CertificateThumbprint = StartupCertificateThumbprint(
        TQelCommandLineParser::FindParameterAfterSwitch("IndexServerCertificateThumbprint", entries, 0, false));
    // A pinned certificate is no reason to accept any other, unless the
    // command line says so as well.
    if (!TQelCommandLineParser::FindSwitch("IndexServerAcceptAnyCertificate", entries))
      changes.AllowInsecureCertificates = state.AllowInsecureCertificates = false;
  }
  // Placed last so that an explicit value wins over what the defaults or the thumbprint set above.
  if (const auto use = StartupBooleanAfter("UseIndexServer", entries)) changes.UseIndexServer = *use;
  if (const auto port = StartupIntegerAfter("IndexServerPort", entries)) changes.Port = *port;
  if (TQelCommandLineParser::FindSwitch("IndexServerName", entries))
    changes.Name = TQelCommandLineParser::FindParameterAfterSwitch("IndexServerName", entries, 0, true);
  if (const auto accept = StartupBooleanAfter("IndexServerAcceptAnyCertificate", entries))
    changes.AllowInsecureCertificates = *accept;
  return changes;
}

}  // namespace qel
