#pragma once
// Keeps passwords and other secrets out of every log: values registered as
// secret, and the values of password-like switches ("/Password x",
// "--token=x") are replaced by a mask before a message reaches any handler;
// a URL loses its "user:password@".

#include <string>
#include <string_view>
#include <vector>

namespace qel {

inline constexpr std::string_view kSecretMask = "********";

// Remembers a value that must never be written; values shorter than 3
// characters are ignored, since masking them would garble ordinary text.
void RegisterSecret(std::string_view secret);
void UnregisterSecret(std::string_view secret);

// Adds a switch name whose value is secret although its name does not say
// so (options stored enciphered); compared without regard to letter case.
void RegisterSecretSwitch(std::string_view name);
void UnregisterSecretSwitch(std::string_view name);

// True for switch names that carry a secret: password-like names (password,
// pwd, secret, token, ...) and the names registered above.
bool IsSecretSwitchName(std::string_view name);

// The text with every registered secret and every value of a password-like
// switch replaced by kSecretMask, and every URL's "user:password@" taken out.
std::string MaskSecrets(std::string_view text);

// The arguments with the value of every password-like switch masked.
std::vector<std::string> MaskSecretArguments(const std::vector<std::string>& arguments);

}  // namespace qel
