// The registry side of TListViewEx: the sort state directly under the
// list's key, each column's width in a subkey of its own, all as decimal
// text.
#include <string>

#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/registry/RegIniFile.h"
#include "ui/kit/ListView.h"

namespace qel {
namespace {

// Wider than any screen: a larger stored width is no width.
constexpr int kListViewMaxStoredWidth = 32767;

std::string ListViewColumnSection(int index) { return "ListColumn" + std::to_string(index); }

// A value of another type than text or number counts as missing.
int ReadListViewInteger(const TRegIniFile& ini, const std::string& section, const char* name, int defaultValue) {
  try {
    return ini.ReadInteger(section, name, defaultValue);
  } catch (const ERegistryException&) {
    return defaultValue;
  }
}

}  // namespace

std::string TListViewEx::SettingsKey() const {
  // Without a name every list would share one key, the program's own.
  if (objectName().isEmpty()) return {};
  return "Software\\QEL Software\\" + TProductInfo::Title() + "\\" + objectName().toStdString();
}

TRegIniFile* TListViewEx::SettingsFile() {
  if (fRegIniFile) return fRegIniFile.get();
  const std::string key = SettingsKey();
  if (key.empty()) return nullptr;
  auto file = std::make_unique<TRegIniFile>();
  if (!file->OpenKey(key, true)) return nullptr;
  fRegIniFile = std::move(file);
  return fRegIniFile.get();
}

void TListViewEx::LoadSettings() {
  const TRegIniFile* const ini = SettingsFile();
  if (ini == nullptr) return;
  SetSortColumn(ReadListViewInteger(*ini, "", "SortColumn", fSortColumn));
  const int order = ReadListViewInteger(*ini, "", "SortOrder", static_cast<int>(fSortDirection));
  if (order >= static_cast<int>(TSortDirection::sdNone) && order <= static_cast<int>(TSortDirection::sdDescending))
    SetSortDirection(static_cast<TSortDirection>(order));
  for (int index = 0; index < fModel->ColumnCount(); ++index) {
    const int width = ReadListViewInteger(*ini, ListViewColumnSection(index), "Width", ColumnWidth(index));
    if (width >= 0 && width <= kListViewMaxStoredWidth) SetColumnWidth(index, width);
  }
}

void TListViewEx::SaveSettings() {
  TRegIniFile* const ini = SettingsFile();
  if (ini == nullptr) return;
  ini->WriteInteger("", "SortColumn", fSortColumn);
  ini->WriteInteger("", "SortOrder", static_cast<int>(fSortDirection));
  for (int index = 0; index < fModel->ColumnCount(); ++index)
    ini->WriteInteger(ListViewColumnSection(index), "Width", ColumnWidth(index));
}

}  // namespace qel
