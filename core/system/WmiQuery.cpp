#include "core/system/WmiQuery.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "core/logging/CommonMessageManager.h"
#include "core/text/TextCompare.h"
#include "platform/PciDevices.h"

namespace qel {
namespace {

// E_NOTIMPL: what the management service answers for a query it lacks.
constexpr std::int32_t kNotSupportedCode = static_cast<std::int32_t>(0x80004001u);
// The PCI base class of display controllers.
constexpr std::uint32_t kDisplayControllerClass = 0x03;

std::mutex gRootLock;
std::string gSystemRoot;

std::string SystemRoot() {
  const std::lock_guard lock(gRootLock);
  return gSystemRoot;
}

// The words of the query, blanks of any length between them counting as one.
std::string NormalisedQuery(std::string_view query) {
  std::string text;
  for (const char c : query) {
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      if (!text.empty() && text.back() != ' ') text += ' ';
    } else {
      text += c;
    }
  }
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool IsLocalHost(std::string_view host) { return host.empty() || host == "." || SameTextAscii(host, "localhost"); }

std::vector<TWmiObject> VideoControllers() {
  std::vector<TWmiObject> controllers;
  for (const auto& device : platform::ReadPciDevices(SystemRoot())) {
    if ((device.Class >> 16) != kDisplayControllerClass) continue;
    TWmiObject controller;
    controller.SetProperty("Name", platform::PciDeviceName(device.Vendor, device.Device));
    controllers.push_back(std::move(controller));
  }
  return controllers;
}

}  // namespace

bool TWmiObject::TLessIgnoringCase::operator()(const std::string& left, const std::string& right) const noexcept {
  return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) < std::tolower(static_cast<unsigned char>(b));
  });
}

void TWmiObject::SetProperty(std::string_view name, std::string value) {
  fProperties[std::string(name)] = std::move(value);
}

std::string TWmiObject::Property(std::string_view name) const {
  const auto found = fProperties.find(std::string(name));
  return found == fProperties.end() ? std::string() : found->second;
}

void TWmiQuery::Execute(std::string_view pWmiQueryString) {
  fResultList.clear();
  const bool known = SameTextAscii(NormalisedQuery(pWmiQueryString), "SELECT Name FROM Win32_VideoController") &&
                     SameTextAscii(fNamespace, "root\\CIMV2") && IsLocalHost(fHost);
  if (!known) {
    EWmiError error("not supported here", kNotSupportedCode);
    TCommonMessageManager::WriteError("TWmiQuery", error);
    throw error;
  }
  fResultList = VideoControllers();
}

std::vector<TWmiObject> TWmiQuery::Query(std::string_view pWmiQueryString, std::string pNamespace, std::string pHost,
                                         std::string pUsername, std::string pPassword) {
  TWmiQuery query;
  query.SetNamespace(std::move(pNamespace));
  query.SetHost(std::move(pHost));
  query.SetUsername(std::move(pUsername));
  query.SetPassword(std::move(pPassword));
  query.Execute(pWmiQueryString);
  return query.fResultList;
}

void TWmiQuery::SetSystemRoot(std::string root) {
  const std::lock_guard lock(gRootLock);
  gSystemRoot = std::move(root);
}

std::string VideoControllerNames() noexcept {
  try {
    std::string names;
    for (const auto& controller :
         TWmiQuery::Query("SELECT Name FROM Win32_VideoController", "root\\CIMV2", ".")) {
      const std::string name = controller.Property("Name");
      if (name.empty()) continue;
      if (!names.empty()) names += ", ";
      names += name;
    }
    return names.empty() ? std::string("Unknown GPU") : names;
  } catch (const std::exception& error) {
    return std::string("Error: ") + error.what();
  }
}

}  // namespace qel
