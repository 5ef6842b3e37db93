#pragma once
// Downloading and installing a new version of the program. A release is a
// tarball of the program's folder with a detached signature beside it (its
// address plus ".sig"); both go into "Temporary Setups". Installing swaps
// the program's folder for the tarball's contents when the program ends:
// the signature is checked again, every entry of the tarball must stay
// inside the folder it is unpacked into, tar unpacks it into a sibling
// folder, and two renames put it in place; the old folder goes at the next
// start.

#include <string>
#include <string_view>
#include <vector>

namespace qel {

// "Temporary Setups" in the user's application-data folder (made, mode 0700).
[[nodiscard]] std::string GetSetupFolder();
// The product's name and "-Setup.tar.gz".
[[nodiscard]] std::string GetSetupFileName();
// The update server's download address of the article; another product's
// article gets the campaign parameters.
[[nodiscard]] std::string UpdateDownloadAddress(int pArticleNumber, int pOwnArticleNumber);

// The entries that would land outside the folder the tarball is unpacked
// into: absolute paths, ".." steps, links pointing outward, devices and
// pipes. Raises EInOutError when the file is no readable tarball.
[[nodiscard]] std::vector<std::string> UnsafeTarballEntries(const std::string& pTarball);

// Replaces the program's folder by the tarball's contents; with pStart the
// new program starts afterwards. Raises EInvalidOperation naming the reason
// when the update is refused, and then changes nothing.
void SwapInUpdate(const std::string& pTarball, const std::string& pProgramFolder, const std::string& pSetupFolder,
                  std::string_view pPublicKeyPem, bool pStart);
// The folder replaced at the last update, removed.
void RemoveReplacedProgramFolder(const std::string& pProgramFolder);

// On a worker thread: downloads the release and its signature and records
// it to be installed when the program ends; without pInstallLater the
// program ends at once for it. False when another download runs, the
// download failed, the server sent no release or the signature does not
// verify (nothing is then recorded).
[[nodiscard]] bool DownloadAndInstallUpdate(int pArticleNumber, bool pInstallLater);

// The marker of an update to install at once (the program ends for it),
// kept in the options' installer parameters.
inline constexpr std::string_view kStartAfterUpdate = "START";

// Installs the swap as the options' installer start, and removes what the
// last update left. Once at start.
void InstallUpdateInstallation();

}  // namespace qel
