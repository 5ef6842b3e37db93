#include "shell/DataObjectReaders.h"

#include <QtCore/QByteArray>
#include <QtCore/QMimeData>
#include <QtCore/QString>
#include <cstdint>

#include "shell/DropFileNames.h"

namespace qel {
namespace {

constexpr std::uint32_t kDropFilesHeaderBytes = 20;

QString DataObjectMimeQString(const std::string_view formatName) {
  return QString::fromStdString(DataObjectFormatMimeType(formatName));
}

// The block of a format, when the data offers it.
std::optional<QByteArray> DataObjectBlock(const QMimeData& data, const std::string_view formatName) {
  const QString type = DataObjectMimeQString(formatName);
  if (!data.hasFormat(type)) return std::nullopt;
  return data.data(type);
}

std::span<const std::byte> DataObjectBytes(const QByteArray& block) {
  return {reinterpret_cast<const std::byte*>(block.constData()), static_cast<std::size_t>(block.size())};
}

void DataObjectPutUInt32(std::vector<std::byte>& block, const std::size_t offset, const std::uint32_t value) {
  for (std::size_t index = 0; index < 4; ++index) block[offset + index] = std::byte((value >> (8 * index)) & 0xFF);
}

void DataObjectPutChar16(std::vector<std::byte>& block, const char16_t unit) {
  block.push_back(std::byte(unit & 0xFF));
  block.push_back(std::byte(unit >> 8));
}

}  // namespace

std::string DataObjectFormatMimeType(const std::string_view formatName) {
  return "application/x-qt-windows-mime;value=\"" + std::string(formatName) + "\"";
}

std::vector<std::byte> GetDropFiles(const std::span<const std::string> names) {
  std::vector<std::byte> block(kDropFilesHeaderBytes);
  DataObjectPutUInt32(block, 0, kDropFilesHeaderBytes);
  DataObjectPutUInt32(block, 16, 0xFFFFFFFF);
  for (const std::string& name : names) {
    for (const char16_t unit : QString::fromStdString(name).toStdU16String()) DataObjectPutChar16(block, unit);
    DataObjectPutChar16(block, u'\0');
  }
  DataObjectPutChar16(block, u'\0');
  return block;
}

void SetDropFilesToDataObject(const std::span<const std::string> names, QMimeData& data) {
  const std::vector<std::byte> block = GetDropFiles(names);
  data.setData(DataObjectMimeQString(kDropFilesFormat),
               QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
}

std::optional<std::vector<std::string>> GetFileNamesFromDataObject(const QMimeData* const data) {
  if (data == nullptr) return std::nullopt;
  if (const auto block = DataObjectBlock(*data, kDropFilesFormat))
    return GetFileNamesFromHDrop(DataObjectBytes(*block));
  if (const auto block = DataObjectBlock(*data, kFileGroupDescriptorWFormat))
    return GetFileNamesFromFileGroupDescriptorW(DataObjectBytes(*block));
  if (const auto block = DataObjectBlock(*data, kFileGroupDescriptorFormat))
    return GetFileNamesFromFileGroupDescriptor(DataObjectBytes(*block));
  return std::vector<std::string>();
}

TShellIdListArray GetShellIdListArrayFromDataObject(const QMimeData* const data) {
  if (data == nullptr) return {};
  const auto block = DataObjectBlock(*data, kShellIdListArrayFormat);
  return block ? ReadShellIdListArray(DataObjectBytes(*block)) : TShellIdListArray();
}

}  // namespace qel
