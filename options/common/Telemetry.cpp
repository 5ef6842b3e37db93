#include "options/common/Telemetry.h"

#include <atomic>
#include <mutex>
#include <random>
#include <utility>

#include "core/xml/Guid.h"
#include "options/common/TelemetrySender.h"

namespace qel {
namespace {

std::atomic<bool> gOptIn{true};
std::atomic<bool> gInstallMode{false};
std::atomic<TUserIDState> gUserIDState{TUserIDState::Unassigned};
std::mutex gTextLock;
std::string gUserID;
std::string gExtendedContext;
std::mutex gEventLock;
std::vector<TTelemetryEvent> gEvents;

// A random (version 4) GUID.
TGUID NewRandomGUID() {
  std::random_device source;
  TGUID guid;
  guid.D1 = static_cast<std::uint32_t>(source());
  guid.D2 = static_cast<std::uint16_t>(source());
  guid.D3 = static_cast<std::uint16_t>((source() & 0x0FFFu) | 0x4000u);
  for (auto& part : guid.D4) part = static_cast<std::uint8_t>(source());
  guid.D4[0] = static_cast<std::uint8_t>((guid.D4[0] & 0x3Fu) | 0x80u);
  return guid;
}

}  // namespace

bool TTelemetry::GetOptIn() noexcept { return gOptIn.load(); }
void TTelemetry::SetOptIn(bool value) noexcept { gOptIn.store(value); }

std::string TTelemetry::GetUserID() {
  const std::lock_guard lock(gTextLock);
  if (gUserID.empty()) gUserID = GUIDToString(NewRandomGUID());
  return gUserID;
}

void TTelemetry::SetUserID(std::string_view pText) {
  const auto guid = TryStringToGUID(pText);
  const std::lock_guard lock(gTextLock);
  gUserID = guid ? GUIDToString(*guid) : std::string();
}

TUserIDState TTelemetry::GetUserIDState() noexcept { return gUserIDState.load(); }
void TTelemetry::SetUserIDState(TUserIDState pState) noexcept {
  gUserIDState.store(pState);
  telemetry_internal::UserIDStateSet(pState);
}

std::string TTelemetry::GetExtendedContext() {
  const std::lock_guard lock(gTextLock);
  return gExtendedContext;
}

void TTelemetry::SetExtendedContext(std::string_view pText) {
  const std::lock_guard lock(gTextLock);
  gExtendedContext = pText;
}

bool TTelemetry::GetInstallMode() noexcept { return gInstallMode.load(); }
void TTelemetry::SetInstallMode(bool value) noexcept { gInstallMode.store(value); }

void TTelemetry::AddEvent(std::string_view pEventName, std::int32_t pValue) {
  if (!GetOptIn() || GetInstallMode()) return;
  TTelemetryEvent event{std::string(pEventName), pValue, std::chrono::system_clock::now()};
  {
    const std::lock_guard lock(gEventLock);
    gEvents.push_back(std::move(event));
  }
  telemetry_internal::EventAdded();
}

std::size_t TTelemetry::QueuedEventCount() {
  const std::lock_guard lock(gEventLock);
  return gEvents.size();
}

std::vector<TTelemetryEvent> TTelemetry::TakeEvents() {
  const std::lock_guard lock(gEventLock);
  return std::exchange(gEvents, {});
}

}  // namespace qel
