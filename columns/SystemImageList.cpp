/*
 * Answers icon and file-type questions by forwarding them to a process-wide set of callbacks, or
 * with a fixed default where a callback is empty. Each public question goes through
 * AskSystemImageList, which reads the set under a shared lock, while SetSystemImageListServices
 * swaps it under the exclusive one.
 */
#include "columns/SystemImageList.h"

#include <mutex>
#include <shared_mutex>
#include <utility>

namespace qel {
namespace {

std::shared_mutex gSystemImageListLock;
TSystemImageListServices& InstalledSystemImageList() {
  static TSystemImageListServices services;
  return services;
}

// Calls the installed answer, or gives the default without one. The answer
// runs under the shared lock: installing waits for running questions.
template <class TMember, class TDefault, class... TArgs>
auto AskSystemImageList(TMember member, TDefault fallback, TArgs&&... args) {
  // Held until the answer has returned, so an answer must neither install services nor ask another
  // question here: its thread would lock the same mutex again.
  std::shared_lock lock(gSystemImageListLock);
  const auto& answer = InstalledSystemImageList().*member;
  return answer ? answer(std::forward<TArgs>(args)...) : fallback;
}

}  // namespace

// The whole set is replaced, so a member left empty in the new set loses its former answer.
void SetSystemImageListServices(TSystemImageListServices services) {
  std::unique_lock lock(gSystemImageListLock);
  InstalledSystemImageList() = std::move(services);
}

int TQelSystemImageList::GetIndexFromPathByExt(std::string_view path, TQelImageListSize size) {
  return AskSystemImageList(&TSystemImageListServices::IndexFromPathByExt, -1, path, size);
}

int TQelSystemImageList::GetIndexFromPath(std::string_view path, TQelImageListSize size) {
  return AskSystemImageList(&TSystemImageListServices::IndexFromPath, -1, path, size);
}

int TQelSystemImageList::GetIndexFromExtension(std::string_view extension, TQelImageListSize size, bool opened) {
  return AskSystemImageList(&TSystemImageListServices::IndexFromExtension, -1, extension, size, opened);
}

int TQelSystemImageList::GetFolderIconNumber(bool opened) {
  return AskSystemImageList(&TSystemImageListServices::FolderIconNumber, -1, opened);
}

std::string TQelSystemImageList::GetFileType(std::string_view extension) {
  return AskSystemImageList(&TSystemImageListServices::FileType, std::string(), extension);
}

}  // namespace qel
