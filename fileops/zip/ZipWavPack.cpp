// WavPack (method 97): the entry holds a WavPack file made from an audio file
// (a WAV file, usually); the original file is its stored header, the samples
// in the original layout and its stored trailer.
#include <wavpack/wavpack.h>

#include <cstdio>

#include <algorithm>
#include <array>
#include <vector>

#include "fileops/zip/ZipDecoders.h"

namespace qel::zipcodec {

namespace {

// The window of the archive that the WavPack library sees as a whole file: Size bytes from Offset
// on. Position counts from the start of that window, and PushedBack holds one returned byte, or -1
// when there is none.
struct TWavPackFeed {
  IZipSource& Source;
  std::uint64_t Offset;
  std::int64_t Size;
  std::int64_t Position = 0;
  int PushedBack = -1;
};

TWavPackFeed& WavPackFeedOf(void* id) { return *static_cast<TWavPackFeed*>(id); }

int32_t WavPackFeedRead(void* id, void* data, int32_t count) {
  auto& feed = WavPackFeedOf(id);
  auto* out = static_cast<unsigned char*>(data);
  int32_t done = 0;
  // A returned byte is delivered first. Moving Position past it makes the read below continue with
  // the byte that follows it.
  if (count > 0 && feed.PushedBack >= 0) {
    *out++ = static_cast<unsigned char>(feed.PushedBack);
    feed.PushedBack = -1;
    ++feed.Position;
    ++done;
  }
  // The request is cut at the end of the window, so data of the next entry never reach the
  // decoder; 0 at the end tells the library that the file is over.
  const std::int64_t wanted = std::min<std::int64_t>(count - done, feed.Size - feed.Position);
  if (wanted <= 0) return done;
  // The caller is a C library, through which no exception may pass. A failed read is reported as a
  // short one, and Position stays where the read began.
  try {
    feed.Source.ReadAt(feed.Offset + static_cast<std::uint64_t>(feed.Position), out, static_cast<std::size_t>(wanted));
  } catch (...) {
    return done;
  }
  feed.Position += wanted;
  return done + static_cast<int32_t>(wanted);
}

int64_t WavPackFeedPosition(void* id) { return WavPackFeedOf(id).Position; }

int WavPackFeedSeekTo(void* id, int64_t position) {
  auto& feed = WavPackFeedOf(id);
  // The position just behind the last byte is allowed; a refused seek changes nothing.
  if (position < 0 || position > feed.Size) return -1;
  feed.Position = position;
  // The returned byte belonged to the old position and would otherwise be delivered at the new
  // one.
  feed.PushedBack = -1;
  return 0;
}

int WavPackFeedSeekBy(void* id, int64_t delta, int mode) {
  const auto& feed = WavPackFeedOf(id);
  // For SEEK_END the base is the size, so a delta of -128 leads to 128 bytes before the end of the
  // window.
  const std::int64_t base = mode == SEEK_SET ? 0 : mode == SEEK_CUR ? feed.Position : feed.Size;
  return WavPackFeedSeekTo(id, base + delta);
}

int WavPackFeedPushBack(void* id, int c) {
  auto& feed = WavPackFeedOf(id);
  // There is room for one byte, and at position 0 no byte has been read that could come back.
  if (feed.PushedBack >= 0 || feed.Position == 0) return EOF;
  feed.PushedBack = c & 0xFF;
  --feed.Position;
  return c;
}

int64_t WavPackFeedLength(void* id) { return WavPackFeedOf(id).Size; }
int WavPackFeedCanSeek(void*) { return 1; }

// Owns the library's context from opening to closing. The context keeps using the callback table
// and the feed, so the table is a member and the feed must outlive the reader; a copy would close
// the same context twice.
class TWavPackReader {
 public:
  explicit TWavPackReader(TWavPackFeed& feed) {
    fCallbacks.read_bytes = &WavPackFeedRead;
    fCallbacks.get_pos = &WavPackFeedPosition;
    fCallbacks.set_pos_abs = &WavPackFeedSeekTo;
    fCallbacks.set_pos_rel = &WavPackFeedSeekBy;
    fCallbacks.push_back_byte = &WavPackFeedPushBack;
    fCallbacks.get_length = &WavPackFeedLength;
    fCallbacks.can_seek = &WavPackFeedCanSeek;
    std::array<char, 80> error{};
    // OPEN_WRAPPER makes the library keep the stored header and trailer, without which
    // WriteWavPackWrapper would have nothing to write.
    fContext = WavpackOpenFileInputEx64(&fCallbacks, &feed, nullptr, error.data(), OPEN_WRAPPER, 0);
    if (fContext == nullptr) RaiseDamagedData(error.data());
  }
  ~TWavPackReader() { WavpackCloseFile(fContext); }
  TWavPackReader(const TWavPackReader&) = delete;
  TWavPackReader& operator=(const TWavPackReader&) = delete;
  WavpackContext* Get() noexcept { return fContext; }

