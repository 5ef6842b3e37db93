#include "platform/SecurityXattr.h"

#include <sys/xattr.h>

#include <cerrno>
#include <string>

#include "platform/OsError.h"

namespace qel::platform {

namespace {

// Reads through get(buffer, size), getxattr or fgetxattr.
template <typename TGet>
TExtendedAttribute ReadXattrWith(const TGet& get) {
  TExtendedAttribute result;
  // The value may grow between asking for its size and reading it.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t size = get(nullptr, 0);
    if (size >= 0) {
      result.Value.resize(static_cast<std::size_t>(size));
      const ssize_t read = get(result.Value.data(), result.Value.size());
      if (read >= 0) {
        result.Value.resize(static_cast<std::size_t>(read));
        return result;
      }
      if (errno == ERANGE) continue;
    }
    if (errno == ENODATA || errno == ENOTSUP) {
      result.Absent = true;
    } else {
      result.Error = WinErrorFromErrno(errno);
    }
    result.Value.clear();
    return result;
  }
  result.Error = WinErrorFromErrno(ERANGE);
  result.Value.clear();
  return result;
}

}  // namespace

TExtendedAttribute ReadExtendedAttribute(std::string_view path, std::string_view name) {
  const std::string file(path);
  const std::string attribute(name);
  return ReadXattrWith([&](void* buffer, std::size_t size) {
    return ::getxattr(file.c_str(), attribute.c_str(), buffer, size);
  });
}

TExtendedAttribute ReadExtendedAttribute(int handle, std::string_view name) {
  const std::string attribute(name);
  return ReadXattrWith(
      [&](void* buffer, std::size_t size) { return ::fgetxattr(handle, attribute.c_str(), buffer, size); });
}

std::uint32_t WriteExtendedAttribute(std::string_view path, std::string_view name,
                                     std::span<const std::uint8_t> value) {
  const std::string file(path);
  const std::string attribute(name);
  if (::setxattr(file.c_str(), attribute.c_str(), value.data(), value.size(), 0) == 0) return 0;
  return WinErrorFromErrno(errno);
}

std::uint32_t WriteExtendedAttribute(int handle, std::string_view name, std::span<const std::uint8_t> value) {
  const std::string attribute(name);
  if (::fsetxattr(handle, attribute.c_str(), value.data(), value.size(), 0) == 0) return 0;
  return WinErrorFromErrno(errno);
}

}  // namespace qel::platform
