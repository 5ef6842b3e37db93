/*
 * Downloads a release with its signature and later swaps it in for the program's folder. The two
 * halves meet only in the global options: DownloadAndInstallUpdate records the tarball's path and
 * a start marker there, and the handler that InstallUpdateInstallation puts into
 * InstallerStartSlot receives a path and parameters and calls SwapInUpdate. The swap relies on
 * nothing the download found out: it checks place, signature and entries again before it touches
 * the program's folder. InstallUpdateInstallation has to run at start, before an update can be
 * handed over.
 */
#include "app/window/UpdateInstallation.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/files/TemporaryFiles.h"
#include "core/localization/Localization.h"
#include "core/logging/CommonMessageManager.h"
#include "core/logging/TaskDialog.h"
#include "core/net/DetachedSignature.h"
#include "core/net/Download.h"
#include "core/net/DownloadAndExecute.h"
#include "core/net/WebRequests.h"
#include "core/paths/Path.h"
#include "core/text/Format.h"
#include "core/text/Placeholders.h"
#include "options/global/GlobalOptions.h"
#include "options/global/InstallerStart.h"
#include "platform/Process.h"
#include "platform/SystemInfo.h"
#include "ui/kit/ApplicationHelper.h"

namespace qel {
namespace {

// The number of downloads running in this process; atomic because the calls come from worker
// threads.
std::atomic<int> gDownloads{0};

struct TArchiveRelease {
  void operator()(archive* reader) const noexcept { archive_read_free(reader); }
};

// Walks the path with a depth counter and reports the first step above the starting folder.
// "share/../marker" goes 1, 0, 1 and stays inside; "lib/../../evil" goes 1, 0, -1 and leaves, even
// though it would come down again afterwards. The file system is not consulted.
bool HasOutwardStep(const std::filesystem::path& path) {
  int depth = 0;
  for (const auto& part : path) {
    if (part == "..") {
      if (--depth < 0) return true;
    } else if (part != "." && !part.empty()) {
      ++depth;
    }
  }
  return false;
}

// Whether a link at entry to target leaves the unpacked folder.
bool LinkLeaves(const std::filesystem::path& entry, const std::filesystem::path& target, bool hardLink) {
  if (target.is_absolute()) return true;
  // A hard link names an entry of the archive; a symbolic one is relative to its folder.
  return HasOutwardStep(hardLink ? target : entry.parent_path() / target);
}

std::string ProgramFolder() { return std::filesystem::path(platform::ExecutableFilePath()).parent_path().string(); }

// The customer area's download page in the interface language.
std::string CustomerAreaDownloadPage() {
  // Two letters are enough for the page; they are put in lower case below.
  std::string language = TLocalization::GetCurrentLanguage().substr(0, 2);
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return TProductInfo::Data().CustomersPortalURL + "/directDownload.php?language=" + language;
}

void OpenInBrowser(const std::string& address) {
  const std::string opener = platform::FindProgramInPath("xdg-open");
  if (opener.empty() || platform::StartProcess(opener, {address}) != 0)
    TCommonMessageManager::WriteWarning("The address %s could not be opened.", {address});
}

// Shows the failure and acts on the button chosen: 100 opens the knowledge base, 101 the customer
// area. Cancel, or any other answer, opens nothing. The message is cut to 260 bytes so that a long
// one cannot swell the dialog.
void ShowDownloadErrorDialog(const std::string& message) {
  TTaskDialogProperties properties;
  properties.MessageTitle = Translate("Download Error");
  properties.DialogCaption = properties.MessageTitle;
  properties.IconType = TQelDialogIcon::diError;
  properties.MessageText = Translate("Unfortunately your update could not be downloaded.") + "\r\n" +
                           Translate("This problem can be caused by your internet security settings.") + "\r\n\r\n" +
                           Translate("Error message") + ": " + message.substr(0, 260) + "\r\n\r\n" +
                           Translate("Please check your settings.") + "\r\n" +
                           Translate("Alternatively, you can download and install the update manually.");
  properties.CustomButtons().Add(Translate("&Help"), Translate("Open your web browser and access our Knowledge Base"),
                                 100);
  properties.CustomButtons().Add(Translate("&Download manually"),
                                 Translate("Open your web browser and log in to our customer area"), 101);
  properties.CustomButtons().Add(Translate("&Cancel"), 102);
  properties.DefaultButton = 101;
  const int answer = ShowTaskDialog(properties);
  if (answer == 100) OpenInBrowser(TProductInfo::QelKnowledgeBaseURL() + "/6979");
  if (answer == 101) OpenInBrowser(CustomerAreaDownloadPage());
}

// Tells a server's refusal from a release: the refusal is a file holding exactly the five bytes
// "Error". Asking for six bytes makes the length test possible, since a longer file yields a count
// of 6 even if it begins with the same word. A file that cannot be opened counts as a refusal as
// well.
bool ReadsError(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return true;
  std::string head(6, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  return in.gcount() == 5 && head.substr(0, 5) == "Error";
}

void RemoveQuietly(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace

std::string GetSetupFolder() {
  const std::string folder = TPath::Combine(TPath::GetAppDataPath(), std::string(kInstallerDownloadFolderName));
  // Throws when the folder cannot be made; DownloadAndInstallUpdate catches that and takes a
  // temporary file instead. The mode is set in a separate step so that it also applies to a folder
  // that already existed and does not depend on the umask.
  std::filesystem::create_directories(folder);
  ::chmod(folder.c_str(), S_IRWXU);
  return folder;
}

std::string GetSetupFileName() { return TProductInfo::ProductName() + "-Setup.tar.gz"; }

std::string UpdateDownloadAddress(int pArticleNumber, int pOwnArticleNumber) {
  std::string address = Format("%s?article_no=%d&bitness=%s",
                                {TProductInfo::Data().UpdateURL + "/functions/getUpdateDownloadURL.php",
                                 pArticleNumber, std::string(sizeof(void*) == 8 ? "64" : "32")});
  // The own article comes first in the keyword: article 7 asked for by article 42 gives
  // "DownloadFromApp_42_7".
  if (pArticleNumber != pOwnArticleNumber)
    address += Format("&pk_campaign=DownloadFromApp&pk_kwd=DownloadFromApp_%d_%d", {pOwnArticleNumber, pArticleNumber});
  return address;
}

// Reads the headers only and unpacks nothing. An empty list therefore means that the archive was
// read through to its end and no entry was objected to.
std::vector<std::string> UnsafeTarballEntries(const std::string& pTarball) {
  const std::unique_ptr<archive, TArchiveRelease> reader(archive_read_new());
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_format_tar(reader.get());
  if (archive_read_open_filename(reader.get(), pTarball.c_str(), 64 * 1024) != ARCHIVE_OK)
    throw EInOutError("The update " + pTarball + " cannot be read: " + archive_error_string(reader.get()));
  std::vector<std::string> unsafe;
  archive_entry* entry = nullptr;
  int result = ARCHIVE_OK;
  while ((result = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
    const char* const name = archive_entry_pathname(entry);
    const std::filesystem::path path(name != nullptr ? name : "");
    const auto type = archive_entry_filetype(entry);
    const char* const symlink = archive_entry_symlink(entry);
    const char* const hardlink = archive_entry_hardlink(entry);
    // An entry without a name is refused with the rest. The type test lets hard links pass,
    // because they are judged by their target and need not carry a file type of their own.
    const bool leaves = path.empty() || path.is_absolute() || HasOutwardStep(path) ||
                        (symlink != nullptr && LinkLeaves(path, symlink, false)) ||
                        (hardlink != nullptr && LinkLeaves(path, hardlink, true)) ||
                        (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK && hardlink == nullptr);
    if (leaves) unsafe.push_back(path.string());
  }
  // The loop stops at any result but ARCHIVE_OK. Only the regular end may return a list; a damaged
  // archive would otherwise pass with the entries read so far.
  if (result != ARCHIVE_EOF)
    throw EInOutError("The update " + pTarball + " cannot be read: " + archive_error_string(reader.get()));
  return unsafe;
}

// Works in two stages. The checks come first and throw before anything on disk has changed; then
// the tarball is unpacked beside the program and two renames exchange the folders. The program's
// folder is thus never filled piece by piece, and until the first rename a failure leaves it
// untouched.
void SwapInUpdate(const std::string& pTarball, const std::string& pProgramFolder, const std::string& pSetupFolder,
                  std::string_view pPublicKeyPem, bool pStart) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path setup = fs::canonical(pSetupFolder, error);
  const fs::path tarball = fs::weakly_canonical(pTarball, error);
  // The second call resets error, so a setup folder that could not be resolved shows only as an
  // empty path. Comparing resolved paths keeps links and ".." from disguising another place; the
  // tarball must lie directly in the folder, not deeper.
  if (error || setup.empty() || tarball.parent_path() != setup)
    throw EInvalidOperation("The update " + pTarball + " does not lie in the setup folder.");
  // Comes before the entries are read, so the archive reader is given only a file whose signature
  // verified.
  if (!VerifyDetachedSignature(tarball.string(), tarball.string() + ".sig", pPublicKeyPem))
    throw EInvalidOperation("The signature of the update " + pTarball + " does not verify.");
  if (const auto unsafe = UnsafeTarballEntries(tarball.string()); !unsafe.empty())
    throw EInvalidOperation("The update " + pTarball + " holds entries outside its folder: " + unsafe.front());

  const fs::path program = fs::path(pProgramFolder).lexically_normal();
  // Siblings of the program's folder, so that the renames stay within one parent folder and need
  // no copying.
  const fs::path unpacked = program.string() + ".new";
  const fs::path replaced = program.string() + ".old";
  // Clears what an interrupted run may have left; tar would otherwise unpack over it and old files
  // would survive in the new program.
  fs::remove_all(unpacked, error);
  fs::create_directory(unpacked);
  const std::string tar = platform::FindProgramInPath("tar");
  int exitCode = -1;
  if (tar.empty() ||
      platform::RunProcessAndWait(tar, {"-x", "-z", "-f", tarball.string(), "-C", unpacked.string(), "--no-same-owner"},
                                  &exitCode) != 0 ||
      exitCode != 0) {
    fs::remove_all(unpacked, error);
    throw EInvalidOperation("The update " + pTarball + " could not be unpacked.");
  }
  // A folder from an earlier update has to go first, since a rename cannot replace a directory
  // that is not empty.
  fs::remove_all(replaced, error);
  // Throws on failure, with the program still in its place. The next rename reports through error
  // instead, because there the old folder has to be moved back first.
  fs::rename(program, replaced);
  fs::rename(unpacked, program, error);
  if (error) {
    // The old program stays where it was.
    fs::rename(replaced, program);
    throw EInvalidOperation("The update could not be put in place: " + error.message());
  }
  TCommonMessageManager::WriteInformation("The update %s replaced %s.", {pTarball, program.string()});
  if (pStart) {
    // Only the file name is taken from the running executable's path; its folder has just been
    // renamed.
    const std::string started = (program / fs::path(platform::ExecutableFilePath()).filename()).string();
    if (platform::StartProcess(started, {}) != 0)
      TCommonMessageManager::WriteError("The updated program %s could not be started.", {started});
  }
}

void RemoveReplacedProgramFolder(const std::string& pProgramFolder) {
  std::error_code error;
  std::filesystem::remove_all(std::filesystem::path(pProgramFolder).lexically_normal().string() + ".old", error);
}

bool DownloadAndInstallUpdate(int pArticleNumber, bool pInstallLater) {
  // Counting and testing happen in one atomic step, so of two simultaneous calls only one can see
  // 1. The refused call takes back its own count.
  if (++gDownloads > 1) {
    --gDownloads;
    return false;
  }
  // Gives the count back on every way out, exceptions included; otherwise one failed download
  // would block all later ones until the program ends.
  struct TCounter {
    ~TCounter() { --gDownloads; }
  } counter;
  const int own = GetBuildNumber();
  std::string target;
  try {
    target = TPath::Combine(GetSetupFolder(), GetSetupFileName());
  } catch (const std::exception&) {
    target = TTemporaryFiles::Get("tar.gz");
  }
  const std::string signature = target + ".sig";
  try {
    // The final address is kept because the signature's address is made from it. Added to the
    // query address, ".sig" would become part of the bitness parameter.
    const std::string release = FinalAddress(UpdateDownloadAddress(pArticleNumber, own));
    if (!DownloadFile(release, target, false)) return false;
    // Tested before the signature is fetched, as a refusal has none. The user is sent to the
    // customer area instead.
    if (ReadsError(target)) {
      OpenInBrowser(CustomerAreaDownloadPage());
      RemoveQuietly(target);
      return false;
    }
    if (!DownloadFile(release + ".sig", signature, false)) return false;
  } catch (const EOSError& error) {
    ShowDownloadErrorDialog(error.what());
    return false;
  } catch (const ENetException& error) {
    ShowDownloadErrorDialog(error.what());
    return false;
  }
  if (!VerifyDetachedSignature(target, signature, UpdatePublicKey())) {
    TCommonMessageManager::WriteError("The signature of the downloaded update %s does not verify; it was deleted.",
                                      {target});
    RemoveQuietly(target);
    RemoveQuietly(signature);
    return false;
  }
  // Only the product's own releases can be installed here.
  TQelGlobalOptions* const options = TQelGlobalOptions::Instance();
  // Another article's release stays on disk with its signature, but nothing is recorded and the
  // result is false.
  if (pArticleNumber != own || options == nullptr) return false;
  options->SetLastDownloadedInstallerFullPath(target);
  options->SetAutoInstallerFullPath(target);
  // The handler from InstallUpdateInstallation compares this text with the marker; the empty one
  // means the new program is not started after the swap.
  options->SetAutoInstallerParameters(pInstallLater ? std::string() : std::string(kStartAfterUpdate));
  TCommonMessageManager::WriteInformation("The update %s was downloaded and is installed when the program ends.",
                                          {target});
  // Has to follow the recording above, since the end of the program is when the recorded update is
  // installed.
  if (!pInstallLater) TApplicationHelper::TerminateSecure();
  return true;
}

void InstallUpdateInstallation() {
  RemoveReplacedProgramFolder(ProgramFolder());
  InstallerStartSlot.Install([](const std::string& path, const std::string& parameters) {
    // Folder and key are determined when the handler runs; only the path and the parameters come
    // from the caller.
    SwapInUpdate(path, ProgramFolder(), GetSetupFolder(), UpdatePublicKey(), parameters == kStartAfterUpdate);
  });
}

}  // namespace qel
