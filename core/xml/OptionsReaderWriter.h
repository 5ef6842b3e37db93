#pragma once
// The store that options are written to and read from: sections (elements,
// registry keys) holding named values, with one current section that all
// value operations work on.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Interfaces.h"

namespace qel {

// The value that records which program version wrote an options store.
inline constexpr std::string_view kAppVersionValueName = "AppVersion";

class IOptionsReaderWriter : public virtual IInterface {
 public:
  [[nodiscard]] virtual bool GetClearCollectionsOnReading() const = 0;
  virtual void SetClearCollectionsOnReading(bool value) = 0;
  // The store lies on another computer.
  [[nodiscard]] virtual bool GetRemoteConnected() const = 0;
  // The last value read under the name "AppVersion"; 0 when it was missing.
  [[nodiscard]] virtual double GetLastReadAppVersion() const = 0;
  [[nodiscard]] virtual TConvertExceptionEvent GetOnConvertException() const = 0;
  virtual void SetOnConvertException(TConvertExceptionEvent handler) = 0;
  virtual void SetNumberOfBackups(int value) = 0;
  // Saves to the bound file (with a rotating backup when asked and allowed).
  virtual void EnsureWriteSettings(bool backUpIfNeeded) = 0;

  virtual bool MoveToFirstChild() = 0;
  virtual bool MoveToNextSibling() = 0;
  // A name with "\" is a path entered part by part.
  virtual bool MoveToChildSection(std::string_view sectionName, TCreationOption creationOptions) = 0;
  virtual void MoveToParentSection() = 0;
  virtual void MoveToFirstLevelSection() = 0;
  [[nodiscard]] virtual bool SectionExists(std::string_view sectionName) = 0;
  virtual void EraseCurrentSection() = 0;
  virtual void DeleteOption(std::string_view varName) = 0;

  // Reads return false (and leave a neutral value) when the value is missing
  // or does not convert; an empty name means the current section itself.
  virtual bool ReadBool(std::string_view varName, bool& value) = 0;
  virtual bool ReadInteger(std::string_view varName, std::int32_t& value) = 0;
  virtual bool ReadInt64(std::string_view varName, std::int64_t& value) = 0;
  virtual bool ReadFloat(std::string_view varName, double& value, bool readFromMetaData = false) = 0;
  virtual bool ReadString(std::string_view varName, std::string& value) = 0;
  virtual bool ReadStrings(std::vector<std::string>& strings) = 0;
  virtual void WriteBool(std::string_view varName, bool value) = 0;
  virtual void WriteInteger(std::string_view varName, std::int32_t value) = 0;
  virtual void WriteInt64(std::string_view varName, std::int64_t value) = 0;
  virtual void WriteFloat(std::string_view varName, double value, bool writeToMetaData = false) = 0;
  virtual void WriteString(std::string_view varName, std::string_view value) = 0;
  virtual void WriteStrings(const std::vector<std::string>& strings) = 0;
  virtual void WriteObjectType(std::string_view type) = 0;
  // "noClassname" when the section names no class.
  [[nodiscard]] virtual std::string ReadObjectType() = 0;
  [[nodiscard]] virtual std::string ReadCurrentName() = 0;
};

// An object that stores itself in an options store. prefix names a section
// below the current one; empty means the current section itself.
class IQELSerializable : public virtual IInterface {
 public:
  virtual void WriteProperties(IOptionsReaderWriter& writer, std::string_view prefix) = 0;
  virtual bool ReadProperties(IOptionsReaderWriter& reader, std::string_view prefix) = 0;
};

inline constexpr std::string_view kNoClassName = "noClassname";

// Enters the section name when given ("a\\b" is two levels, entered one at a
// time) and leaves exactly the levels it entered when the object ends, also
// when only some of them could be entered (Entered() is then false).
class TSectionScope {
 public:
  TSectionScope(IOptionsReaderWriter& store, std::string_view name, TCreationOption option) : fStore(store) {
    while (!name.empty() && fEntered) {
      const auto delimiter = name.find('\\');
      const auto part = name.substr(0, delimiter);
      name = delimiter == std::string_view::npos ? std::string_view() : name.substr(delimiter + 1);
      if (part.empty()) continue;
      fEntered = store.MoveToChildSection(part, option);
      if (fEntered) ++fLevels;
    }
    if (!fEntered) Leave();
  }
  ~TSectionScope() { Leave(); }
  TSectionScope(const TSectionScope&) = delete;
  TSectionScope& operator=(const TSectionScope&) = delete;
  [[nodiscard]] bool Entered() const noexcept { return fEntered; }

 private:
  void Leave() {
    for (; fLevels > 0; --fLevels) fStore.MoveToParentSection();
  }

  IOptionsReaderWriter& fStore;
  bool fEntered = true;
  int fLevels = 0;
};

}  // namespace qel
