#include "core/ProductInfo.h"

#include <mutex>

#include "core/Translate.h"

#ifndef TOLVANE_VERSION
#define TOLVANE_VERSION "0.0.0"
#endif

namespace qel {
namespace {

std::mutex gProductInfoLock;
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

}  // namespace

std::string TProductInfo::ProductName(unsigned flags) {
  std::lock_guard lock(gProductInfoLock);
  const auto& data = StoredData();
  std::string name = data.Name.empty() ? data.Title : data.Name;
  if (flags & pnWithSuffix) name = TrimBlanks(name + " " + data.NameSuffix);
  if (flags & pnWithVersion) name += " V" + data.Version;
  return name;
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
  return Translate(sizeof(void*) == 8 ? "64-bit Edition" : "32-bit Edition");
}

TProductInfoData TProductInfo::Data() {
  std::lock_guard lock(gProductInfoLock);
  return StoredData();
}

void TProductInfo::Set(TProductInfoData data) {
  std::lock_guard lock(gProductInfoLock);
  if (data.Version.empty()) data.Version = TOLVANE_VERSION;
  StoredData() = std::move(data);
}

}  // namespace qel
