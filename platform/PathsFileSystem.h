#pragma once
// The few file-system questions and changes that the path helpers need.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qel::platform {

enum class TPathKind { Missing, File, Folder, Other };

// What the path names, symbolic links followed; Missing also when the path
// cannot be examined (no access, dangling link).
[[nodiscard]] TPathKind GetPathKind(std::string_view path);

// True when the path itself (not followed) is a symbolic link.
[[nodiscard]] bool IsSymbolicLink(std::string_view path);

// Creates one folder (its parent must exist). 0 on success, else the
// program's error number (ERROR_ALREADY_EXISTS when something of that name exists).
[[nodiscard]] std::uint32_t CreateSingleFolder(std::string_view path);

// Up to maxBytes from the start of a regular file; nullopt when it cannot be read.
[[nodiscard]] std::optional<std::string> ReadFileStart(std::string_view path, std::size_t maxBytes);

}  // namespace qel::platform
