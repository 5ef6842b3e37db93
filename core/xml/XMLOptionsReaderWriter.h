#pragma once
// The options store over one XML document, optionally bound to a file
// ("Settings.xml"). Sections are elements, values are child elements (or, for
// metadata floats, attributes) of the current section.

#include <pugixml.hpp>

#include <string>
#include <string_view>

#include "core/Core.h"
#include <filesystem>
#include "core/xml/OptionsReaderWriter.h"

namespace qel {

class TXMLOptionsReaderWriter : public TInterfacedObject, public virtual IOptionsReaderWriter {
 public:
  // An empty file name gives an in-memory document; an empty root name the
  // class's own name. Loads the file when it exists; with exclusiveUsage the
  // file stays locked until the next save, and a file that cannot be opened
  // so (another store holds it) raises EOSError.
  explicit TXMLOptionsReaderWriter(std::string xmlFileName = {}, std::string rootTagName = {},
                                   bool exclusiveUsage = false, bool raiseFileReadWriteError = false,
                                   int numberOfBackupFiles = 1, bool xmlIndent = true);
  ~TXMLOptionsReaderWriter() override;

  // Replaces the document by the XML text.
  void Assign(std::string_view xmlString);
  // The XML of the root's first child element (or of its child tagName).
  [[nodiscard]] std::string GetXMLString(bool lineBreak, std::string_view tagName) const;

  [[nodiscard]] const std::string& GetXMLFileName() const noexcept { return fXMLFileName; }
  void SetXMLFileName(std::string_view value);
  [[nodiscard]] bool GetXMLIndent() const noexcept { return fXMLIndent; }
  // Indentation and CDATA strings exclude each other.
  void SetXMLIndent(bool value);
  [[nodiscard]] bool GetUseCDATA() const noexcept { return fUseCDATA; }
  void SetUseCDATA(bool value);
  [[nodiscard]] int GetNumberOfBackupFiles() const noexcept { return fNumberOfBackupFiles; }
  // A private file holds secrets (stored logins): a save leaves it, its
  // backups, a kept unreadable copy and the file written beside it readable
  // by their owner only (0600), in a folder it makes 0700. With ownFolder the
  // folder is the program's own, and an existing one is tightened to 0700 too.
  void SetPrivateFile(bool privateFile, bool ownFolder);
  // The parser's reason when the last load failed; empty otherwise.
  [[nodiscard]] const std::string& GetLastXMLParseError() const noexcept { return fLastXMLParseError; }
  // Where an unreadable file was kept before it was overwritten; empty when
  // none was set aside.
  [[nodiscard]] const std::string& GetCorruptFileCopyName() const noexcept { return fCorruptFileCopyName; }
  // The bound file parsed, but a reader could take in only part of a value
  // (a stored object failed half-way): like a file that did not parse, it is
  // kept aside, and the user told, before anything is written over it.
  void MarkContentUnreadable(std::string reason);
  [[nodiscard]] pugi::xml_document& Document() noexcept { return fXMLDOMDocument; }
  // An attribute of the current element as text (version numbers such as
  // "2.10" must not pass through a float); false when it is missing.
  bool ReadAttributeText(std::string_view name, std::string& value);
  void WriteAttributeText(std::string_view name, std::string_view value);

  // IOptionsReaderWriter
  [[nodiscard]] bool GetClearCollectionsOnReading() const override { return fClearCollectionsOnReading; }
  void SetClearCollectionsOnReading(bool value) override { fClearCollectionsOnReading = value; }
  [[nodiscard]] bool GetRemoteConnected() const override;
  [[nodiscard]] double GetLastReadAppVersion() const override { return fLastReadAppVersion; }
  [[nodiscard]] TConvertExceptionEvent GetOnConvertException() const override { return fOnConvertException; }
  void SetOnConvertException(TConvertExceptionEvent handler) override { fOnConvertException = std::move(handler); }
  void SetNumberOfBackups(int value) override { fNumberOfBackupFiles = value; }
  void EnsureWriteSettings(bool backUpIfNeeded) override;
  bool MoveToFirstChild() override;
  bool MoveToNextSibling() override;
  bool MoveToChildSection(std::string_view sectionName, TCreationOption creationOptions) override;
  void MoveToParentSection() override;
  void MoveToFirstLevelSection() override;
  [[nodiscard]] bool SectionExists(std::string_view sectionName) override;
  void EraseCurrentSection() override;
  void DeleteOption(std::string_view varName) override;
  bool ReadBool(std::string_view varName, bool& value) override;
  bool ReadInteger(std::string_view varName, std::int32_t& value) override;
  bool ReadInt64(std::string_view varName, std::int64_t& value) override;
  bool ReadFloat(std::string_view varName, double& value, bool readFromMetaData = false) override;
  bool ReadString(std::string_view varName, std::string& value) override;
  bool ReadStrings(std::vector<std::string>& strings) override;
  void WriteBool(std::string_view varName, bool value) override;
  void WriteInteger(std::string_view varName, std::int32_t value) override;
  void WriteInt64(std::string_view varName, std::int64_t value) override;
  void WriteFloat(std::string_view varName, double value, bool writeToMetaData = false) override;
  void WriteString(std::string_view varName, std::string_view value) override;
  void WriteStrings(const std::vector<std::string>& strings) override;
  void WriteObjectType(std::string_view type) override;
  [[nodiscard]] std::string ReadObjectType() override;
  [[nodiscard]] std::string ReadCurrentName() override;

 private:
  void Initialize();
  void Clear();
  void Load();
  void ReloadIfChanged();
  // Drops elements nested deeper than the options keep, with one log line
  // naming the source (the file; empty for a text).
  void BoundNesting(std::string_view source);
  void Save(bool backUp);
  // Takes the permissions of group and others from the file and its backups.
  void TightenPrivateFiles();
  void CreateFolder(const std::string& folder);
  bool SetCorruptFileAside();
  // Raises the first text with RaiseFileWriteError, else logs the second as an error.
  void ReportWriteError(const std::string& raisedText, const std::string& loggedText, const std::exception* inner);
  void ReportConvertError(std::string_view varName, const Exception& error);
  pugi::xml_node Root();
  pugi::xml_node Current();
  // Runs a conversion; a failure goes to the conversion handler and answers false.
  template <class Read>
  bool Convert(std::string_view varName, Read&& read);

  bool fClearCollectionsOnReading = false;
  std::string fXMLFileName;
  pugi::xml_document fXMLDOMDocument;
  pugi::xml_node fCurrentXMLNode;
  std::filesystem::file_time_type fXMLFileLastChange{};
  std::string fLastXMLParseError;
  std::string fRootTagName;
  bool fXMLIndent;
  int fNumberOfBackupFiles;
  TConvertExceptionEvent fOnConvertException;
  bool fUseCDATA;
  bool fExclusiveUsage;
  int fXMLStream = -1;
  bool fRaiseFileWriteError;
  double fLastReadAppVersion = 0;
  // The bound file exists but did not parse; it is set aside before a save.
  bool fFileUnreadable = false;
  bool fPrivateFile = false;
  bool fOwnFolder = false;
  std::string fCorruptFileCopyName;
};

}  // namespace qel
