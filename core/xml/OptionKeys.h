#pragma once
// The keys of option values that the options file stores scrambled.
//
// Stored secrets are only obfuscated, not encrypted: the keys ship inside the
// program and the cipher is a simple running-key XOR, so anyone holding the
// program or this source recovers the values. It keeps passwords from being
// read at a glance in Settings.xml and nothing more; the format stays for
// compatibility with existing files.
//
// Every key an options class marks a property with is a built-in default;
// a deployment may override it here (by the built-in value) before the
// options are read, so that its files use a key of its own.

#include <cstdint>
#include <optional>

namespace qel {

// The key used for a property whose marker carries builtInKey.
[[nodiscard]] std::uint16_t EffectiveOptionKey(std::uint32_t builtInKey);
// Overrides (or, with nullopt, restores) the key of one built-in key.
void SetOptionKeyOverride(std::uint32_t builtInKey, std::optional<std::uint16_t> key);

}  // namespace qel
