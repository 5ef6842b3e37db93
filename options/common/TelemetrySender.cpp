#include "options/common/TelemetrySender.h"

#include <atomic>
#include <ctime>
#include <mutex>
#include <optional>
#include <random>

#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/localization/Localization.h"
#include "core/logging/Debug.h"
#include "core/net/WebRequests.h"
#include "core/security/Network.h"
#include "core/security/User.h"
#include "core/text/Placeholders.h"
#include "core/text/TextCompare.h"
#include "core/threading/AsyncProcedure.h"
#include "core/threading/ThreadUtils.h"
#include "options/common/CommonGlobalOptions.h"

namespace qel {
namespace {

constexpr std::size_t kBatchSize = 50;

struct TSenderState {
  std::atomic<bool> Installed{false};
  // The first event of a run reports at once, so that a new installation's
  // report arrives early; an accepted installation starts batching.
  std::atomic<bool> FirstReport{true};
  std::mutex TextLock;
  std::string CachedShortName;
  std::string ReportedMarker;
  // One new-user post at a time; a second attempt meanwhile is skipped.
  std::mutex NewUserLock;
};

TSenderState& State() {
  static TSenderState state;
  return state;
}

// --- JSON -------------------------------------------------------------------

void AppendEscaped(std::string& out, std::string_view text) {
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    char32_t code = byte;
    std::size_t length = 1;
    if (byte >= 0x80) {
      // A UTF-8 sequence; an ill-formed byte stands for itself (Latin-1).
      const std::size_t need = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
      if (need > 1 && i + need <= text.size()) {
        char32_t value = byte & (0xFF >> (need + 1));
        bool valid = true;
        for (std::size_t k = 1; k < need; ++k) {
          const auto next = static_cast<unsigned char>(text[i + k]);
          valid = valid && (next & 0xC0) == 0x80;
          value = (value << 6) | (next & 0x3F);
        }
        if (valid) {
          code = value;
          length = need;
        }
      }
    }
    i += length;
    const auto escape = [&out](unsigned unit) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
    };
    if (code == '"' || code == '\\') {
      out += '\\';
      out += static_cast<char>(code);
    } else if (code < 32 || (code > 127 && code <= 0xFFFF)) {
      escape(static_cast<unsigned>(code));
    } else if (code > 0xFFFF) {
      const char32_t offset = code - 0x10000;
      escape(0xD800 + static_cast<unsigned>(offset >> 10));
      escape(0xDC00 + static_cast<unsigned>(offset & 0x3FF));
    } else {
      out += static_cast<char>(code);
    }
  }
  out += '"';
}

class TJsonObject {
 public:
  TJsonObject& Text(std::string_view key, std::string_view value) {
    Key(key);
    AppendEscaped(fText, value);
    return *this;
  }
  TJsonObject& Number(std::string_view key, long long value) {
    Key(key);
    fText += std::to_string(value);
    return *this;
  }
  TJsonObject& Boolean(std::string_view key, bool value) {
    Key(key);
    fText += value ? "true" : "false";
    return *this;
  }
  TJsonObject& Raw(std::string_view key, std::string_view json) {
    Key(key);
    fText += json;
    return *this;
  }
  [[nodiscard]] std::string Done() const { return fText + "}"; }

 private:
  void Key(std::string_view key) {
    fText += fText.size() > 1 ? "," : "";
    AppendEscaped(fText, key);
    fText += ':';
  }
  std::string fText = "{";
};

// "{0F8FAD5B-D9CB-...}" as 32 upper-case hexadecimal digits.
std::string PlainUserID() {
  std::string id;
  for (const char c : TTelemetry::GetUserID())
    if (c != '{' && c != '}' && c != '-') id += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return id;
}

std::string LocalTimeText(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  char text[32] = {};
  (void)std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

std::string TimeZoneAbbreviation() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[16] = {};
  (void)std::strftime(text, sizeof text, "%Z", &local);
  return text;
}

// Major and minor number: "3.2" of "3.2.1".
std::string MajorMinorVersion() {
  const std::string version = TProductInfo::Version();
  const auto first = version.find('.');
  if (first == std::string::npos) return version;
  return version.substr(0, version.find('.', first + 1));
}

