#pragma once
// Downloading a program and running it, for the update installation. A
// downloaded program runs only when its detached signature (the address
// plus ".sig") verifies against the update public key that the build sets;
// a development build sets none, so nothing downloaded ever runs there.

#include <string>
#include <string_view>

namespace qel {

// The update public key (PEM) this build was made with; empty when none.
[[nodiscard]] std::string_view UpdatePublicKey();

// Downloads the address and its signature into temporary files and, when the
// signature verifies against the update public key, runs the program with
// the parameters and waits for it: True when it started. A failed download
// is reported through the default exception handler; a file whose signature
// does not verify is deleted. Both give False.
[[nodiscard]] bool DownloadAndExecute(const std::string& address, std::string_view parameters);
// The same with the key given, so that tests need no signed build.
[[nodiscard]] bool DownloadAndExecute(const std::string& address, std::string_view parameters,
                                      std::string_view publicKeyPem);

}  // namespace qel
