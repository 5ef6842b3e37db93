#pragma once
// Our reader of dotted JSON paths: "a.b[0].c" names member "a", its member
// "b", that array's first element and its member "c"; "[2]" alone indexes
// the root. Find answers nothing for a path that is missing or malformed;
// Get raises EJSONException naming the path. The Try reads convert a value
// the way answers of web services give it: a number also as its text, an
// integer also from a string holding one.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Exceptions.h"

namespace qel {

QEL_EXCEPTION_CLASS(EJSONException, Exception);

[[nodiscard]] const nlohmann::json* FindJSONPath(const nlohmann::json& root, std::string_view path);
[[nodiscard]] nlohmann::json* FindJSONPath(nlohmann::json& root, std::string_view path);
[[nodiscard]] const nlohmann::json& GetJSONPath(const nlohmann::json& root, std::string_view path);
[[nodiscard]] nlohmann::json& GetJSONPath(nlohmann::json& root, std::string_view path);

// A string as it is; a number or Boolean as its JSON text.
[[nodiscard]] bool TryGetJSONText(const nlohmann::json& root, std::string_view path, std::string& value);
// An integer number, or a string that holds a whole decimal integer.
[[nodiscard]] bool TryGetJSONInt64(const nlohmann::json& root, std::string_view path, std::int64_t& value);

}  // namespace qel
