#include "product/PolicyValues.h"

#include "core/ProductInfo.h"
#include "core/registry/RegUtils.h"
#include "options/commandline/CommandLineParser.h"
#include "options/global/GlobalOptions.h"

namespace qel {
namespace {

std::string PolicyValuePath(std::string_view name) {
  return TQelGlobalOptions::DefaultRegPath() + "\\" + std::string(name);
}

// Whether an administrator's machine-wide value can be written here: the
// program's machine key opens with write access.
bool PolicyMachineKeyWritable() {
  return TRegUtils::HasAccess(TQelGlobalOptions::DefaultRegPath(), KEY_WRITE, HKEY_LOCAL_MACHINE);
}

}  // namespace

std::string ReadPolicyString(std::string_view name) {
  std::string value = TQelCommandLineParser::FindPathAfterSwitch(name);
  const std::string key = TQelGlobalOptions::DefaultRegPath();
  if (value.empty()) value = TRegUtils::GetKeyString(key, name, "", HKEY_CURRENT_USER);
  if (value.empty()) value = TRegUtils::GetKeyString(key, name, "", HKEY_LOCAL_MACHINE);
  return value;
}

void WritePolicyString(std::string_view name, std::string_view value) {
  const std::string key = TQelGlobalOptions::DefaultRegPath();
  if (!PolicyMachineKeyWritable()) {
    TRegUtils::SetKeyString(key, name, value, HKEY_CURRENT_USER);
    return;
  }
  TRegUtils::SetKeyString(key, name, value, HKEY_LOCAL_MACHINE);
  if (!TRegUtils::GetKeyString(key, name, "", HKEY_CURRENT_USER).empty())
    TRegUtils::DeleteKey(PolicyValuePath(name), HKEY_CURRENT_USER);
}

bool GetDisableSiteCollections() {
  bool fromSwitch = false;
  if (TQelCommandLineParser::FindBooleanValueAfterSwitch(kDisableSiteCollectionsName, fromSwitch) && fromSwitch)
    return true;
  const std::string path = PolicyValuePath(kDisableSiteCollectionsName);
  return TRegUtils::GetKeyBool(path, HKEY_CURRENT_USER) || TRegUtils::GetKeyBool(path, HKEY_LOCAL_MACHINE);
}

void SetDisableSiteCollections(bool value) {
  const std::string path = PolicyValuePath(kDisableSiteCollectionsName);
  if (!PolicyMachineKeyWritable()) {
    TRegUtils::SetKeyBool(path, value, HKEY_CURRENT_USER);
    return;
  }
  TRegUtils::SetKeyBool(path, value, HKEY_LOCAL_MACHINE);
  if (!TRegUtils::GetKeyBool(path, HKEY_CURRENT_USER)) TRegUtils::DeleteKey(path, HKEY_CURRENT_USER);
}

void ApplyServerPolicyValues() {
  TProductInfoData data = TProductInfo::Data();
  const std::pair<std::string_view, std::string TProductInfoData::*> servers[] = {
      {kStatisticsServerName, &TProductInfoData::StatisticsURL},
      {kAnalyticsServerName, &TProductInfoData::AnalyticsURL},
      {kUpdateServerName, &TProductInfoData::UpdateURL},
      {kCustomerAreaServerName, &TProductInfoData::CustomersPortalURL},
      {kBugReportServerName, &TProductInfoData::BugReportURL},
      {kSurveyServerName, &TProductInfoData::SurveyURL}};
  // The switches of these values are no paths to search.
  TQelCommandLineParser::GetInstance()->RegisterParametersToIgnore(
      {kStatisticsServerName, kAnalyticsServerName, kUpdateServerName, kCustomerAreaServerName, kBugReportServerName,
       kSurveyServerName},
      true);
  bool changed = false;
  for (const auto& [name, member] : servers) {
    std::string value = ReadPolicyString(name);
    while (!value.empty() && value.back() == '/') value.pop_back();
    if (value.empty()) continue;
    data.*member = std::move(value);
    changed = true;
  }
  if (changed) TProductInfo::Set(std::move(data));
}

}  // namespace qel
