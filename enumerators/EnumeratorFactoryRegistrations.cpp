// The program's enumerator classes and the one place where they register.

#include <atomic>
#include <span>
#include <vector>

#include "enumerators/DriveEnumerator.h"
#include "enumerators/EnumeratorFactory.h"
#include "enumerators/FileSystemEnumerator.h"
#include "enumerators/IFilterSearch.h"
#include "enumerators/NTApiEnumerator.h"
#include "enumerators/NetworkAddressEnumerator.h"
#include "enumerators/NetworkComputerEnumerator.h"
#include "enumerators/NetworkFolderEnumerator.h"
#include "enumerators/NetworkShareEnumerator.h"
#include "enumerators/ShellEnumerator.h"
#include "enumerators/VirtualDiskEnumerator.h"
#include "enumerators/WebDavEnumerator.h"
#include "enumerators/ZipEnumerator.h"
#include "model/results/EnumeratorFactorySlot.h"

namespace qel {

namespace {

// The order of registration decides the order in which the factory asks the
// classes (a high-priority class goes to the front):
//   NT API directory enumerator ("file:", high), shell namespace ("shell", high),
//   file system ("file:"), drive list ("file:"), WebDAV ("webdav:", high),
//   IPv4 class-C range ("file:", high), network computers ("file:", high),
//   shares of a computer ("file:"), virtual disks ("vdisk:", high),
//   folders of shares addressed by URL ("file:"), ZIP archives ("zip:", high).
// The factory then asks ZIP, virtual disks, computers, IPv4 ranges, WebDAV,
// shell, NT API, file system, drives, shares and share folders. The
// index-backed file system enumerator registers later, from the index roots,
// right behind ZIP (RegisterMftEnumerators): it comes before every plain
// file-system enumerator, but an archive or disk image on an indexed volume
// still reaches its own enumerator.
std::vector<TEnumeratorRegistration> ProgramEnumeratorTable() {
  return {
      {THierarchicalEnumeratorClass::Of<TNTApiEnumerator>(), true},
      {THierarchicalEnumeratorClass::Of<TShellEnumerator>(), true},
      {THierarchicalEnumeratorClass::Of<TFileSystemEnumerator>(), false},
      {THierarchicalEnumeratorClass::Of<TDriveEnumerator>(), false},
      {THierarchicalEnumeratorClass::Of<TWebDavEnumerator>(), true},
      {THierarchicalEnumeratorClass::Of<TIpV4ClassCNetEnumerator>(), true},
      {THierarchicalEnumeratorClass::Of<TNetworkComputerEnumerator>(), true},
      {THierarchicalEnumeratorClass::Of<TShareEnumerator>(), false},
      {THierarchicalEnumeratorClass::Of<TVirtualDiskEnumerator>(), true},
      // Folders of shares addressed by URL, which no other class takes.
      {THierarchicalEnumeratorClass::Of<TSmbFolderEnumerator>(), false},
      {THierarchicalEnumeratorClass::Of<TZipEnumerator>(), true},
  };
}

}  // namespace

void RegisterEnumerators(std::span<const TEnumeratorRegistration> registrations) {
  for (const auto& registration : registrations)
    THierarchicalEnumeratorFactory::RegisterEnumerator(registration.EnumeratorClass, registration.PriorityHigh);
}

void RegisterProgramEnumerators() {
  // The classes are registered once; the slots are installed on every call,
  // so that a call always leaves them pointing at this library.
  static std::atomic<bool> registered{false};
  if (!registered.exchange(true)) RegisterEnumerators(ProgramEnumeratorTable());
  // The scan roots sit below this library and reach the factory through its slot.
  SetHierarchicalEnumeratorFactory(&THierarchicalEnumeratorFactory::CreateForPath);
  // Scanning all drives lists the computer folder through the drive enumerator.
  SetDriveListPath(&TDriveEnumerator::ComputerFolderName);
  // Document text for the content search, from the program's own readers.
  InstallIFilterSearch();
}

}  // namespace qel
