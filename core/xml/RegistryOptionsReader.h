#pragma once
// A read-only options store over one registry key: sections are subkeys of
// that key, values are registry values in the INI-style formats of
// TQelRegIniFile (numbers and Booleans as decimal text, floats as 8-byte
// binary). The options read machine-wide defaults through it.
//
// Collections, dictionaries and lists are never read from the registry
// (MoveToFirstChild is always false), and every write does nothing.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Core.h"
#include "core/registry/QelRegIniFile.h"
#include "core/streams/Version.h"
#include "core/xml/OptionsReaderWriter.h"

namespace qel {

class TSimpleRegistryOptionsReader : public TInterfacedObject, public virtual IOptionsReaderWriter {
 public:
  // An empty pRegPath means DefaultRegPath(). The key opens on first use.
  TSimpleRegistryOptionsReader(std::string pParentName, HKEY pRegRootKey, std::string pRegPath = {},
                               std::string pRemoteHost = {});
  ~TSimpleRegistryOptionsReader() override;
  TSimpleRegistryOptionsReader(const TSimpleRegistryOptionsReader&) = delete;
  TSimpleRegistryOptionsReader& operator=(const TSimpleRegistryOptionsReader&) = delete;

  // "Software\QEL Software\" followed by the application title.
  [[nodiscard]] static std::string DefaultRegPath();

  // The key path of the options; after the key opened, the path it opened at
  // (the Wow6432Node form when only that one was found).
  [[nodiscard]] const std::string& RegPath() const noexcept { return fRegPath; }

  // IOptionsReaderWriter
  [[nodiscard]] bool GetClearCollectionsOnReading() const override { return fClearCollectionsOnReading; }
  void SetClearCollectionsOnReading(bool value) override { fClearCollectionsOnReading = value; }
  // Whether the connection to the remote host succeeded; false for the local registry.
  [[nodiscard]] bool GetRemoteConnected() const override { return fRemoteConnected; }
  // major + minor / 10 + revision / 100 of the last "AppVersion" read; -1
  // while none was read.
  [[nodiscard]] double GetLastReadAppVersion() const override { return fLastReadAppVersion.ToFloat(); }
  [[nodiscard]] TConvertExceptionEvent GetOnConvertException() const override { return fOnConvertException; }
  void SetOnConvertException(TConvertExceptionEvent handler) override { fOnConvertException = std::move(handler); }
  void SetNumberOfBackups(int /*value*/) override {}
  void EnsureWriteSettings(bool /*backUpIfNeeded*/) override {}

  bool MoveToFirstChild() override { return false; }
  bool MoveToNextSibling() override { return false; }
  // One section level only: a name with "\" raises EInvalidArgumentValue.
  // A missing section is never created and answers false.
  bool MoveToChildSection(std::string_view sectionName, TCreationOption creationOptions) override;
  void MoveToParentSection() override;
  void MoveToFirstLevelSection() override { fCurrentPrefix.clear(); }
  // Below the current section; an empty name asks for the current section.
  [[nodiscard]] bool SectionExists(std::string_view sectionName) override;
  void EraseCurrentSection() override {}
  void DeleteOption(std::string_view /*varName*/) override {}

  // Numbers and Booleans are decimal text or REG_DWORD values. A missing value
  // counts as not read; a value of another type, a text that does not convert
  // and a registry error count as not read and go to the conversion handler
  // (by default the event log).
  bool ReadBool(std::string_view varName, bool& value) override;
  bool ReadInteger(std::string_view varName, std::int32_t& value) override;
  bool ReadInt64(std::string_view varName, std::int64_t& value) override;
  bool ReadFloat(std::string_view varName, double& value, bool readFromMetaData = false) override;
  bool ReadString(std::string_view varName, std::string& value) override;
  // The value names of the current section.
  bool ReadStrings(std::vector<std::string>& strings) override;
  void WriteBool(std::string_view, bool) override {}
  void WriteInteger(std::string_view, std::int32_t) override {}
  void WriteInt64(std::string_view, std::int64_t) override {}
  void WriteFloat(std::string_view, double, bool = false) override {}
  void WriteString(std::string_view, std::string_view) override {}
  void WriteStrings(const std::vector<std::string>&) override {}
  void WriteObjectType(std::string_view) override {}
  // The value "ClassName" of the current section; "noClassname" when it is missing.
  [[nodiscard]] std::string ReadObjectType() override;
  // The current section's path below the options key; the parent name at the key itself.
  [[nodiscard]] std::string ReadCurrentName() override;

 private:
  // The registry object open on the options key; nullptr when the key does not exist.
  TQelRegIniFile* Registry();
  bool OpenOptionsKey();
  [[nodiscard]] std::string SectionPath(std::string_view sectionName) const;
  // The value in the current section; false when it is missing or reading raises.
  template <class Read>
  bool ReadValue(std::string_view varName, Read&& read);
  bool ReadNumber(std::string_view varName, std::int64_t& value, std::int64_t minimum, std::int64_t maximum);
  void ReportConvertError(std::string_view varName, const Exception& error) const;

  HKEY fRegRootKey;
  std::string fRegPath;
  std::unique_ptr<TQelRegIniFile> fReginiFile;
  // The options key opened (set when fReginiFile is made).
  bool fKeyOpened = false;
  std::string fRemoteHost;
  bool fRemoteConnected = false;
  std::string fCurrentPrefix;
  std::string fParentName;
  bool fClearCollectionsOnReading = false;
  TConvertExceptionEvent fOnConvertException;
  TVersion fLastReadAppVersion = TVersion::Invalid();
};

}  // namespace qel
