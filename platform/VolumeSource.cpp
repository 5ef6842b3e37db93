#include "platform/VolumeSource.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/VolumeDevices.h"

namespace qel::platform {
namespace {

// Mountinfo writes space, tab, newline and backslash as three octal digits.
std::string Unescape(std::string_view field) {
  const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
  std::string text;
  text.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
        isOctal(field[i + 3])) {
      text.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
      i += 3;
      continue;
    }
    text.push_back(field[i]);
  }
  return text;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t position = 0;
  while (position < line.size()) {
    const auto start = line.find_first_not_of(' ', position);
    if (start == std::string_view::npos) break;
    const auto end = line.find(' ', start);
    fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    position = end == std::string_view::npos ? line.size() : end;
  }
  return fields;
}

std::optional<TMountEntry> ParseLine(std::string_view line) {
  const auto fields = SplitFields(line);
  // id parent major:minor root mount-point options [optional...] - type source super-options
  std::size_t separator = 6;
  while (separator < fields.size() && fields[separator] != "-") ++separator;
  if (fields.size() < 6 || separator + 2 >= fields.size()) return std::nullopt;
  TMountEntry entry;
  const auto device = fields[2];
  const auto colon = device.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  try {
    entry.Major = static_cast<unsigned>(std::stoul(std::string(device.substr(0, colon))));
    entry.Minor = static_cast<unsigned>(std::stoul(std::string(device.substr(colon + 1))));
  } catch (...) {
    return std::nullopt;
  }
  entry.FileSystemRoot = Unescape(fields[3]);
  entry.MountPoint = Unescape(fields[4]);
  entry.MountOptions = std::string(fields[5]);
  entry.FileSystemType = Unescape(fields[separator + 1]);
  entry.Source = Unescape(fields[separator + 2]);
  if (separator + 3 < fields.size()) entry.SuperOptions = std::string(fields[separator + 3]);
  return entry;
}

bool HasOption(std::string_view options, std::string_view option) {
  std::size_t position = 0;
  while (position <= options.size()) {
    const auto end = options.find(',', position);
    const auto item = options.substr(position, end == std::string_view::npos ? std::string_view::npos : end - position);
    if (item == option) return true;
    if (end == std::string_view::npos) break;
    position = end + 1;
  }
  return false;
}

// The value of a "name=value" option; nullopt when the option is missing.
std::optional<std::string_view> MountOptionValue(std::string_view options, std::string_view name) {
  std::size_t position = 0;
  while (position <= options.size()) {
    const auto end = options.find(',', position);
    const auto item = options.substr(position, end == std::string_view::npos ? std::string_view::npos : end - position);
    if (item.size() > name.size() && item.starts_with(name) && item[name.size()] == '=')
      return item.substr(name.size() + 1);
    if (end == std::string_view::npos) break;
    position = end + 1;
  }
  return std::nullopt;
}

// The length of NormalizeVolumePath(path), without making it.
std::size_t NormalizedVolumePathLength(std::string_view path) noexcept {
  std::size_t length = path.size();
  while (length > 1 && path[length - 1] == '/') --length;
  return length;
}

struct TImageMappings {
  std::mutex Lock;
  std::map<std::string, std::string> ImageByRoot;
};

TImageMappings& Mappings() {
  static TImageMappings mappings;
  return mappings;
}

}  // namespace

bool TMountEntry::IsReadOnly() const { return HasOption(MountOptions, "ro") || HasOption(SuperOptions, "ro"); }

bool TMountEntry::ShowsVolumeRoot() const {
  const std::string root = NormalizeVolumePath(FileSystemRoot);
  if (root == "/") return true;
  // A btrfs subvolume mounted by name ("subvol=/@home", older kernels
  // without the leading "/") is the root of what it mounts; a folder inside
  // it, bind-mounted, is not.
  if (FileSystemType != "btrfs") return false;
  const auto subvolume = MountOptionValue(SuperOptions, "subvol");
  if (!subvolume) return false;
  std::string named(*subvolume);
  if (!named.starts_with('/')) named.insert(0, 1, '/');
  return NormalizeVolumePath(named) == root;
}

std::vector<TMountEntry> ParseMountInfo(std::string_view text) {
  std::vector<TMountEntry> entries;
  std::size_t position = 0;
  while (position < text.size()) {
    const auto end = text.find('\n', position);
    const auto line = text.substr(position, end == std::string_view::npos ? std::string_view::npos : end - position);
    if (auto entry = ParseLine(line)) entries.push_back(std::move(*entry));
    position = end == std::string_view::npos ? text.size() : end + 1;
  }
  return entries;
}

