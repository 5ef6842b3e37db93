/*
 * Keeps the product data in one record for the whole process, guarded by one mutex, and builds
 * titles, names and info strings from it. Methods that combine several fields work on a copy from
 * Data, so that the fields belong to one state and no lock is held meanwhile. The mutex is not
 * recursive: code holding it must not call a method that locks it. The title is stored rather than
 * computed on reading.
 */
#include "core/ProductInfo.h"

#include <cctype>
#include <mutex>
#include <string_view>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "platform/SystemInfo.h"

#ifndef TOLVANE_VERSION
#define TOLVANE_VERSION "0.0.0"
#endif

namespace qel {
namespace {

std::mutex gProductInfoLock;
// Callers must hold gProductInfoLock for as long as they use the reference. The record is built on
// first use, so it is ready even for calls made during static initialization.
TProductInfoData& StoredData() {
  static TProductInfoData data = [] {
    TProductInfoData initial;
    initial.Version = TOLVANE_VERSION;
    return initial;
  }();
  return data;
}

std::string TrimBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  text.remove_prefix(text.size() - tail.size());
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(tail[i])))
      return false;
  return true;
}

std::string MakeTitle(const TProductInfoData& data) {
  return data.IncludeEditionInApplicationTitle ? data.Name + " " + data.Edition : data.Name;
}

// Runs without the lock, so the installed query may itself read the product data.
bool SoftwareIsOutDated() {
  const auto query = SoftwareIsOutDatedSlot.Get();
  return query && query();
}

}  // namespace

void TProductInfo::Assign(const std::string& pProductName, const std::string& pEdition,
                          bool pIncludeEditionInApplicationTitle, const std::string& pMatomoShortName,
                          int pMatomoTelemetryID) {
  {
    // The block ends before ChangeEdition, which takes the same lock and would otherwise deadlock.
    std::lock_guard lock(gProductInfoLock);
    auto& data = StoredData();
    data.Name = pProductName;
    data.IncludeEditionInApplicationTitle = pIncludeEditionInApplicationTitle;
    data.MatomoTelemetryID = pMatomoTelemetryID;
    // Only the short name survives an empty argument; the numeric id is overwritten even by 0.
    if (!pMatomoShortName.empty()) data.MatomoShortName = pMatomoShortName;
  }
  ChangeEdition(pEdition);
}

void TProductInfo::ChangeEdition(const std::string& pEdition) {
  std::lock_guard lock(gProductInfoLock);
  auto& data = StoredData();
  data.Edition = pEdition;
  // Must follow the new edition, which the title may include.
  data.Title = MakeTitle(data);
}

std::string TProductInfo::GetInfoString(unsigned pInfoTypes) {
  // Each part looks at what stands before it. With edition "Pro", version "1.2.3" and all flags on
  // an outdated version, the text grows from "Pro" to "Pro V1.2.3" to "Pro V1.2.3 (outdated)";
  // with piOutDated alone it is the bare word.
  const TProductInfoData data = Data();
  std::string info = (pInfoTypes & piEdition) != 0 ? data.Edition : std::string();
  if ((pInfoTypes & piVersion) != 0) info = info.empty() ? "V" + data.Version : info + " V" + data.Version;
  if ((pInfoTypes & piOutDated) != 0 && SoftwareIsOutDated()) {
    const std::string outdated = Translate("outdated");
    info = info.empty() ? outdated : info + " (" + outdated + ")";
  }
  return info;
}

std::string TProductInfo::ProductName(unsigned pAdditionalInfo) {
  const TProductInfoData data = Data();
  const std::string name = data.Name.empty() ? data.Title : data.Name;
  if (pAdditionalInfo == 0) return name;
  // The info string can be empty, as for piOutDated on a current version; trimming then removes
  // the joining blank.
  return TrimBlanks(name + " " + GetInfoString(pAdditionalInfo));
}

std::string TProductInfo::Edition() {
  std::lock_guard lock(gProductInfoLock);
  return StoredData().Edition;
}

std::string TProductInfo::Version() {
  std::lock_guard lock(gProductInfoLock);
  return StoredData().Version;
}

std::string TProductInfo::Title() {
  std::lock_guard lock(gProductInfoLock);
  return StoredData().Title;
}

std::string TProductInfo::Bitness() {
  return Translate(sizeof(void*) == 8 ? "64 Bit" : "32 Bit") + " Edition";
}

int TProductInfo::MatomoTelemetryID() {
  std::lock_guard lock(gProductInfoLock);
  return StoredData().MatomoTelemetryID;
}

std::string TProductInfo::MatomoShortName() {
  const TProductInfoData data = Data();
  if (!data.MatomoShortName.empty()) return data.MatomoShortName;
  // Test programs send their events under the article number.
  if (EndsWithIgnoringCase(platform::ExecutableFilePath(), "_tests")) return std::to_string(data.ArticleNumber);
  throw EInvalidOperation("MatomoShortName is not defined. Please ensure to assign a value for this application.");
}

TProductInfoData TProductInfo::Data() {
  std::lock_guard lock(gProductInfoLock);
  return StoredData();
}

void TProductInfo::Set(TProductInfoData data) {
  std::lock_guard lock(gProductInfoLock);
  // Only an empty version is filled in. The title is taken as given, not made from name and
  // edition.
  if (data.Version.empty()) data.Version = TOLVANE_VERSION;
  StoredData() = std::move(data);
}

int TProductInfo::ArticleNumber() {
  return GetBuildNumber();
}

int GetBuildNumber() {
  std::lock_guard lock(gProductInfoLock);
  return StoredData().ArticleNumber;
}

void SetBuildNumber(int pBuildNumber) {
  std::lock_guard lock(gProductInfoLock);
  StoredData().ArticleNumber = pBuildNumber;
}

}  // namespace qel
