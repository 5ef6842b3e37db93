/*
 * Holds a shell item in two forms, a path text and an item-id list, and works out one from the
 * other when it is first needed. The factories decide which form an item starts with; ResolvedList
 * then turns a path into a list, once, and marks the item Valid or Invalid, while Path goes the
 * other way. Comparisons, names, attributes and properties are built on these two. Once an item is
 * shared, fLock guards the path, the list and the resolution state, and slow questions to the file
 * system are asked without holding it.
 */
#include "shell/QelItemIdList.h"

#include <algorithm>
#include <limits>

#include "core/ShellErrors.h"
#include "core/paths/Path.h"
#include "core/paths/PathUtils.h"
#include "core/paths/ShellFolder.h"
#include "core/paths/ShellPaths.h"
#include "platform/Trash.h"
#include "shell/DriveChecks.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemIdListPaths.h"
#include "shell/ItemIds.h"
#include "shell/ItemNames.h"
#include "shell/ItemProperties.h"
#include "shell/SearchFolder.h"

namespace qel {

namespace {

// Result codes of a comparison: the order in the low 16 bits.
constexpr std::int32_t kQelItemLess = 0x0000FFFF;
// Read as a signed 16-bit number, 0x0000FFFF is -1 and this is 1, while both stay positive as
// 32-bit values and so differ in sign from the two failure codes.
constexpr std::int32_t kQelItemGreater = 0x00000001;
// Its low 16 bits equal those of kQelItemLess, so a caller has to look at the sign of the whole
// value before it reads an order from it.
constexpr std::int32_t kQelItemNoOrder = -1;
// E_INVALIDARG: a list to compare is missing.
constexpr std::int32_t kQelItemInvalidArgument = static_cast<std::int32_t>(0x80070057);

// The length is passed along, so zero bytes inside an id are kept. Strings compare their
// characters as unsigned, which gives a plain byte order.
std::string QelItemBytesText(const std::span<const std::byte> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A path text that is the item's path as it stands (a file-system path, the
// network folder's text), so that no list need be asked.
bool QelItemIsPlainPath(const std::string_view path) {
  return path.starts_with('/') || path == kNetworkFolderPathText;
}

// The name form of the shell item that a display format asks for.
std::uint32_t QelItemSigdnOf(const TItemIdListDisplayNameFormat format) {
  // The formats for Explorer and for a preferred physical path do not get here, because
  // DisplayName answers them earlier.
  switch (format) {
    case TItemIdListDisplayNameFormat::dnfInFolder: return SIGDN_PARENTRELATIVE;
    case TItemIdListDisplayNameFormat::dnfPath: return SIGDN_DESKTOPABSOLUTEEDITING;
    case TItemIdListDisplayNameFormat::dnfPhysicalPath: return SIGDN_FILESYSPATH;
    case TItemIdListDisplayNameFormat::dnfRelativeForAddressBar: return SIGDN_PARENTRELATIVEFORADDRESSBAR;
    case TItemIdListDisplayNameFormat::dnfRelativeParsing: return SIGDN_PARENTRELATIVEPARSING;
    case TItemIdListDisplayNameFormat::dnfAbsoluteParsing: return SIGDN_DESKTOPABSOLUTEPARSING;
    default: return SIGDN_NORMALDISPLAY;
  }
}

// Below a trash folder: the user's own or one of a volume's
// (".Trash-<uid>" or ".Trash/<uid>" at its root), the folder itself not.
bool QelItemIsInsideTrash(const std::string_view path) {
  // The user's own trash is tested first. The search below then finds the trash folders of volumes
  // by their names alone, without asking the disk.
  const std::string home = platform::HomeTrashFolder();
  if (!home.empty() && TPath::IsSubPathOf(home, path, true)) return true;
  for (std::size_t start = path.find("/.Trash"); start != std::string_view::npos;
       start = path.find("/.Trash", start + 1)) {
    // In "/mnt/.Trash-1000/files" start is 4 and end is 16, which gives the component
    // ".Trash-1000". Without a further slash, end is npos and the component is the rest of the
    // path.
    std::size_t end = path.find('/', start + 1);
    const std::string_view component = path.substr(start + 1, end == std::string_view::npos ? end : end - start - 1);
    // The search text also matches a name such as ".Trashcan", which is passed over here.
    if (component != ".Trash" && !component.starts_with(".Trash-")) continue;
    // The shared form has one more level for the user, so the end moves behind it:
    // "/mnt/.Trash/1000/files" goes from 11 to 16, while "/mnt/.Trash/1000" finds no slash and
    // counts as the trash folder itself.
    if (component == ".Trash" && end != std::string_view::npos) end = path.find('/', end + 1);
    // Something must follow the slash, so a trash folder written with a closing slash is not
    // inside itself.
    if (end != std::string_view::npos && end + 1 < path.size()) return true;
  }
  return false;
}

// A mount point of a network file system (a remote drive).
bool QelItemIsRemoteRoot(const std::string_view path) {
  if (path.starts_with("smb://")) return IsRootPath(path);
  // The table is held for as long as mount is used, because mount points into it.
  const std::shared_ptr<const TMountEntries> mounts = CurrentMountTable();
  const platform::TMountEntry* const mount = mounts ? FindMountOf(path, *mounts) : nullptr;
  // The path must be the mount point itself. With a share mounted at "/mnt/nas", that path is a
  // remote root and "/mnt/nas/docs" is not.
  return mount && IsSamePath(mount->MountPoint, path) && !NetworkMountURL(*mount).empty();
}

}  // namespace

// Orders two ids by kind first, then by what the kind is known by: the name of a file-system
// entry, the value of a drive, the raw bytes of anything else. An id without a kind byte comes
// before those with one, as an empty optional is less than any value.
int CompareItemIds(const std::span<const std::byte> left, const std::span<const std::byte> right) {
  const std::optional<std::uint8_t> leftKind = ItemIdKindByte(left);
  const std::optional<std::uint8_t> rightKind = ItemIdKindByte(right);
  if (leftKind != rightKind) return leftKind < rightKind ? -1 : 1;
  const auto order = [](const auto& a, const auto& b) { return a < b ? -1 : (b < a ? 1 : 0); };
  // Only the names count, so two entries with the same name are equal even where the rest of their
  // bytes differs.
  if (const auto leftEntry = ReadFileSystemItemId(left)) {
    if (const auto rightEntry = ReadFileSystemItemId(right)) return order(leftEntry->Name, rightEntry->Name);
  }
  if (const auto leftDrive = ReadDriveItemId(left)) {
    if (const auto rightDrive = ReadDriveItemId(right)) return order(*leftDrive, *rightDrive);
  }
  return order(QelItemBytesText(left), QelItemBytesText(right));
}

TQelItemIdList::TQelItemIdList(TPasskey) {}

std::shared_ptr<TQelItemIdList> TQelItemIdList::Create(TItemIdList list) {
  return Create(std::make_shared<const TItemIdList>(std::move(list)));
}

std::shared_ptr<TQelItemIdList> TQelItemIdList::Create(std::shared_ptr<const TItemIdList> list) {
  auto item = std::make_shared<TQelItemIdList>(TPasskey());
  // The state is taken from the pointer before the next line moves it away. This ties Valid to a
  // list that is present, which StateInfo relies on.
  item->fResolution = list ? TResolution::Valid : TResolution::Invalid;
  item->fItemIdList = std::move(list);
  return item;
}

// The empty path is set on purpose: it makes Path answer at once with nothing.
std::shared_ptr<TQelItemIdList> TQelItemIdList::MakeInvalid() {
  auto item = std::make_shared<TQelItemIdList>(TPasskey());
  item->fResolution = TResolution::Invalid;
  item->fPath = std::string();
  return item;
}

// Keeps the text, so an item that leads nowhere can still say in a message which path was meant.
std::shared_ptr<TQelItemIdList> TQelItemIdList::MakeInvalid(const std::string_view path) {
  auto item = MakeInvalid();
  item->fPath = std::string(path);
  return item;
}

std::shared_ptr<TQelItemIdList> TQelItemIdList::CreateFromPath(const std::string_view path) {
  // These two texts get their list at once, and the dereference relies on PathToItemIdList giving
  // one for both. Other paths are merely stored: a missing file shows up later, when a method asks
  // for the list.
  if (path.empty() || path == kNetworkFolderPathText) {
    auto item = Create(*PathToItemIdList(path));
    item->fPath = std::string(path);
    return item;
  }
  auto item = std::make_shared<TQelItemIdList>(TPasskey());
  item->fPath = TPathUtils::UnifyPath(path);
  return item;
}

std::shared_ptr<TQelItemIdList> TQelItemIdList::CreateSimpleIdList(const std::string_view path) {
  const std::string text = TPathUtils::UnifyPath(path);
  return CreateSimpleIdList(text, SimplePathToItemIdList(text));
}

std::shared_ptr<TQelItemIdList> TQelItemIdList::CreateSimpleIdList(const std::string_view path,
                                                                   std::optional<TItemIdList> list) {
  // Without a list the item is invalid but still answers with its path.
  auto item = list ? Create(std::move(*list)) : MakeInvalid();
  item->fPath = TPathUtils::UnifyPath(path);
  // Makes Path and the path forms of DisplayName return the text as it stands, and keeps
  // ReplaceItemIdList from dropping it.
  item->fIsSimple = true;
  return item;
}

// One shared object, made on the first call, that callers may compare by pointer. Its empty text
// is not looked up, so it turns out Invalid, whereas CreateFromPath("") gives a valid item.
const std::shared_ptr<TQelItemIdList>& TQelItemIdList::NullItem() {
  static const std::shared_ptr<TQelItemIdList> null = [] {
    auto item = std::make_shared<TQelItemIdList>(TPasskey());
    item->fPath = std::string();
    return item;
  }();
  return null;
}

void TQelItemIdList::ReplaceItemIdList(TItemIdList list, const bool forgetPath) {
  auto replacement = std::make_shared<const TItemIdList>(std::move(list));
  const std::scoped_lock lock(fLock);
  // WindowsPointer hands out bare pointers, so the old list is put aside and not freed. A caller
  // that still holds such a pointer can go on reading it while the item lives.
  if (fItemIdList) fReplaced.push_back(std::move(fItemIdList));
  fItemIdList = std::move(replacement);
  fResolution = TResolution::Valid;
  // A forgotten path is worked out again from the new list by the next call of Path.
  if (forgetPath && !fIsSimple) fPath.reset();
}

// The result has three meanings: no value for a path not worked out yet, an empty text for an item
// without a path, otherwise the path.
std::optional<std::string> TQelItemIdList::PathText() const {
  const std::scoped_lock lock(fLock);
  return fPath;
}

std::shared_ptr<const TItemIdList> TQelItemIdList::ResolvedList() {
  std::optional<std::string> text;
  {
    const std::scoped_lock lock(fLock);
    // A failed lookup is remembered as well: an Invalid item returns null here and its path is not
    // looked up a second time.
    if (fResolution != TResolution::Unresolved) return fItemIdList;
    text = fPath;
  }
  // The file system is asked without the lock; of two threads that resolve
  // at once, the first result published stays.
  std::shared_ptr<const TItemIdList> found;
  if (text && !text->empty()) {
    if (std::optional<TItemIdList> list = PathToItemIdList(*text))
      found = std::make_shared<const TItemIdList>(std::move(*list));
  }
  const std::scoped_lock lock(fLock);
  // The state is checked again because another thread may have published a result while the lock
  // was open. This thread's own list is then dropped and both return the same one.
  if (fResolution == TResolution::Unresolved) {
    fItemIdList = std::move(found);
    fResolution = fItemIdList ? TResolution::Valid : TResolution::Invalid;
  }
  return fItemIdList;
}

// The pointer outlives the temporary owner because the item keeps the list, and replaced lists
// too. It must not be used longer than the item.
const TItemIdList* TQelItemIdList::WindowsPointer() { return ResolvedList().get(); }

bool TQelItemIdList::IsResolved() {
  const std::scoped_lock lock(fLock);
  return fResolution != TResolution::Unresolved;
}

// Unlike IsResolved this settles the question, so the call may ask the file system.
bool TQelItemIdList::IsInvalid() { return ResolvedList() == nullptr; }

int TQelItemIdList::Depth() {
  const std::shared_ptr<const TItemIdList> list = ResolvedList();
  // Zero stands both for an invalid item and for a valid list without ids.
  return list ? list->Depth() : 0;
}

std::string TQelItemIdList::Path() {
  std::optional<std::string> text = PathText();
  if (text && (text->empty() || QelItemIsPlainPath(*text) || fIsSimple)) return std::move(*text);
  const std::shared_ptr<const TItemIdList> list = ResolvedList();
  // An invalid item has nothing to compute from and gives back whatever text it was made with.
  if (!list) return text.value_or(std::string());
  std::string computed = ItemIdListToPath(*list);
  const std::scoped_lock lock(fLock);
  // Published once: a path another thread computed meanwhile stays.
  if (fPath == text) fPath = std::move(computed);
  return fPath.value_or(std::string());
}

std::shared_ptr<IItemIdList> TQelItemIdList::Concat(const std::shared_ptr<IItemIdList>& other) {
  if (!other) return shared_from_this();
  const std::shared_ptr<const TItemIdList> own = ResolvedList();
  const TItemIdList* const tail = other->WindowsPointer();
  // An unusable side gives an invalid item and no exception, so the result has to be checked with
  // IsInvalid.
  if (!own || !tail) return MakeInvalid();
  return Create(own->Concat(*tail));
}

// A negative count throws, while an item that cannot be resolved gives an invalid item.
std::shared_ptr<IItemIdList> TQelItemIdList::GetStartItemIdList(const int count) {
  if (count < 0)
    throw EArgumentException("TQelItemIdList.GetStartItemIdList: The paramter pFragments must be greater or equal 0.");
  const std::shared_ptr<const TItemIdList> list = ResolvedList();
  if (!list) return MakeInvalid();
  return Create(list->Start(count));
}

// Throws where GetStartItemIdList and GetLastPart would return an invalid item, both for an item
// without a list and for one that has no parent. The item goes into the error, so the message can
// name it.
std::shared_ptr<IItemIdList> TQelItemIdList::GetParent() {
  const std::shared_ptr<const TItemIdList> list = ResolvedList();
  if (!list) throw EPaneviewError("Could not get the parent ItemIdList for invalid ItemIdList: ", shared_from_this());
  std::optional<TItemIdList> parent = list->Parent();
  if (!parent) throw EPaneviewError("Could not get the parent ItemIdList for: ", shared_from_this());
  return Create(std::move(*parent));
}

std::shared_ptr<IItemIdList> TQelItemIdList::GetLastPart() {
  const std::shared_ptr<const TItemIdList> list = ResolvedList();
  if (!list) return MakeInvalid();
  return Create(list->LastPart());
}

bool TQelItemIdList::Equals(const std::shared_ptr<IItemIdList>& other, const TItemIdListComparison comparison) {
  if (!other) return false;
  if (other.get() == static_cast<IItemIdList*>(this)) return true;
  // When both sides have a path, the paths alone decide and the lists are not compared. Two
  // invalid items with the same path are therefore equal here, but not in the other comparisons.
  if (comparison == TItemIdListComparison::ilcDisplay) {
    // The desktop has no path, so two paths never stand for it.
    const std::string ownPath = Path();
    const std::string otherPath = ownPath.empty() ? std::string() : other->Path();
    if (!ownPath.empty() && !otherPath.empty()) return IsSamePath(ownPath, otherPath);
  } else if (Depth() != other->Depth()) {
    return false;
  }
  // A missing list makes CompareTo return a failure code, which is not 0 and so counts as unequal.
  return CompareTo(other, comparison) == 0;
}

std::int32_t TQelItemIdList::CompareTo(const std::shared_ptr<IItemIdList>& other,
                                       const TItemIdListComparison comparison) {
  if (!other) return kQelItemNoOrder;
  if (other.get() == static_cast<IItemIdList*>(this)) return 0;
  if (comparison == TItemIdListComparison::ilcDisplay) {
    const std::string ownPath = Path();
    const std::string otherPath = ownPath.empty() ? std::string() : other->Path();
    // Equal paths settle the matter; different ones do not give an order, which comes from the
    // lists below.
    if (!ownPath.empty() && !otherPath.empty() && IsSamePath(ownPath, otherPath)) return 0;
  }
  const std::shared_ptr<const TItemIdList> own = ResolvedList();
  const TItemIdList* const theirs = other->WindowsPointer();
  if (!own || !theirs) return kQelItemInvalidArgument;
  const int common = std::min(own->Depth(), theirs->Depth());
  int order = 0;
  // Stops at the first pair of ids that differs. If the shared part is equal the shorter list
  // comes first: depths 2 and 3 give 2 - 3 = -1, hence kQelItemLess.
  for (int index = 0; index < common && order == 0; ++index) order = CompareItemIds(own->Id(index), theirs->Id(index));
  if (order == 0) order = own->Depth() - theirs->Depth();
  return order == 0 ? 0 : (order < 0 ? kQelItemLess : kQelItemGreater);
}

bool TQelItemIdList::IsParentOf(const std::shared_ptr<IItemIdList>& child, const bool acceptsEquals,
                                const TItemIdListComparison comparison) {
  if (!child) return false;
  const std::shared_ptr<const TItemIdList> own = ResolvedList();
  const TItemIdList* const theirs = child->WindowsPointer();
  // A parent's ids must be the start of the child's. A list without ids passes for any child that
  // has a list, since the loop then has nothing to compare.
  if (own && theirs && own->Depth() <= theirs->Depth()) {
    bool below = true;
    for (int index = 0; index < own->Depth() && below; ++index)
      below = CompareItemIds(own->Id(index), theirs->Id(index)) == 0;
    if (below) return acceptsEquals || theirs->Depth() > own->Depth();
  }
  // Different ids can still stand for nested paths, so comparisons other than the exact one go on
  // to the paths.
  if (comparison == TItemIdListComparison::ilcExact) return false;
  const std::string ownPath = Path();
  if (ownPath.empty()) return false;
  const std::string childPath = child->Path();
  return TPath::IsSubPathOf(ownPath, childPath, true) || (acceptsEquals && IsSamePath(ownPath, childPath));
}

bool TQelItemIdList::IsAbsolute() {
  const std::shared_ptr<const TItemIdList> list = ResolvedList();
  // One file-system id by itself, such as GetLastPart gives for a file, is a name relative to some
  // folder. An invalid item, an empty list and a single virtual folder all count as absolute.
  return !(list && list->Depth() == 1 && ReadFileSystemItemId(list->Id(0)));
}

std::string TQelItemIdList::ListName(const std::uint32_t sigdn) {
  const std::shared_ptr<const TItemIdList> list = ResolvedList();
  if (!list) return {};
  // The path is taken from the list and not from Path, so the name follows the ids even where the
  // item holds a simple text.
  return TrimServerRootSlash(GetItemIdListName(*list, ItemIdListToPath(*list), sigdn));
}

std::string TQelItemIdList::ExplorerName() {
  const std::shared_ptr<const TItemIdList> list = ResolvedList();
  if (!list) return {};
  std::string result;
  // Starts at 1 and so leaves out the level without ids. Each longer start of the list is made an
  // item of its own to ask for its name.
  for (int count = 1; count <= list->Depth(); ++count) {
    const std::shared_ptr<TQelItemIdList> level = Create(list->Start(count));
    std::string name = level->DisplayName(TItemIdListDisplayNameFormat::dnfRelativeParsing);
    // A class id is kept as it is because it identifies a virtual folder; other levels take the
    // name shown in their folder.
    if (!IsFolderClassId(name))
      name = level->DisplayName(TItemIdListDisplayNameFormat::dnfInFolder);
    if (!result.empty()) result += '\\';
    result += name;
  }
  return result;
}

std::string TQelItemIdList::DisplayName(const TItemIdListDisplayNameFormat format) {
  const std::optional<std::string> text = PathText();
  // A simple item answers the path formats from its text, without a look at its list.
  const bool simplePath = fIsSimple && text && !text->empty();
  switch (format) {
    case TItemIdListDisplayNameFormat::dnfPath:
      if (simplePath) return *text;
      break;
    case TItemIdListDisplayNameFormat::dnfPreferPhysical: {
      if (simplePath) return TPathUtils::UnifyPath(*text);
      std::string path = Path();
      // An item without a path falls back to its dnfPath name. That format does not lead back to
      // this one, so the recursion ends.
      if (path.empty()) path = DisplayName(TItemIdListDisplayNameFormat::dnfPath);
      return TPathUtils::UnifyPath(path);
    }
    case TItemIdListDisplayNameFormat::dnfForExplorer:
      return ExplorerName();
    default:
      break;
  }
  if (IsInvalid()) return {};
  std::string name = ListName(QelItemSigdnOf(format));
  // An empty name is replaced by the path for dnfPath and by the plain name for the rest. Name
  // uses ListName and Path but not DisplayName, so the two cannot call each other in a circle.
  if (name.empty()) name = format == TItemIdListDisplayNameFormat::dnfPath ? Path() : Name();
  // A virtual folder's file-system name in braces is no path to show.
  if (format == TItemIdListDisplayNameFormat::dnfPhysicalPath && name.starts_with('{'))
    name = DisplayName(TItemIdListDisplayNameFormat::dnfPath);
  return name;
}

std::string TQelItemIdList::Name() {
  std::string path = ListName(SIGDN_FILESYSPATH);
  if (path.empty()) path = Path();
  // The network folder's path text names no file-system object.
  return path == kNetworkFolderPathText ? std::string() : ItemNameOfPath(path);
}

std::string TQelItemIdList::DisplayPath() {
  std::string path = DisplayName(TItemIdListDisplayNameFormat::dnfPreferPhysical);
  if (!path.empty()) return path;
  const std::optional<std::string> text = PathText();
  // A text of a single character, such as "/", is not given as a path here.
  return text && text->size() > 1 ? *text : std::string();
}

bool TQelItemIdList::HasAttributes(const std::uint32_t attributes) {
  // This bit is worked out here: the item must resolve, be a folder and not lie inside a trash.
  // That holds when the bit is asked for alone; combined with others it goes to the list below.
  if (attributes == SFGAO_BROWSABLE) return !IsInvalid() && IsFolder() && !QelItemIsInsideTrash(Path());
  if (attributes == SFGAO_FILESYSTEM) {
    const std::optional<std::string> text = PathText();
    // A path that exists answers without building the list. If it does not exist, the list still
    // gets its say.
    if (text && text->size() > 1 && PathExists(*text)) return true;
  }
  const std::shared_ptr<const TItemIdList> list = ResolvedList();
  if (!list) return false;
  // One matching bit is enough, so asking for several means any of them, not all.
  return (GetItemIdListAttributes(*list, ItemIdListToPath(*list), attributes) & attributes) != 0;
}

bool TQelItemIdList::IsFolder() { return HasAttributes(SFGAO_FOLDER); }

bool TQelItemIdList::IsSlow() {
  const std::shared_ptr<const TItemIdList> list = ResolvedList();
  if (!list) return false;
  // A search walks its scope whenever it is listed.
  if (IsSearchFolderList(*list)) return true;
  // Covers the network folder itself and what lies directly in it. Deeper items are judged by
  // their path, where only a remote root counts as slow.
  if (list->Depth() >= 1 && list->Depth() <= 2) {
    const std::optional<TGUID> classId = ReadVirtualFolderItemId(list->Id(0));
    if (classId && *classId == NetworkFolderClassId()) return true;
  }
  const std::string path = Path();
  return !path.empty() && QelItemIsRemoteRoot(path);
}

bool TQelItemIdList::Reload() {
  if (IsInvalid()) return false;
  const std::string path = Path();
  // Nothing on disk stands behind a virtual folder: there is nothing to read.
  if (path.empty()) return true;
  std::optional<TItemIdList> list = FileSystemPathToItemIdList(path);
  // When the path no longer leads to anything the old list stays in place and the caller learns of
  // it by false.
  if (!list) return false;
  // The path is kept, since the new list was made from it.
  ReplaceItemIdList(std::move(*list), false);
  return true;
}

TShellPropertyValue TQelItemIdList::GetPropertyValue(const TShellColumnId& column) {
  if (IsInvalid()) return {};
  return GetPathPropertyValue(Path(), column);
}

std::string TQelItemIdList::GetShellInformation(const std::span<const TShellColumnId> columns, const bool firstOnly) {
  if (IsInvalid()) return {};
  const std::string path = Path();
  std::string result;
  for (const TShellColumnId& column : columns) {
    const std::string text = FormatPropertyForDisplay(column, GetPathPropertyValue(path, column));
    // Empty texts leave no blank line: for "", "x" and "y" the result is "x" with firstOnly,
    // otherwise "x" and "y" joined by a line break.
    if (text.empty()) continue;
    if (firstOnly) return text;
    if (!result.empty()) result += "\r\n";
    result += text;
  }
  return result;
}

void TQelItemIdList::SetPropertyValue(const TShellColumnId& column, const TShellPropertyValue& value) {
  constexpr std::int32_t kNoInterface = static_cast<std::int32_t>(0x80004002);
  const std::string path = IsInvalid() ? std::string() : Path();
  // An invalid item and one without a path are reported with the same code, for neither has a
  // place to store the value.
  if (path.empty()) CheckShellResult(kNoInterface);
  CheckShellResult(SetPathPropertyValue(path, column, value));
}

// The item's caches are filled under its lock, so reading a value through a
// const reference is as safe as through any other.
std::string TQelItemIdList::GetFormattedString(const TShellColumnId& viewType) const {
  const TShellColumnId columns[] = {viewType};
  return const_cast<TQelItemIdList*>(this)->GetShellInformation(columns, true);
}

std::int64_t TQelItemIdList::GetPlainValue(const TShellColumnId& viewType) const {
  const TShellPropertyValue value = const_cast<TQelItemIdList*>(this)->GetPropertyValue(viewType);
  // The kinds are tried in a fixed order: a time first, then a 32-bit number, then whatever
  // converts to an unsigned 64-bit one.
  if (const std::optional<TQelFileTime> time = value.AsFileTime()) return static_cast<std::int64_t>(time->Date());
  if (const std::optional<std::int32_t> number = value.AsInt32()) return *number;
  if (const std::optional<TShellPropertyValue> converted = value.ChangeType(TVarType::VT_UI8)) {
    if (const std::optional<std::uint64_t> number = converted->AsUInt64()) return static_cast<std::int64_t>(*number);
  }
  // Stands for having no number. No 64-bit value is smaller, so such an item never compares above
  // another.
  return std::numeric_limits<std::int64_t>::min();
}

std::string TQelItemIdList::LevelNames() const {
  std::shared_ptr<const TItemIdList> list;
  {
    const std::scoped_lock lock(fLock);
    // Takes the list as it is and does not resolve it, so asking for information leaves an
    // unresolved item unresolved. The copy lets the names be fetched after the lock is released.
    list = fItemIdList;
  }
  if (!list) return {};
  std::string result;
  // Counts from 0, so the level without ids is named too, which ExplorerName leaves out. Levels
  // without a name are skipped.
  for (int count = 0; count <= list->Depth(); ++count) {
    const std::string name = Create(list->Start(count))->DisplayName(TItemIdListDisplayNameFormat::dnfInFolder);
    if (name.empty()) continue;
    if (!result.empty()) result += '\\';
    result += name;
  }
  return result;
}

std::string TQelItemIdList::GetInfo(const TItemIdListInfoLevel level) const {
  std::string info;
  try {
    info = StateInfo(level);
    if (level == TItemIdListInfoLevel::Verbose) {
      // StateInfo has released fLock by now, and LevelNames takes it again. If a name lookup
      // throws, the state collected before stays in the text and the error is added to it.
      const std::string names = LevelNames();
      if (!names.empty()) info += ", " + names;
    }
  } catch (const std::exception& error) {
    info += "Collecting information caused an error: ";
    info += error.what();
  }
  return info;
}

std::string TQelItemIdList::StateInfo(const TItemIdListInfoLevel level) const {
  const std::scoped_lock lock(fLock);
  // One lock covers path, state and depth, so they describe the same moment. A "-" means that no
  // path is known yet, while an item known to have none shows an empty text.
  std::string info = "FPath: " + fPath.value_or("-") + ", fSpecialFolder: " + EnumToString(fSpecialFolder) + ", ";
  switch (fResolution) {
    case TResolution::Unresolved:
      return info + "Not Resolved yet";
    case TResolution::Invalid:
      return info + "Invalid";
    case TResolution::Valid:
      break;
  }
  info += "Valid";
  // Reached in the Valid state alone, in which the list is never null.
  if (level == TItemIdListInfoLevel::Verbose) info += ", Depth: " + std::to_string(fItemIdList->Depth());
  return info;
}

}  // namespace qel
