#include "product/MediaOptions.h"

#include "core/Exceptions.h"

namespace qel {

TMediaSettings::TMediaSettings(TMediaType pMediaType) : fMediaType(pMediaType) {
  const auto ordinal = static_cast<std::size_t>(pMediaType);
  if (ordinal > static_cast<std::size_t>(TMediaType::cmPDF)) throw EUnknownEnumException::CreateFor(pMediaType);
}

void TMediaSettings::Assign(const TMediaSettings& pSource) noexcept {
  fAppendtoFiles = pSource.fAppendtoFiles;
  fListSeparator = pSource.fListSeparator;
  fIncludedObjectTypes = pSource.fIncludedObjectTypes;
  fPrintMargins = pSource.fPrintMargins;
}

TMediaOptions::TMediaOptions() {
  for (std::size_t ordinal = 0; ordinal < kMediaCount; ++ordinal)
    fSettings[ordinal] = New<TMediaSettings>(static_cast<TMediaType>(ordinal));
}

std::shared_ptr<TMediaSettings> TMediaOptions::GetItem(TMediaType pMediaType) const {
  const auto ordinal = static_cast<std::size_t>(pMediaType);
  if (ordinal >= kMediaCount) throw EUnknownEnumException::CreateFor(pMediaType);
  return fSettings[ordinal];
}

void TMediaOptions::Assign(const IMediaOptions& pSource) {
  if (&pSource == this) return;
  for (std::size_t ordinal = 0; ordinal < kMediaCount; ++ordinal)
    fSettings[ordinal]->Assign(*pSource.GetItem(static_cast<TMediaType>(ordinal)));
}

}  // namespace qel
