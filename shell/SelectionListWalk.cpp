// The walk over every ticked file of a selection list.
#include <algorithm>

#include "shell/SelectionList.h"

namespace qel {

// Gives one file per call and an empty string at the end, after which the next call starts over.
// NextFileInFolder hands out the files of the folder on top of the stack; when it runs dry,
// AdvanceFolderWalk puts another folder there.
std::string TQelSelectionList::FindNext() {
  if (fi >= fList.size() && fStackList.empty()) fi = 0;
  // File entries first.
  while (fSelectedFilesCounter < fList.size()) {
    const std::string& entry = fList[fSelectedFilesCounter++];
    if (!entry.ends_with('*')) return entry;
  }
  // Then the files of the folder entries, depth first.
  std::string file = NextFileInFolder();
  while (file.empty()) {
    AdvanceFolderWalk();
    if (fStackList.empty()) break;
    file = NextFileInFolder();
  }
  if (file.empty()) fSelectedFilesCounter = 0;
  return file;
}

std::string TQelSelectionList::NextFileInFolder() {
  TSelectionFindData findData;
  bool found = false;
  // This listing is separate from the level's own handle, which only looks for subfolders; that is
  // how a folder's files come before those below it.
  if (!fFileHandle) {
    if (fStackList.empty()) return {};
    fFileHandle = FindFirstFile(fStackList.back()->Path + "*", findData);
    if (!fFileHandle) return {};
    found = true;
  } else {
    found = fFileHandle->FindNext(findData);
  }
  while (found) {
    if (!findData.IsFolder()) return fStackList.back()->Path + findData.Name;
    found = fFileHandle->FindNext(findData);
  }
  // Without a handle the next call would list the same folder again, so AdvanceFolderWalk has to
  // come in between.
  fFileHandle.reset();
  return {};
}

std::unique_ptr<TQelSelectionList::TWalkLevel> TQelSelectionList::OpenWalkLevel(std::string path) {
  auto level = std::make_unique<TWalkLevel>();
  level->Path = std::move(path);
  level->Handle = FindFirstFile(level->Path + "*", level->Current);
  // An empty folder, or one that vanished, has nothing to give.
  if (!level->Handle) return nullptr;
  level->HasCurrent = true;
  return level;
}

void TQelSelectionList::AdvanceFolderWalk() {
  fFileHandle.reset();
  for (;;) {
    if (!fStackList.empty()) {
      TWalkLevel& top = *fStackList.back();
      // The top level's entries are looked at in turn; the first subfolder
      // that can be listed is entered.
      while (top.HasCurrent) {
        // Copied, and the level moved on, before the subfolder is entered: FindNext overwrites
        // Current, and the walk must resume behind this entry when it comes back.
        const TSelectionFindData entry = top.Current;
        top.HasCurrent = top.Handle->FindNext(top.Current);
        if (!entry.IsFolder()) continue;
        if (std::unique_ptr<TWalkLevel> level = OpenWalkLevel(top.Path + entry.Name + "/")) {
          fStackList.push_back(std::move(level));
          return;
        }
      }
      // A finished level gives way to its parent, which goes on with its remaining entries; only
      // an empty stack leads to the next folder entry of the list.
      fStackList.pop_back();
      continue;
    }
    while (fi < fList.size()) {
      const std::string& entry = fList[fi++];
      if (!entry.ends_with('*')) continue;
      // The entry less its "*" keeps the trailing "/".
      if (std::unique_ptr<TWalkLevel> level = OpenWalkLevel(entry.substr(0, entry.size() - 1))) {
        fStackList.push_back(std::move(level));
        return;
      }
    }
    return;
  }
}

void TQelSelectionList::ResetFindNext() {
  fFileHandle.reset();
  fStackList.clear();
  fi = 0;
  fSelectedFilesCounter = 0;
}

std::vector<std::string> TQelSelectionList::GetListOfAllFiles() {
  const std::size_t savedFolderIndex = fi;
  const std::size_t savedFileIndex = fSelectedFilesCounter;
  std::vector<std::string> files;
  ResetFindNext();
  try {
    for (std::string file = FindNext(); !file.empty(); file = FindNext()) files.push_back(std::move(file));
  } catch (...) {
    ResetFindNext();
    fi = savedFolderIndex;
    fSelectedFilesCounter = savedFileIndex;
    throw;
  }
  ResetFindNext();
  fi = savedFolderIndex;
  fSelectedFilesCounter = savedFileIndex;
  std::sort(files.begin(), files.end());
  // std::unique drops only equal neighbours, so the sort must come first.
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

}  // namespace qel
