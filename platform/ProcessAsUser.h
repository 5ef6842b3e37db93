#pragma once
// Starting a program with an ordinary user's rights from a process that runs
// as root, such as one that pkexec started for that user.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qel::platform {

// This process runs as root (effective uid 0) and PKEXEC_UID is set: pkexec
// started it on behalf of the user it names.
[[nodiscard]] bool StartedThroughPkexec() noexcept;
// The uid that PKEXEC_UID names: a decimal number of a user that exists and
// is not root; none otherwise.
[[nodiscard]] std::optional<std::uint32_t> PkexecCallerId();

// Starts the program at path (absolute, not searched in PATH) with the
// arguments as the user, without waiting for it; it is reaped when it ends.
// The child takes the user's supplementary groups, group and user id (real,
// effective and saved, checked before the program runs), which leaves it no
// capabilities, and runs in the user's environment: HOME, USER and LOGNAME
// of the account, XDG_RUNTIME_DIR when the user has one, PKEXEC_UID removed.
// workingFolder is entered as that user. Returns 0 or the error number of
// the failure (ERROR_INVALID_ACCOUNT_NAME for root or an unknown uid, else
// of the ids, the folder or the program); on success processId (when given)
// receives the child's id.
[[nodiscard]] std::uint32_t StartProcessAsUser(std::uint32_t userId, const std::string& path,
                                               const std::vector<std::string>& arguments,
                                               const std::string& workingFolder = {}, int* processId = nullptr);

}  // namespace qel::platform
