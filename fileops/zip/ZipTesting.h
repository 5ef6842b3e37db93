/*
 * Builds the material for ZIP tests in memory and runs outside archivers through the shell. The
 * entry makers compress or store some content and fill a TRawZipEntry with its checksum, size and
 * method; BuildRawZip then lays a list of such entries out as a whole archive. It writes the
 * fields as given and does not check them against the data, so a test can change an entry in
 * between to get a damaged or contradictory archive.
 */
#pragma once
// Test support for the ZIP code: running the archivers, hand-made archives
// whose every byte the test chooses, LZMA data with and without end marker,
// and a small WAV file and its WavPack form.

#include <lzma/LzmaEnc.h>
#include <stdio.h>
#include <sys/wait.h>
#include <wavpack/wavpack.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/files/ComStream.h"
#include "fileops/zip/ZipFormat.h"

namespace qel::testing {

struct TZipToolResult {
  // Stays -1 when the command could not be started, and is -1 as well when a signal ended it.
  int ExitCode = -1;
  std::string Output;
};

// Runs a shell command line, standard error joined to the output.
inline TZipToolResult RunZipTool(const std::string& command) {
  TZipToolResult result;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 65536> buffer{};
  while (const std::size_t read = ::fread(buffer.data(), 1, buffer.size(), pipe)) result.Output.append(buffer.data(), read);
  // pclose waits for the command to end. The output is read to its end first, because a command
  // that fills the pipe would otherwise block.
  const int status = ::pclose(pipe);
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The text must not contain a single quote, which would end the quoting early.
inline std::string ZipTestQuote(const std::string& text) { return "'" + text + "'"; }

inline std::string ReadZipTestFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  // A file that cannot be opened gives an empty string, the same as an empty file.
  content << file.rdbuf();
  return content.str();
}

inline void WriteZipTestFile(const std::string& path, std::string_view content) {
  // The temporary stream closes at the end of the statement, so the content is in the file on
  // return. An existing file is replaced.
  std::ofstream(path, std::ios::binary) << content;
}

// The rest of the stream from its position.
inline std::string ReadZipTestStream(IStream& stream) {
  std::string content;
  std::array<char, 65536> buffer{};
  for (;;) {
    // Reset on each pass, so a Read that fails without setting it ends the loop.
    std::uint32_t read = 0;
    stream.Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()), &read);
    if (read == 0) return content;
    content.append(buffer.data(), read);
  }
}

