/*
 * Carries out whole permission jobs on a path. The jobs that change something load the list of a
 * TFileSecurity, edit it in memory and store it with ApplyAccessControlList, so an exception
 * before that call leaves the path's security as it was. SetUserAccessRights and
 * SetEveryoneRWEDAccessToFileOrFolder turn an EOSError from loading or storing the list into
 * false, while GrantFullAccessPermissions and MergePermissions let it reach the caller.
 */
#include <filesystem>
#include <vector>

#include "core/paths/FolderUtils.h"
#include "core/security/FileSecurity.h"
#include "core/security/ProgramCreatedPaths.h"
#include "core/security/SecurityErrors.h"
#include "core/security/User.h"
#include "platform/OsError.h"

namespace qel {

using namespace platform::winerror;

namespace {

namespace fs = std::filesystem;

// DELETE is named separately because the generic read, write and execute rights of a file do not
// include it.
constexpr TAccessRights kEveryoneRWED =
    platform::GENERIC_READ | platform::GENERIC_WRITE | platform::GENERIC_EXECUTE | platform::DELETE;

// The full paths of the files, then of the sub-folders, that lie directly in
// the folder; a listing error ends the listing with what was found.
std::vector<std::string> DirectChildren(std::string_view folder) {
  std::vector<std::string> files;
  std::vector<std::string> folders;
  std::error_code error;
  for (fs::directory_iterator entry(fs::path(folder), error), end; !error && entry != end; entry.increment(error)) {
    // Has its own error code, so an entry whose kind cannot be read is listed as a file and does
    // not end the loop, which tests the other code.
    std::error_code kindError;
    (entry->is_directory(kindError) ? folders : files).push_back(entry->path().string());
  }
  files.insert(files.end(), folders.begin(), folders.end());
  return files;
}

void RequireCreatedByProgram(std::string_view path) {
  if (!TProgramCreatedPaths::Contains(path))
    throw EFileSecurityApplyError(
        "Access for everyone is only given to files and folders that this program created: " + std::string(path),
        ERROR_ACCESS_DENIED);
}

// Writes the list with the element just changed or added; folders pass it on.
bool FinishWith(TFileSecurity& security, TAccessControlElement& element, std::string_view fullPath) {
  // The element belongs to the list of security, so this has to come before the list is applied.
  if (PathIsFolder(fullPath)) element.SetDirectoryDefaultInheritance();
  try {
    security.ApplyAccessControlList();
    return true;
  } catch (const EOSError&) {
    return false;
  }
}

}  // namespace

std::string TFileSecurity::GetPermissions(std::string_view fullPath, TAclInheritance inheritance,
                                          std::string_view separator) {
  TFileSecurity security(fullPath);
  return security.ToString(inheritance, separator);
}

bool TFileSecurity::SetUserAccessRights(std::string_view fullPath, TAccessRights rights, std::string_view userName) {
  std::string account(userName);
  if (account.empty()) {
    account = TUser::GetLoggedOnUser();
  } else {
    TUserInfoRecord info;
    std::uint32_t error = 0;
    if (!TUser::GetUserInfoFromSystem(account, info, error)) throw EOSError("User name not found.", error);
  }
  // The account is resolved before the file is opened, so an unknown name raises instead of being
  // reported as false.
  const TSid sid = AccountNameToSid(account);
  if (!sid.IsValid()) throw EOSError("SID of user is invalid", ERROR_INVALID_SID);

  TFileSecurity security(fullPath);
  // A pointer, because the list is needed after the try block in which it is obtained.
  TAccessControlList* list = nullptr;
  try {
    list = &security.GetAccessControlList();
  } catch (const EOSError&) {
    return false;
  }
  bool result = false;
  TAccessControlElement* found = nullptr;
  // Stops at the first allowing element of the SID, whether inherited or the path's own.
  for (std::size_t i = 0; i < list->Count() && !found; ++i) {
    TAccessControlElement& element = (*list)[i];
    if (element.AccessElementType() == TAccessElementType::aetAccessAllowed && SidsEqual(element.SID(), sid))
      found = &element;
  }
  if (found) {
    // The requested bits that the element does not have: 7 requested and 5 held leaves 7 & ~5 = 2.
    const TAccessRights lacking = rights & ~found->AccessRights();
    // Nothing lacking: the account already holds the rights, and nothing is written.
    if (lacking == 0) return true;
    // An inherited element comes from the parent folder, so it stays as it is and the lacking
    // rights go into a new element of the path's own.
    if (found->IsInherited()) {
      result = FinishWith(security, list->Add(TAccessElementType::aetAccessAllowed, lacking, sid, 0), fullPath);
    } else {
      // The union keeps what the element already grants: 5 held and 3 requested gives 7.
      found->SetAccessRights(found->AccessRights() | rights);
      result = FinishWith(security, *found, fullPath);
    }
  }
  // Runs when no allowing element was found, and also as a second attempt after a failed write,
  // this time with all the requested rights rather than the lacking ones.
  if (!result) result = FinishWith(security, list->Add(TAccessElementType::aetAccessAllowed, rights, sid, 0), fullPath);
  return result;
}

void TFileSecurity::GrantFullAccessPermissions(std::string_view fullPath, const TSid& userSid) {
  constexpr TInheritance kSubFoldersAndFiles = kObjectInherit | kContainerInherit;
  TFileSecurity security(fullPath);
  TAccessControlList& list = security.GetAccessControlList();
  TAccessControlElement* merged = nullptr;
  for (std::size_t i = 0; i < list.Count() && !merged; ++i) {
    TAccessControlElement& element = list[i];
    // Only the path's own element with exactly this inheritance is widened. With other flags, full
    // access would be passed on differently from what is asked, so such elements are left alone
    // and a new one is added.
    if (element.AccessElementType() == TAccessElementType::aetAccessAllowed && !element.IsInherited() &&
        element.Inheritance() == kSubFoldersAndFiles && SidsEqual(element.SID(), userSid))
      merged = &element;
  }
  if (merged)
    merged->SetAccessRights(merged->AccessRights() | platform::GENERIC_ALL);
  else
    list.Add(TAccessElementType::aetAccessAllowed, platform::GENERIC_ALL, userSid, kSubFoldersAndFiles);
  security.ApplyAccessControlList();
}

bool TFileSecurity::SetEveryoneRWEDAccessToFileOrFolder(std::string_view filePath, bool recursive, bool inherited) {
  RequireCreatedByProgram(filePath);
  const bool descend = recursive && PathIsFolder(filePath);
  // Listed once, before any change: the check below and the loop at the end go through the same
  // paths, and a single child that fails the check stops the whole job.
  const std::vector<std::string> children = descend ? DirectChildren(filePath) : std::vector<std::string>();
  for (const auto& child : children) RequireCreatedByProgram(child);

  bool result = true;
  try {
    const TSid everyone = TSid::Everyone();
    TFileSecurity security(filePath);
    TAccessControlList& list = security.GetAccessControlList();
    // Runs from the last index down, so a deletion does not shift elements still to be visited.
    // The test comes before the decrement, so an empty list skips the body although the index is
    // unsigned. Elements of any type go, denials included.
    for (std::size_t i = list.Count(); i-- > 0;)
      if (SidsEqual(list[i].SID(), everyone)) list.Delete(i);
    // A file has nothing to pass rights on to, so it gets no inheritance flags whatever inherited
    // says.
    const TInheritance inheritance =
        FileExists(filePath) || !inherited ? TInheritance{0} : kObjectInherit | kContainerInherit;
    list.Add(TAccessElementType::aetAccessAllowed, kEveryoneRWED, everyone, inheritance);
    security.ApplyAccessControlList();
  } catch (const EOSError&) {
    result = false;
  }
  // The call stands left of && so that the remaining children are still handled after a failure.
  // Passing false for recursive keeps the job to one level.
  for (const auto& child : children) result = SetEveryoneRWEDAccessToFileOrFolder(child, false, true) && result;
  return result;
}

void TFileSecurity::MergePermissions(std::string_view destinationPath, std::span<const std::string> sourcePaths) {
  // Without this check an empty span would just write the destination's own list back.
  if (sourcePaths.empty()) throw EInvalidArgumentValue("The number of source path was 0.");
  TFileSecurity destination(destinationPath);
  TAccessControlList& list = destination.GetAccessControlList();
  for (const auto& sourcePath : sourcePaths) {
    TFileSecurity source(sourcePath);
    // All sources are merged before the one write, so a source that cannot be read leaves the
    // destination unchanged.
    list.MergeInto(source.GetAccessControlList());
  }
  destination.ApplyAccessControlList();
}

void TFileSecurity::MergePermissions(std::string_view destinationPath, std::string_view sourcePath) {
  // The span needs a std::string to point at; this local lives until the call returns.
  const std::string source(sourcePath);
  MergePermissions(destinationPath, std::span<const std::string>(&source, 1));
}

}  // namespace qel
