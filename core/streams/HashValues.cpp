/*
 * Supplies the parts of the digest values that stay out of the header: the length check, the
 * order-free combination of MD5 digests and the shared comparer that sorts them.
 */
#include "core/streams/HashValues.h"

#include <vector>

#include "core/Exceptions.h"

namespace qel {

template <std::size_t N>
void TDigestValue<N>::CheckLength(std::size_t length) {
  if (length != N) throw EInvalidArgumentValue("pHash", std::to_string(length), "Buffer does not fit the hash type.");
}

// CheckLength is defined only in this source, so a digest length without an instantiation here
// fails to link.
template class TDigestValue<16>;
template class TDigestValue<32>;

TMD5Hash TMD5Hash::Combine(std::span<const TMD5Hash> hashes) {
  std::vector<TMD5Hash> sorted(hashes.begin(), hashes.end());
  SortItems<TMD5Hash>(sorted, TMD5Comparer::AsComparison());
  std::string joined;
  // An invalid digest prints as empty text and so adds nothing to the joined string.
  for (const TMD5Hash& hash : sorted) joined += hash.ToString();
  TDigestComputation digest(THashType::ht_md5);
  digest.Update(joined.data(), joined.size());
  TMD5Hash result;
  digest.Finish(result.HashByteArray);
  return result;
}

std::shared_ptr<const TMD5Comparer> TMD5Comparer::GetInstance() {
  static const std::shared_ptr<const TMD5Comparer> instance = New<TMD5Comparer>();
  return instance;
}

TComparison<TMD5Hash> TMD5Comparer::AsComparison() {
  return [comparer = GetInstance()](const TMD5Hash& left, const TMD5Hash& right) {
    return comparer->Compare(left, right);
  };
}

}  // namespace qel
