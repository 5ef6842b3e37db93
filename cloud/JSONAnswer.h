#pragma once
// Answers of web services are outside input: they are parsed only when they
// are no deeper than a fixed bound (nlohmann's parser recurses once per
// level), and a broken text is no value rather than an error.

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace qel {

inline constexpr int kMaxJSONAnswerDepth = 64;

// False when arrays and objects nest deeper than kMaxJSONAnswerDepth
// (brackets inside strings do not count).
[[nodiscard]] bool JSONDepthWithinBound(std::string_view text, int maxDepth = kMaxJSONAnswerDepth) noexcept;

// The parsed text; nothing when it is no JSON or nests too deeply.
[[nodiscard]] std::optional<nlohmann::json> ParseJSONAnswer(std::string_view text);

}  // namespace qel
