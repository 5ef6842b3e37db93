// LZMA (method 14) through the LZMA SDK's decoder.
#include <lzma/LzmaDec.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "fileops/zip/ZipDecoders.h"

namespace qel::zipcodec {

namespace {

// The SDK asks for memory through these callbacks; their first argument, the allocator object, is
// unused because malloc needs no state.
void* LzmaSdkAlloc(void*, size_t size) { return std::malloc(size); }
void LzmaSdkFree(void*, void* address) { std::free(address); }
ISzAlloc gLzmaSdkAllocator{&LzmaSdkAlloc, &LzmaSdkFree};

class TLzmaDecoder {
 public:
  explicit TLzmaDecoder(std::string& properties) {
    LzmaDec_Construct(&fDecoder);
    if (LzmaDec_Allocate(&fDecoder, reinterpret_cast<const Byte*>(properties.data()), LZMA_PROPS_SIZE,
                         &gLzmaSdkAllocator) != SZ_OK)
      RaiseDamagedData("bad LZMA properties");
    LzmaDec_Init(&fDecoder);
  }
  ~TLzmaDecoder() { LzmaDec_Free(&fDecoder, &gLzmaSdkAllocator); }
  TLzmaDecoder(const TLzmaDecoder&) = delete;
  TLzmaDecoder& operator=(const TLzmaDecoder&) = delete;
  CLzmaDec* Get() noexcept { return &fDecoder; }

 private:
  CLzmaDec fDecoder;
};

}  // namespace

void DecodeLzma(TCompressedReader& input, TDecodedOutput& output, bool endMarker) {
  // Version (2 bytes), length of the properties (2 bytes), the properties.
  const std::string header = input.Take(4);
  // The length is little-endian, so 5 arrives as the bytes 5 and 0.
  if (static_cast<unsigned char>(header[2]) != LZMA_PROPS_SIZE || header[3] != 0)
    RaiseDamagedData("bad LZMA header");
  std::string properties = input.Take(LZMA_PROPS_SIZE);
  // The decoder allocates the whole dictionary the properties ask for (up to
  // 4 GiB); more than the entry's size is never used.
  const std::uint32_t dictionary = ZipGet32(properties, 1);
  // 4096 is the smallest dictionary the decoder works with. With 100 bytes left and a 16 MiB
  // dictionary, needed is 4096; with 1,000,000 bytes left it is 1,000,000.
  const std::uint64_t needed = std::max<std::uint64_t>(output.Left(), 4096);
  if (dictionary > needed) {
    // Byte 0 holds the literal and position settings and stays; the four dictionary bytes are
    // rewritten. The cast cannot cut needed, as it is below a 32-bit value.
    std::string smaller = properties.substr(0, 1);
    ZipPut32(smaller, static_cast<std::uint32_t>(needed));
    properties = smaller;
  }
  TLzmaDecoder decoder(properties);
  std::array<Byte, kBlockSize> buffer{};
  std::string_view block;
  std::size_t used = 0;
  for (;;) {
    if (used == block.size()) {
      block = input.Next();
      used = 0;
    }
    SizeT inLength = block.size() - used;
    // Without an end marker the entry's size is where the stream ends.
    SizeT outLength = endMarker ? buffer.size() : std::min<std::uint64_t>(buffer.size(), output.Left());
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    // Both lengths go in as limits and come back as the bytes consumed and produced.
    const SRes result = LzmaDec_DecodeToBuf(decoder.Get(), buffer.data(), &outLength,
                                            reinterpret_cast<const Byte*>(block.data() + used), &inLength,
                                            LZMA_FINISH_ANY, &status);
    used += inLength;
    if (result != SZ_OK) RaiseDamagedData("damaged LZMA data");
    // Written before the status is looked at, since the call that meets the end marker may also
    // produce the last bytes.
    output.Write(buffer.data(), outLength);
    if (status == LZMA_STATUS_FINISHED_WITH_MARK) return;
    if (!endMarker && output.Left() == 0) return;
    // All four together mean that nothing can move any more; without this check the loop would not
    // end on data cut short.
    if (inLength == 0 && outLength == 0 && input.Remaining() == 0 && used == block.size())
      RaiseDamagedData("LZMA data end early");
  }
}

}  // namespace qel::zipcodec
