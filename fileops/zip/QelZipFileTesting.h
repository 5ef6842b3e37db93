/*
 * Builds a small source tree and a set of archives from it on the first call of TZipFixtures::Get,
 * and keeps them for later calls. Each archive is recorded with its path, the content expected
 * under every file name and the compression method expected for a.txt, so that a test can loop
 * over all archives or pick one by its label. The archives are shared between tests, so a test
 * that changes one has to work on a copy.
 */
#pragma once
// The archives that the tests of TQelZipFile read: made once per test program
// by zip, 7z and Python's zipfile from one small source tree, and by hand for
// the LZMA end-marker variants and a WavPack entry.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fileops/zip/ZipTesting.h"
#include "tests/PathsTesting.h"

namespace qel::testing {

struct TZipFixtureArchive {
  std::string Label;
  std::string Path;
  std::map<std::string, std::string> Files;  // entry name and content
  std::uint16_t MethodOfATxt = 0;            // the method the archiver chose for "a.txt"

  // The file names and every folder above them, with "/" at the end.
  [[nodiscard]] std::set<std::string> ExpectedNames() const {
    // For docs/sub/b.bin the slashes at positions 4 and 8 give docs/ and docs/sub/; the set keeps
    // one of each however many files lie below. A folder with no file below it would not appear.
    std::set<std::string> names;
    for (const auto& [name, content] : Files) {
      names.insert(name);
      for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
        names.insert(name.substr(0, slash + 1));
    }
    return names;
  }
};

class TZipFixtures {
 public:
  static const TZipFixtures& Get() {
    // The local static is built once even when several threads ask first. If the constructor
    // throws, nothing is kept and the next call builds again.
    static const TZipFixtures fixtures;
    return fixtures;
  }

  TTemporaryFolder Folder;
  std::string SourceFolder;
  std::map<std::string, std::string> Sources;
  std::vector<TZipFixtureArchive> Archives;

  [[nodiscard]] const TZipFixtureArchive& Archive(const std::string& label) const {
    for (const auto& archive : Archives)
      if (archive.Label == label) return archive;
    throw std::runtime_error("no fixture archive " + label);
  }

 private:
  TZipFixtures() {
    SourceFolder = Folder / "src";
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "hello world " + std::to_string(i % 17) + "\n";
    std::string binary;
    std::uint32_t state = 12345;
    for (int i = 0; i < 40000; ++i) {
      // The state moves on for every byte but shows only in every third one. Unsigned arithmetic
      // wraps, so the bytes are the same on every run.
      state = state * 1103515245 + 12345;
      binary += static_cast<char>(i % 3 == 0 ? (state >> 16) & 0xFF : i % 7);
    }
    std::string umlauts;
    for (int i = 0; i < 200; ++i) umlauts += "Grüße aus dem Archiv\n";
    Sources = {{"a.txt", text}, {"docs/sub/b.bin", binary}, {"docs/empty.txt", ""}, {"docs/Grüße.txt", umlauts}};
    std::filesystem::create_directories(SourceFolder + "/docs/sub");
    for (const auto& [name, content] : Sources) WriteZipTestFile(SourceFolder + "/" + name, content);

    // Commands run inside the source folder, so entry names start at its top and "../" leads to
    // the folder that holds the archives. A tool that fails ends the setup at once instead of
    // leaving a bad fixture behind.
    const auto run = [&](const std::string& command) {
      const TZipToolResult result = RunZipTool("cd " + ZipTestQuote(SourceFolder) + " && " + command);
      if (result.ExitCode != 0) throw std::runtime_error(command + ": " + result.Output);
    };
    const auto add = [&](std::string label, std::map<std::string, std::string> files, std::uint16_t method) {
      Archives.push_back({label, Folder / (label + ".zip"), std::move(files), method});
    };
    run("zip -q -r ../zip.zip .");
    add("zip", Sources, 8);
    run("zip -q -r -D ../zip-nodirs.zip .");
    add("zip-nodirs", Sources, 8);
    // Written to a pipe, zip cannot go back: data descriptors follow the data.
    run("zip -q - a.txt docs/sub/b.bin > ../zip-stream.zip");
    // Only two files are named to zip, so docs/ and docs/sub/ get no entries and have to be listed
    // as implied folders.
    add("zip-stream", {{"a.txt", text}, {"docs/sub/b.bin", binary}}, 8);
    for (const auto& [method, code] : std::vector<std::pair<std::string, std::uint16_t>>{
             {"Copy", 0}, {"Deflate", 8}, {"BZip2", 12}, {"LZMA", 14}, {"PPMd", 98}}) {
      run("7z a -tzip -m0=" + method + " ../7z-" + method + ".zip . > /dev/null");
      add("7z-" + method, Sources, code);
    }
    WriteZipTestFile(Folder / "make.py", R"(
import zipfile
files = ['a.txt', 'docs/sub/b.bin', 'docs/empty.txt', 'docs/Grüße.txt']
methods = [zipfile.ZIP_DEFLATED, zipfile.ZIP_STORED, zipfile.ZIP_BZIP2, zipfile.ZIP_LZMA]
with zipfile.ZipFile('../python.zip', 'w') as z:
    for f, m in zip(files, methods):
        z.write(f, compress_type=m)
with zipfile.ZipFile('../python-zip64.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    for f in files:
        with open(f, 'rb') as s, z.open(f, 'w', force_zip64=True) as d:
            d.write(s.read())
class Unseekable:
    def __init__(self, raw): self.raw = raw
    def write(self, b): return self.raw.write(b)
    def flush(self): self.raw.flush()
with open('../python-stream.zip', 'wb') as raw:
    with zipfile.ZipFile(Unseekable(raw), 'w', zipfile.ZIP_BZIP2) as z:
        for f in files:
            z.write(f)
)");
    run("python3 ../make.py");
    // The script pairs files and methods by position, so a.txt is the deflated one and the other
    // three files cover the remaining methods.
    add("python", Sources, 8);
    add("python-zip64", Sources, 8);
    add("python-stream", Sources, 12);

    WriteZipTestFile(Folder / "lzma-marker.zip", BuildRawZip({LzmaRawZipEntry("a.txt", text, true)}));
    add("lzma-marker", {{"a.txt", text}}, 14);
    WriteZipTestFile(Folder / "lzma-no-marker.zip", BuildRawZip({LzmaRawZipEntry("a.txt", text, false)}));
    add("lzma-no-marker", {{"a.txt", text}}, 14);
    const std::string wav = ZipTestWav();
    WriteZipTestFile(Folder / "wavpack.zip",
                     BuildRawZip({WavPackRawZipEntry("sound/tone.wav", wav), StoredRawZipEntry("a.txt", text)}));
    // The a.txt beside the WavPack entry is stored, hence method 0.
    add("wavpack", {{"sound/tone.wav", wav}, {"a.txt", text}}, 0);
  }
};

}  // namespace qel::testing