// The product's short name, else the one seen last; none raises.
std::string ProductIdentifier() {
  auto& state = State();
  try {
    const std::string name = TProductInfo::MatomoShortName();
    if (!name.empty()) return name;
  } catch (const EInvalidOperation& error) {
    TDebug::DebugLog(std::string("Telemetry: ") + error.what());
  }
  const std::lock_guard lock(state.TextLock);
  if (state.CachedShortName.empty())
    throw EInvalidOperation("No product identifier (matomo short name) given.");
  return state.CachedShortName;
}

// The build machine's account reports to the internal server.
bool UsesInternalServer() {
  const TProductInfoData data = TProductInfo::Data();
  if (data.BuildMachineAccount.empty()) return false;
  return SameTextAscii(TUser::GetLoggedOnUser(), data.BuildMachineAccount) &&
         SameTextAscii(TUser::GetLoggedOnUserDomainName(), data.BuildMachineDomain);
}

std::string ServerAddress(std::string_view path) {
  const TProductInfoData data = TProductInfo::Data();
  return (UsesInternalServer() ? data.InternalStatisticsURL : data.StatisticsURL) + std::string(path);
}

// What the new-user report describes; a new description is reported again.
std::string MetadataMarker() {
  return TProductInfo::ProductName(TProductInfo::piEdition) + "|" + TProductInfo::Version();
}

void RunNowOrOnPool(bool now, TProcedure post) {
  if (now || ApplicationTerminating())
    post();
  else
    (void)TAsyncProcedure::CreateAndQueue(std::move(post));
}

void PostEvents(const std::string& body) {
  try {
    (void)PostJSON(ServerAddress("/events/"), body);
  } catch (const ENetException& error) {
    TDebug::DebugLog(std::string("Telemetry: posting events failed: ") + error.what());
  }
}

void PostNewUserID(const std::string& body, const std::string& marker) {
  auto& state = State();
  const std::unique_lock lock(state.NewUserLock, std::try_to_lock);
  if (!lock.owns_lock()) return;
  try {
    if (PostJSON(ServerAddress("/metadata/"), body) != 200) return;
    TTelemetry::SetUserIDState(TUserIDState::Completed);
    const std::lock_guard textLock(state.TextLock);
    state.ReportedMarker = marker;
  } catch (const ENetException& error) {
    TDebug::DebugLog(std::string("Telemetry: posting the new-user report failed: ") + error.what());
  }
}

// The new-user report still to post, as its body and marker; none when the
// server has this description already.
struct TNewUserReport {
  std::string Body;
  std::string Marker;
};

std::optional<TNewUserReport> PendingNewUserReport() {
  if (TQELCommonGlobalOptions::Instance() == nullptr || !TTelemetry::GetOptIn()) return std::nullopt;
  auto& state = State();
  std::string marker = MetadataMarker();
  switch (TTelemetry::GetUserIDState()) {
    case TUserIDState::Unassigned:
      // A new identifier, whose report is still to come.
      TTelemetry::SetUserID("");
      (void)TTelemetry::GetUserID();
      TTelemetry::SetUserIDState(TUserIDState::Created);
      break;
    case TUserIDState::Completed: {
      const std::lock_guard lock(state.TextLock);
      if (marker == state.ReportedMarker) return std::nullopt;
      break;
    }
    case TUserIDState::Created:
      break;
  }
  return TNewUserReport{TelemetryNewUserToJSON(), std::move(marker)};
}

void ReportCachedEvents(bool force) {
  if (!State().Installed || !TTelemetry::GetOptIn()) return;
  std::vector<TTelemetryEvent> batch = TTelemetry::TakeEvents();
  if (batch.empty()) return;
  std::optional<TNewUserReport> newUser = PendingNewUserReport();
  std::string body = TelemetryEventsToJSON(batch, ProductIdentifier());
  // One work item, so that the server hears of the installation before its events.
  RunNowOrOnPool(force, [newUser = std::move(newUser), body = std::move(body)] {
    if (newUser) PostNewUserID(newUser->Body, newUser->Marker);
    PostEvents(body);
  });
}

std::string UrlEncoded(std::string_view text) {
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
      encoded += c;
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0xF];
    }
  }
  return encoded;
}

}  // namespace