inline std::uint32_t ZipTestCrc(std::string_view data) {
  return static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

// One entry of a hand-made archive: Data are the stored bytes as they are.
struct TRawZipEntry {
  std::string Name;
  std::string Data;
  std::uint16_t Method = 0;
  std::uint16_t Flags = 0;
  std::uint32_t Crc = 0;
  // The uncompressed size the headers claim; it need not match Data.
  std::uint64_t Size = 0;
  std::uint32_t ExternalAttributes = 0;
  // Goes into the central directory alone; the local header states an extra length of 0.
  std::string CentralExtra;
  std::uint32_t CompressedSizeField = 0;  // written instead of Data's size when not 0
};

// Raw deflate data, as a ZIP entry holds it.
inline std::string ZipTestDeflate(const std::string& content) {
  z_stream stream{};
  // Window bits of -15 give raw deflate without zlib's header and checksum, the form Inflate
  // expects.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  // deflateBound is the most the result can take, so the single Z_FINISH call below completes
  // without a loop. It must come after deflateInit2, whose settings it depends on.
  std::string data(deflateBound(&stream, content.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  stream.avail_in = static_cast<uInt>(content.size());
  stream.next_out = reinterpret_cast<Bytef*>(data.data());
  stream.avail_out = static_cast<uInt>(data.size());
  deflate(&stream, Z_FINISH);
  data.resize(stream.total_out);
  deflateEnd(&stream);
  return data;
}

inline TRawZipEntry StoredRawZipEntry(std::string name, std::string content) {
  TRawZipEntry entry;
  entry.Name = std::move(name);
  // Checksum and size are taken before content is moved away.
  entry.Crc = ZipTestCrc(content);
  entry.Size = content.size();
  entry.Data = std::move(content);
  return entry;
}

// Local headers with the data, the central directory and the end record,
// made as the entries say (1980-01-01 00:00, made on MS-DOS).
inline std::string BuildRawZip(const std::vector<TRawZipEntry>& entries) {
  std::string archive;
  std::vector<std::uint32_t> offsets;
  for (const TRawZipEntry& entry : entries) {
    // Remembers where the local header starts, for the entry's record in the central directory.
    offsets.push_back(static_cast<std::uint32_t>(archive.size()));
    ZipPut32(archive, zipformat::kLocalHeaderSignature);
    ZipPut16(archive, 20);
    ZipPut16(archive, entry.Flags);
    ZipPut16(archive, entry.Method);
    ZipPut16(archive, 0);
    // A DOS date keeps the day in bits 0 to 4, the month from bit 5 and the years since 1980 from
    // bit 9, so 33 is 1 January 1980. Zero would mean month 0 and day 0.
    ZipPut16(archive, (1 << 5) | 1);
    ZipPut32(archive, entry.Crc);
    ZipPut32(archive, static_cast<std::uint32_t>(entry.Data.size()));
    ZipPut32(archive, static_cast<std::uint32_t>(entry.Size));
    ZipPut16(archive, static_cast<std::uint16_t>(entry.Name.size()));
    ZipPut16(archive, 0);
    archive += entry.Name;
    archive += entry.Data;
  }
  const std::size_t directoryOffset = archive.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TRawZipEntry& entry = entries[i];
    ZipPut32(archive, zipformat::kCentralHeaderSignature);
    // The version that made the entry; its zero high byte stands for MS-DOS and decides how the
    // external attributes are read.
    ZipPut16(archive, 20);
    ZipPut16(archive, 20);
    ZipPut16(archive, entry.Flags);
    ZipPut16(archive, entry.Method);
    ZipPut16(archive, 0);
    ZipPut16(archive, (1 << 5) | 1);
    ZipPut32(archive, entry.Crc);
    // The local header keeps Data's real size, so a nonzero CompressedSizeField makes the two
    // headers disagree.
    ZipPut32(archive, entry.CompressedSizeField != 0 ? entry.CompressedSizeField
                                                      : static_cast<std::uint32_t>(entry.Data.size()));
    ZipPut32(archive, static_cast<std::uint32_t>(entry.Size));
    ZipPut16(archive, static_cast<std::uint16_t>(entry.Name.size()));
    ZipPut16(archive, static_cast<std::uint16_t>(entry.CentralExtra.size()));
    // Three zero fields: comment length, disk number and internal attributes.
    ZipPut16(archive, 0);
    ZipPut16(archive, 0);
    ZipPut16(archive, 0);
    ZipPut32(archive, entry.ExternalAttributes);
    ZipPut32(archive, offsets[i]);
    archive += entry.Name;
    archive += entry.CentralExtra;
  }
  // Measured before the end record is appended, which does not count as part of the directory.
  const std::size_t directorySize = archive.size() - directoryOffset;
  ZipPut32(archive, zipformat::kEndSignature);
  // One 32-bit zero fills two 16-bit disk numbers.
  ZipPut32(archive, 0);
  // The count is written twice, for this disk and for the whole archive; 16 bits hold up to 65535
  // entries.
  ZipPut16(archive, static_cast<std::uint16_t>(entries.size()));
  ZipPut16(archive, static_cast<std::uint16_t>(entries.size()));
  ZipPut32(archive, static_cast<std::uint32_t>(directorySize));
  ZipPut32(archive, static_cast<std::uint32_t>(directoryOffset));
  ZipPut16(archive, 0);
  return archive;
}

inline void* ZipTestLzmaAlloc(void*, size_t size) { return std::malloc(size); }
inline void ZipTestLzmaFree(void*, void* address) { std::free(address); }

// The data of a method-14 entry: version, properties and the LZMA stream.
inline TRawZipEntry LzmaRawZipEntry(std::string name, const std::string& content, bool endMarker) {
  ISzAlloc allocator{&ZipTestLzmaAlloc, &ZipTestLzmaFree};
  CLzmaEncProps properties;
  LzmaEncProps_Init(&properties);
  // A 64 KiB dictionary. Content shorter than that leads DecodeLzma to put a smaller one into the
  // properties.
  properties.dictSize = 1 << 16;
  std::array<Byte, LZMA_PROPS_SIZE> encodedProperties{};
  SizeT propertiesSize = encodedProperties.size();
  // Leaves room for data that grow when compressed: 1000 bytes of content get 1000 + 500 + 1024 =
  // 2524.
  std::string stream(content.size() + content.size() / 2 + 1024, '\0');
  SizeT streamSize = stream.size();
  // Both size variables go in as the room available and come back as the bytes written.
  LzmaEncode(reinterpret_cast<Byte*>(stream.data()), &streamSize, reinterpret_cast<const Byte*>(content.data()),
             content.size(), &properties, encodedProperties.data(), &propertiesSize, endMarker ? 1 : 0, nullptr,
             &allocator, &allocator);
  stream.resize(streamSize);
  TRawZipEntry entry;
  entry.Name = std::move(name);
  entry.Method = zipformat::kMethodLzma;
  entry.Flags = endMarker ? zipformat::kFlagLzmaEndMarker : 0;
  entry.Crc = ZipTestCrc(content);
  entry.Size = content.size();
  // The length 4 is given because the last byte is zero and would be lost. The first two bytes are
  // the version, which DecodeLzma skips; the other two are the properties' length, 5, which it
  // checks.
  entry.Data = std::string("\x09\x14\x05\x00", 4) +
               std::string(reinterpret_cast<const char*>(encodedProperties.data()), propertiesSize) + stream;
  return entry;
}

// A short 16-bit stereo WAV file.
inline std::string ZipTestWav() {
  constexpr std::uint32_t kFrames = 3000;
  std::string wav = "RIFF";
  // The RIFF size leaves out the first 8 bytes: 3000 frames of 4 bytes make 12000 bytes of
  // samples, so 12036 is written and the file has 12044.
  ZipPut32(wav, 36 + kFrames * 4);
  wav += "WAVEfmt ";
  ZipPut32(wav, 16);
  ZipPut16(wav, 1);
  ZipPut16(wav, 2);
  ZipPut32(wav, 44100);
  ZipPut32(wav, 44100 * 4);
  ZipPut16(wav, 4);
  ZipPut16(wav, 16);
  wav += "data";
  ZipPut32(wav, kFrames * 4);
  for (std::uint32_t i = 0; i < kFrames; ++i) {
    // Runs from -8000 to 1999 * 8 - 8000 = 7992, and the right channel from -9000 to 10960, so
    // both fit 16 bits. The inner cast makes the subtraction signed.
    const auto left = static_cast<std::int16_t>(static_cast<std::int32_t>((i * 37) % 2000) * 8 - 8000);
    const auto right = static_cast<std::int16_t>(static_cast<std::int32_t>((i * 11) % 500) * 40 - 9000);
    ZipPut16(wav, static_cast<std::uint16_t>(left));
    ZipPut16(wav, static_cast<std::uint16_t>(right));
  }
  return wav;
}

// libwavpack may hand over its output in several pieces, so each is appended; 1 reports success.
inline int ZipTestWavPackBlock(void* id, void* data, int32_t count) {
  static_cast<std::string*>(id)->append(static_cast<const char*>(data), static_cast<std::size_t>(count));
  return 1;
}

// A method-97 entry: the WAV file encoded by libwavpack, its header kept.
inline TRawZipEntry WavPackRawZipEntry(std::string name, const std::string& wav) {
  std::string encoded;
  WavpackContext* context = WavpackOpenFileOutput(&ZipTestWavPackBlock, &encoded, nullptr);
  WavpackConfig config{};
  config.bytes_per_sample = 2;
  config.bits_per_sample = 16;
  config.num_channels = 2;
  config.channel_mask = 3;
  config.sample_rate = 44100;
  // The WAV file must have the 44-byte header ZipTestWav writes: (12044 - 44) / 4 gives 3000
  // frames.
  const std::uint32_t frames = (static_cast<std::uint32_t>(wav.size()) - 44) / 4;
  WavpackSetConfiguration64(context, &config, frames, nullptr);
  WavpackPackInit(context);
  // The header goes into the WavPack data ahead of the samples, so that decoding can give back the
  // whole file, which is what Crc and Size describe.
  std::string header = wav.substr(0, 44);
  WavpackAddWrapper(context, header.data(), static_cast<std::uint32_t>(header.size()));
  std::vector<std::int32_t> samples;
  // The cast restores the sign before widening: 0xE0C0 is read as 57536 and becomes -8000.
  for (std::size_t at = 44; at + 1 < wav.size(); at += 2)
    samples.push_back(static_cast<std::int16_t>(ZipGet16(wav, at)));
  WavpackPackSamples(context, samples.data(), frames);
  // Writes out the samples still held back, so encoded is complete only after this call.
  WavpackFlushSamples(context);
  WavpackCloseFile(context);
  TRawZipEntry entry;
  entry.Name = std::move(name);
  entry.Method = zipformat::kMethodWavPack;
  entry.Crc = ZipTestCrc(wav);
  entry.Size = wav.size();
  entry.Data = encoded;
  return entry;
}

}  // namespace qel::testing
