// Feeds arbitrary bytes to the index server's client as a search answer and
// reads every hit it keeps, as the search engine does; the same bytes also
// go through the dotted-path reader of JSON answers.
// Built and run for a few seconds by ./test (the fuzz configuration).

#include <cstddef>
#include <cstdint>
#include <string>

#include "cloud/IndexServerEnumerator.h"
#include "cloud/JSONAnswer.h"
#include "cloud/JSONPath.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input, so that the sanitizer sees any read past it.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    const auto enumerator = qel::New<qel::TIndexServerEnumerator>(bytes, nullptr, "\\\\srv\\share", "smb://srv/share");
    (void)enumerator->GetPlainValue(qel::kIndexServerTotalColumn);
    while (enumerator->Next()) {
      (void)enumerator->GetFullPath();
      (void)enumerator->GetAttributes();
      (void)enumerator->GetCreationDate();
      (void)enumerator->GetLastChangeDate();
      (void)enumerator->GetLastAccessDate();
      (void)enumerator->GetSize();
      (void)enumerator->IsFolder();
      (void)enumerator->GetFormattedString(qel::TViewTypeHelper::ToMetaData(qel::TViewType::vt_Owner));
    }
  } catch (const qel::Exception&) {
    // An answer that is JSON but no object is refused: the expected answer.
  }
  if (const auto parsed = qel::ParseJSONAnswer(bytes)) {
    std::string text;
    (void)qel::TryGetJSONText(*parsed, "hits[0].name", text);
    (void)qel::FindJSONPath(*parsed, bytes.substr(0, 32));
  }
  return 0;
}