std::vector<TMountEntry> ReadMountInfo() {
  std::ifstream file("/proc/self/mountinfo");
  if (!file) return {};
  std::ostringstream text;
  text << file.rdbuf();
  return ParseMountInfo(text.str());
}

std::string NormalizeVolumePath(std::string_view path) {
  std::string normalized(path);
  while (normalized.size() > 1 && normalized.back() == '/') normalized.pop_back();
  return normalized;
}

bool IsPathOnRoot(std::string_view root, std::string_view path) {
  // Compared as views: the mount search runs this for every mount and every
  // path a list or an export asks about.
  const std::string_view normalizedRoot = root.substr(0, NormalizedVolumePathLength(root));
  const std::string_view normalizedPath = path.substr(0, NormalizedVolumePathLength(path));
  if (normalizedRoot.empty() || normalizedPath.empty()) return false;
  if (normalizedRoot == "/") return normalizedPath.front() == '/';
  return normalizedPath == normalizedRoot ||
         (normalizedPath.starts_with(normalizedRoot) && normalizedPath[normalizedRoot.size()] == '/');
}

const TMountEntry* FindMountOf(std::string_view path, const std::vector<TMountEntry>& mounts) {
  if (!path.starts_with('/')) return nullptr;
  const TMountEntry* best = nullptr;
  std::size_t bestLength = 0;
  for (const auto& mount : mounts) {
    if (!IsPathOnRoot(mount.MountPoint, path)) continue;
    const std::size_t length = NormalizedVolumePathLength(mount.MountPoint);
    if (!best || length >= bestLength) {
      best = &mount;
      bestLength = length;
    }
  }
  return best;
}

void MapVolumeImage(std::string_view root, std::string_view image) {
  auto& mappings = Mappings();
  std::lock_guard lock(mappings.Lock);
  mappings.ImageByRoot[NormalizeVolumePath(root)] = std::string(image);
}

void UnmapVolumeImage(std::string_view root) {
  auto& mappings = Mappings();
  std::lock_guard lock(mappings.Lock);
  mappings.ImageByRoot.erase(NormalizeVolumePath(root));
}

std::optional<TVolumeLocation> LocateVolume(std::string_view path) { return LocateVolume(path, ReadMountInfo()); }

std::optional<TVolumeLocation> LocateVolume(std::string_view path, const std::vector<TMountEntry>& mounts) {
  if (path.empty()) return std::nullopt;
  {
    auto& mappings = Mappings();
    std::lock_guard lock(mappings.Lock);
    const std::pair<const std::string, std::string>* best = nullptr;
    for (const auto& mapping : mappings.ImageByRoot)
      if (IsPathOnRoot(mapping.first, path) && (!best || mapping.first.size() > best->first.size())) best = &mapping;
    if (best) {
      TVolumeLocation location;
      location.Root = best->first;
      location.Source = best->second;
      location.Kind = TVolumeSourceKind::MappedImage;
      location.ReadOnly = true;
      return location;
    }
  }

  const std::string normalized = NormalizeVolumePath(path);
  if (const auto device = BlockDeviceNumber(normalized)) {
    TVolumeLocation location;
    location.Root = normalized;
    location.Source = normalized;
    location.Kind = TVolumeSourceKind::BlockDevice;
    // A device that is also mounted is described by its mount.
    for (const auto& mount : mounts) {
      if (mount.Source == normalized) {
        location.FileSystemType = mount.FileSystemType;
        location.ReadOnly = mount.IsReadOnly();
        break;
      }
    }
    location.Major = device->Major;
    location.Minor = device->Minor;
    return location;
  }

  const TMountEntry* mount = FindMountOf(normalized, mounts);
  if (!mount) return std::nullopt;
  return LocationOfMount(*mount);
}

TVolumeLocation LocationOfMount(const TMountEntry& mount) {
  TVolumeLocation location;
  location.Root = NormalizeVolumePath(mount.MountPoint);
  location.Source = mount.Source;
  location.FileSystemType = mount.FileSystemType;
  location.Kind = TVolumeSourceKind::MountedVolume;
  location.Major = mount.Major;
  location.Minor = mount.Minor;
  location.ReadOnly = mount.IsReadOnly();
  location.IsVolumeRoot = mount.ShowsVolumeRoot();
  return location;
}

}  // namespace qel::platform