 private:
  WavpackStreamReader64 fCallbacks{};
  WavpackContext* fContext = nullptr;
};

// Writes the wrapper bytes the library has collected so far and then frees them, so that the
// second call in DecodeWavPack yields the trailer alone and not the header again.
void WriteWavPackWrapper(WavpackContext* context, TDecodedOutput& output) {
  const std::uint32_t length = WavpackGetWrapperBytes(context);
  if (length > 0) output.Write(WavpackGetWrapperData(context), length);
  WavpackFreeWrapper(context);
}

// One sample in the byte order and signedness of the original file.
void AppendWavPackSample(std::string& out, std::int32_t sample, int bytesPerSample, int qualifyMode) {
  auto value = static_cast<std::uint32_t>(sample);
  if (bytesPerSample == 1) {
    // The library delivers signed samples, while 8-bit audio is unsigned unless the mode says
    // otherwise: -128 becomes 0 and 0 becomes 0x80.
    if ((qualifyMode & QMODE_SIGNED_BYTES) == 0) value += 0x80;
    out += static_cast<char>(value & 0xFF);
    return;
  }
  // Flipping the top bit turns signed into unsigned: a 16-bit 0 becomes 0x8000.
  if ((qualifyMode & QMODE_UNSIGNED_WORDS) != 0) value ^= 1u << (bytesPerSample * 8 - 1);
  for (int i = 0; i < bytesPerSample; ++i) {
    // Three bytes are taken with the shifts 16, 8, 0 for big-endian files and 0, 8, 16 for the
    // others.
    const int shift = (qualifyMode & QMODE_BIG_ENDIAN) != 0 ? (bytesPerSample - 1 - i) * 8 : i * 8;
    out += static_cast<char>((value >> shift) & 0xFF);
  }
}

}  // namespace

// Rebuilds the original file in its own order: header, samples, trailer. The feed is declared
// before the reader and is therefore destroyed after it, as closing the context requires.
void DecodeWavPack(IZipSource& source, std::uint64_t offset, std::uint64_t size, TDecodedOutput& output) {
  TWavPackFeed feed{source, offset, static_cast<std::int64_t>(size)};
  TWavPackReader reader(feed);
  WavpackContext* context = reader.Get();
  WriteWavPackWrapper(context, output);
  const int channels = WavpackGetNumChannels(context);
  const int bytesPerSample = WavpackGetBytesPerSample(context);
  const int qualifyMode = WavpackGetQualifyMode(context);
  // Checked before the buffer is sized, where a negative channel count would turn into a huge
  // number, and before the shifts, which work on 32 bits.
  if (channels <= 0 || bytesPerSample < 1 || bytesPerSample > 4) RaiseDamagedData("unsupported WavPack format");
  constexpr std::uint32_t kFrames = 1024;
  // The library counts frames, one sample for each channel, and interleaves them: a full stereo
  // block is 2048 values.
  std::vector<std::int32_t> samples(std::size_t{kFrames} * static_cast<std::size_t>(channels));
  std::string bytes;
  for (;;) {
    const std::uint32_t frames = WavpackUnpackSamples(context, samples.data(), kFrames);
    if (frames == 0) break;
    bytes.clear();
    const std::size_t count = std::size_t{frames} * static_cast<std::size_t>(channels);
    for (std::size_t i = 0; i < count; ++i) AppendWavPackSample(bytes, samples[i], bytesPerSample, qualifyMode);
    output.Write(bytes.data(), bytes.size());
  }
  // Damaged blocks do not stop the unpacking, so the library's error count is looked at once the
  // samples are through. By then output has already been written.
  if (WavpackGetNumErrors(context) > 0) RaiseDamagedData("damaged WavPack data");
  // The trailer lies behind the audio data and has to be fetched before its bytes can be asked
  // for.
  WavpackSeekTrailingWrapper(context);
  WriteWavPackWrapper(context, output);
}

}  // namespace qel::zipcodec
