#pragma once
// Helpers of the stream and hashing tests: whole files as bytes, and the
// digest tools of the system as oracles.

#include <stdio.h>

#include <fstream>
#include <iterator>
#include <string>

namespace qel::testing {

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The digest that md5sum or sha256sum prints for the file.
inline std::string DigestByTool(const std::string& tool, const std::string& path) {
  const std::string command = tool + " '" + path + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string output;
  char buffer[256];
  while (::fgets(buffer, sizeof(buffer), pipe)) output += buffer;
  ::pclose(pipe);
  return output.substr(0, output.find(' '));
}

// Bytes that differ from position to position, so that a misplaced window
// or block shows in the digest.
inline std::string PatternBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 2463534242u;
  for (char& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<char>(state & 0xFF);
  }
  return bytes;
}

}  // namespace qel::testing