void InstallTelemetrySender() { State().Installed = true; }

void UninstallTelemetrySender() {
  auto& state = State();
  state.Installed = false;
  state.FirstReport = true;
  const std::lock_guard lock(state.TextLock);
  state.CachedShortName.clear();
  state.ReportedMarker.clear();
}

std::string TelemetryEventsToJSON(const std::vector<TTelemetryEvent>& pEvents, std::string_view pProduct) {
  std::string events = "[";
  for (const auto& event : pEvents) {
    if (events.size() > 1) events += ',';
    events += TJsonObject()
                  .Text("Time", LocalTimeText(event.Time))
                  .Text("EventName", event.Name)
                  .Number("Value", event.Value)
                  .Done();
  }
  events += ']';
  return TJsonObject()
      .Text("ID", PlainUserID())
      .Text("Product", pProduct)
      .Text("Version", MajorMinorVersion())
      .Raw("Events", events)
      .Done();
}

std::string TelemetryNewUserToJSON() {
  return TJsonObject()
      .Text("ID", PlainUserID())
      .Text("Product", ProductIdentifier())
      .Text("Edition", TProductInfo::Edition())
      .Boolean("IsPartOfDomain", TNetwork::IsPartOfDomain())
      .Boolean("IsPartOfAzureDomain", TNetwork::IsPartOfAAD())
      // No server edition of the system exists here.
      .Boolean("IsWindowsServer", false)
      .Text("TimeZone", TimeZoneAbbreviation())
      .Done();
}

void TTelemetry::Flush(bool force) { ReportCachedEvents(force); }

void TMatomo::Log(std::string_view pActionName, std::string_view pEventCategory, std::string_view pEventName) {
  if (!TTelemetry::GetOptIn() || TTelemetry::GetInstallMode()) return;
  static std::mutex randomLock;
  static std::mt19937 random{std::random_device{}()};
  int number = 0;
  {
    const std::lock_guard lock(randomLock);
    number = std::uniform_int_distribution<int>(1, 100000)(random);
  }
  std::string address = TrackingAddress(pActionName, pEventCategory, pEventName, number);
  (void)TAsyncProcedure::CreateAndQueue([address = std::move(address)] {
    try {
      (void)SendGetRequest(address, TProductInfo::ProductName(TProductInfo::piEdition | TProductInfo::piVersion),
                           {"Content-Type: text/html; charset=utf-8", "Accept-Encoding:"});
    } catch (const ENetException& error) {
      TDebug::DebugLog(std::string("Matomo: ") + error.what());
    }
  });
}

std::string TMatomo::TrackingAddress(std::string_view pActionName, std::string_view pEventCategory,
                                     std::string_view pEventName, int pRandom) {
  std::string language = TLocalization::GetCurrentLanguage().substr(0, 2);
  for (char& c : language) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return TProductInfo::Data().AnalyticsURL +
         FormatPlaceholders("/matomo.php?idsite=1&rec=1&lang={0}&action_name={1}&rand={2}&e_c={3}&e_a={4}&e_n={5}"
                            "&apiv=1",
                            {language, UrlEncoded(pActionName), std::to_string(pRandom), UrlEncoded(pEventCategory),
                             UrlEncoded(TProductInfo::ProductName()), UrlEncoded(pEventName)});
}

namespace telemetry_internal {

void EventAdded() {
  auto& state = State();
  if (!state.Installed) return;
  try {
    const std::string name = TProductInfo::MatomoShortName();
    if (!name.empty()) {
      const std::lock_guard lock(state.TextLock);
      state.CachedShortName = name;
    }
  } catch (const EInvalidOperation& error) {
    TDebug::DebugLog(std::string("Telemetry: ") + error.what());
  }
  struct TClearFirst {
    std::atomic<bool>& Flag;
    ~TClearFirst() { Flag = false; }
  } clearFirst{state.FirstReport};
  if (state.FirstReport || TTelemetry::QueuedEventCount() >= kBatchSize) ReportCachedEvents(false);
}

void UserIDStateSet(TUserIDState pState) {
  if (pState == TUserIDState::Completed) State().FirstReport = false;
}

}  // namespace telemetry_internal

}  // namespace qel
