// Class functions of the enumerator base that work on any item: protocol
// prefixes of web addresses, the file-system test and the size record of a file.

#include <cstdint>
#include <string>
#include <string_view>

#include "columns/InternalColumns.h"
#include "columns/ViewTypes.h"
#include "core/text/TextCompare.h"
#include "enumerators/HierarchicalEnumeratorBase.h"
#include "model/Variant.h"

namespace qel {

namespace {

// Must match the constant of the same value used for the compression state column.
constexpr std::uint32_t kFileSizeCompressedAttribute = 0x800;

// Returns exactly one state, never an empty set, so "not compressed" is recorded explicitly.
TCompressionStates FileSizeCompressionOfAttributes(std::uint32_t attributes) {
  return (attributes & kFileSizeCompressedAttribute) != 0 ? TCompressionStates{TCompressionState::compr_yes}
                                                          : TCompressionStates{TCompressionState::compr_no};
}

// A missing or non-numeric value gives the default. The supplier's isFinal answer is not used, so
// whatever value is there at the time of the call counts.
std::int64_t FileSizeSupplierValueOr(IMetaDataSupplier& supplier, const std::shared_ptr<IMetaDataFormatter>& object,
                                    TViewType viewType, std::int64_t defaultValue) {
  bool isFinal = true;
  const TVariant value = supplier.GetMetaData(object, TViewTypeHelper::ToMetaData(viewType), isFinal);
  return value.ToInt64().value_or(defaultValue);
}

}  // namespace

std::string TBaseHierarchicalEnumerator::GetPrefixFromUrl(const TURL& url) {
  // The test for the start "http" covers https too. Other protocols leave here just as the URL
  // holds them.
  if (!StartsTextAscii(url.Protocol, "http")) return url.Protocol;
  // The known hosts are decided before the general test below, whatever their path looks like. Two
  // of them match by the end of the host because a customer name stands in front; the third needs
  // the complete host name.
  if (EndsTextAscii(url.Host, kUrlPrefixAzureBlobHostSuffix)) return "azureblob:";
  if (EndsTextAscii(url.Host, kUrlPrefixSharePointOnlineHostSuffix)) return "sharepoint:";
  if (SameTextAscii(url.Host, kUrlPrefixGoogleDriveWebHost)) return "gdrive:";
  // An unknown host counts as SharePoint unless its address looks like WebDAV or plain HTTP.
  return TURL::LooksLikeWebDavOrHTTP(url.AsUrl()) ? "webdav:" : "sharepoint:";
}

// Meant for files: it sets one file and no folders without asking IsFolder(), so the caller has to
// sort out folders first.
void TBaseHierarchicalEnumerator::CalculateFileSize(const IHierarchicalBase& enumerator, ISizeData& fileSize) {
  fileSize.SetSize(enumerator.GetSize());
  fileSize.SetAllocated(enumerator.GetAllocated());
  fileSize.SetFiles(1);
  fileSize.SetFolders(0);
  fileSize.SetCompression(FileSizeCompressionOfAttributes(enumerator.GetAttributes().Bits()));
}

// Writes the same figures as columns instead of into a size record.
void TBaseHierarchicalEnumerator::CalculateFileSize(const IHierarchicalBase& enumerator, IViewTypeSetter& assignTo) {
  assignTo.SetValue(TViewTypeHelper::ToMetaData(TViewType::vt_Size), Int64ToPropertyValue(enumerator.GetSize()));
  assignTo.SetValue(TViewTypeHelper::ToMetaData(TViewType::vt_Allocated),
                    Int64ToPropertyValue(enumerator.GetAllocated()));
  assignTo.SetValue(TViewTypeHelper::ToMetaData(TViewType::vt_Files), Int64ToPropertyValue(1));
  assignTo.SetValue(TViewTypeHelper::ToMetaData(TViewType::vt_Folders), Int64ToPropertyValue(0));
  const auto compression = FileSizeCompressionOfAttributes(enumerator.GetAttributes().Bits());
  // The column stores the state set as a number, so its value is the bit of the single state in
  // it.
  assignTo.SetValue(CompressionStateColumn, Int64ToPropertyValue(static_cast<std::int64_t>(compression.Bits())));
}

// Values already in fileSize serve as defaults: a size or allocation the supplier does not know is
// kept. The counts are overwritten in any case.
void TBaseHierarchicalEnumerator::CalculateFileSize(IMetaDataSupplier& metaDataSupplier,
                                                    const std::shared_ptr<IMetaDataFormatter>& object,
                                                    ISizeData& fileSize, bool includeHardlinksAndADS) {
  fileSize.SetSize(FileSizeSupplierValueOr(metaDataSupplier, object, TViewType::vt_Size, fileSize.GetSize()));
  fileSize.SetAllocated(
      FileSizeSupplierValueOr(metaDataSupplier, object, TViewType::vt_Allocated, fileSize.GetAllocated()));
  if (includeHardlinksAndADS) {
    fileSize.SetAllocated(fileSize.GetAllocated() +
                          FileSizeSupplierValueOr(metaDataSupplier, object, TViewType::vt_ADS, 0));
    // Every link names the same data: each gets its share.
    const std::int64_t links = FileSizeSupplierValueOr(metaDataSupplier, object, TViewType::vt_Hardlinks, 1);
    // Dividing only above 1 also avoids a division by 0 if the supplier reports no links. The
    // integer division rounds down: 4096 bytes over 3 links give 1365.
    if (links > 1) fileSize.SetAllocated(fileSize.GetAllocated() / links);
  }
  fileSize.SetFiles(1);
  fileSize.SetFolders(0);
  bool isFinal = true;
  const TVariant attributes =
      metaDataSupplier.GetMetaData(object, TViewTypeHelper::ToMetaData(TViewType::vt_Attributes), isFinal);
  // Without attributes the compression stays as it was, since compr_no would claim something
  // unknown.
  if (const auto bits = attributes.ToInt64())
    fileSize.SetCompression(FileSizeCompressionOfAttributes(static_cast<std::uint32_t>(*bits)));
}

bool IsFileSystemObject(const IMetaDataFormatter* object) {
  // Lets callers pass a missing object without checking it first.
  if (object == nullptr) return false;
  const std::string prefix = object->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_ProtocolPrefix));
  // Whole prefixes are compared, ignoring ASCII case, so "FILE:" matches but "file" without its
  // colon does not.
  return SameTextAscii(prefix, "file:") || SameTextAscii(prefix, "webdav:") || SameTextAscii(prefix, "vdisk:");
}

}  // namespace qel
