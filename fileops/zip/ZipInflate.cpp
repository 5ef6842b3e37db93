// Deflate (raw zlib streams) and bzip2.
#include <bzlib.h>
#include <zlib.h>

#include <array>

#include "fileops/zip/ZipDecoders.h"

namespace qel::zipcodec {

namespace {

class TInflateStream {
 public:
  TInflateStream() {
    // The negative window size selects raw deflate, without zlib's header and checksum, which is
    // how a ZIP entry stores it.
    if (inflateInit2(&fStream, -MAX_WBITS) != Z_OK) RaiseDamagedData("inflate cannot start");
  }
  ~TInflateStream() { inflateEnd(&fStream); }
  TInflateStream(const TInflateStream&) = delete;
  TInflateStream& operator=(const TInflateStream&) = delete;
  z_stream& Get() noexcept { return fStream; }

 private:
  z_stream fStream{};
};

class TBunzip2Stream {
 public:
  TBunzip2Stream() {
    if (BZ2_bzDecompressInit(&fStream, 0, 0) != BZ_OK) RaiseDamagedData("bzip2 cannot start");
  }
  ~TBunzip2Stream() { BZ2_bzDecompressEnd(&fStream); }
  TBunzip2Stream(const TBunzip2Stream&) = delete;
  TBunzip2Stream& operator=(const TBunzip2Stream&) = delete;
  bz_stream& Get() noexcept { return fStream; }

 private:
  bz_stream fStream{};
};

}  // namespace

void Inflate(TCompressedReader& input, TDecodedOutput& output) {
  TInflateStream inflater;
  z_stream& stream = inflater.Get();
  std::array<unsigned char, kBlockSize> buffer{};
  std::string_view block;
  for (;;) {
    // The next block is fetched once zlib has used up the last one, as next_in points straight
    // into it.
    if (stream.avail_in == 0) {
      block = input.Next();
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
      stream.avail_in = static_cast<uInt>(block.size());
    }
    // Even with no input left, inflate runs again: it may still hold output that did not fit into
    // the buffer.
    const bool noMoreInput = stream.avail_in == 0;
    stream.next_out = buffer.data();
    stream.avail_out = static_cast<uInt>(buffer.size());
    const int result = inflate(&stream, Z_NO_FLUSH);
    output.Write(buffer.data(), buffer.size() - stream.avail_out);
    if (result == Z_STREAM_END) return;
    // Z_BUF_ERROR means no progress in this call, not damage; the next check decides whether the
    // data are cut short.
    if (result != Z_OK && result != Z_BUF_ERROR) RaiseDamagedData("damaged deflate data");
    if (noMoreInput && stream.avail_out == buffer.size()) RaiseDamagedData("deflate data end early");
  }
}

void Bunzip2(TCompressedReader& input, TDecodedOutput& output) {
  std::array<char, kBlockSize> buffer{};
  std::string_view block;
  // Lives outside the stream loop, so the bytes left in a block after one stream's end begin the
  // next stream.
  std::size_t used = 0;
  // 7-Zip may write several streams one after the other.
  while (output.Left() > 0) {
    TBunzip2Stream decompressor;
    bz_stream& stream = decompressor.Get();
    for (;;) {
      if (used == block.size()) {
        block = input.Next();
        used = 0;
      }
      const bool noMoreInput = used == block.size();
      stream.next_in = const_cast<char*>(block.data() + used);
      stream.avail_in = static_cast<unsigned>(block.size() - used);
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<unsigned>(buffer.size());
      const int result = BZ2_bzDecompress(&stream);
      // With a block of 1000 bytes and used at 400, avail_in starts at 600; if 150 remain, used
      // becomes 850.
      used = block.size() - stream.avail_in;
      output.Write(buffer.data(), buffer.size() - stream.avail_out);
      if (result == BZ_STREAM_END) break;
      if (result != BZ_OK) RaiseDamagedData("damaged bzip2 data");
      // With neither input nor output the loop would run on forever, since bzip2 returns BZ_OK
      // here.
      if (noMoreInput && stream.avail_out == buffer.size()) RaiseDamagedData("bzip2 data end early");
    }
  }
}

}  // namespace qel::zipcodec
