#pragma once
// The icon indexes of the system image lists and the file-type texts, over
// the MIME database and the desktop's icon theme. An index stands for one
// choice of theme icons (a MIME type's icon names, or a folder, open or
// closed) and is the same in the lists of every size; the icons themselves
// are made later, by the lists, on the GUI thread.
//
// Every look-up is safe from any thread: the caches have locks of their own,
// which are held only around the MIME database's answer (which never waits
// for the GUI thread) and never while an icon is made.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qel {

// What the MIME database says of a file: its type's name, the theme icon
// names to try (best first) and its description. An empty name: no answer.
struct TSystemFileType {
  std::string Name;
  std::vector<std::string> IconNames;
  std::string Comment;
};

enum class TSystemPathKind { None, Folder, File };

// What the look-ups ask of the system; InstallSystemImageList gives the real
// ones, tests give fakes that count.
struct TSystemIconSources {
  // The type of a file name by its extension alone, without the disk.
  std::function<TSystemFileType(std::string_view fileName)> TypeByName;
  // What is at a path; one status call.
  std::function<TSystemPathKind(std::string_view path)> PathKind;
  // The type of an existing file, by name and, where the name is not
  // enough, by content.
  std::function<TSystemFileType(std::string_view path)> TypeOfFile;
};

// What an index shows, for the lists to draw it with a fallback of the
// widget style when the theme has none of its names.
enum class TSystemIconKind { File, Folder, OpenFolder };

struct TSystemIconChoice {
  std::vector<std::string> IconNames;
  TSystemIconKind Kind = TSystemIconKind::File;
};

class TSystemIconCatalog {
 public:
  explicit TSystemIconCatalog(TSystemIconSources sources);

  // The icon of an extension ("txt" or ".txt"); the disk is not touched. An
  // extension the database cannot answer is -1, and stays so.
  [[nodiscard]] int IndexFromExtension(std::string_view extension);
  // By the form and the extension of the path alone, without the disk.
  [[nodiscard]] int IndexFromPathByExt(std::string_view path);
  // The icon of what is at the path: a folder's, a file's by its type; a
  // path that does not exist (or holds "*") by its form and extension.
  [[nodiscard]] int IndexFromPath(std::string_view path);
  // The open and the closed folder are two icons with two indexes.
  [[nodiscard]] int FolderIndex(bool opened);
  // The icon of a file of a type nobody knows.
  [[nodiscard]] int UnknownFileIndex();
  // The description of an extension's type ("PDF document"); empty when the
  // database has none. Keys as in IndexFromExtension.
  [[nodiscard]] std::string FileType(std::string_view extension);

  // The icon choice of an index; empty names for an index never given out.
  [[nodiscard]] TSystemIconChoice Choice(int index) const;
  // How many indexes have been given out so far.
  [[nodiscard]] int Count() const;

 private:
  [[nodiscard]] int IndexOfChoice(const TSystemIconChoice& choice);
  [[nodiscard]] int IndexOfType(const TSystemFileType& type);

  const TSystemIconSources fSources;
  std::mutex fExtensionLock;
  std::unordered_map<std::string, int> fIndexByExtension;
  std::mutex fFileTypeLock;
  std::unordered_map<std::string, std::string> fFileTypeByExtension;
  // Taken after fExtensionLock where both are held, never before it.
  mutable std::mutex fChoiceLock;
  std::unordered_map<std::string, int> fIndexByChoice;
  std::vector<TSystemIconChoice> fChoices;
};

}  // namespace qel
