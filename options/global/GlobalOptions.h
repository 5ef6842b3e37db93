#pragma once
// The options object: the one object per process whose declared (persisted)
// properties are the options, stored in one XML file with numbered backups,
// with machine-wide defaults from the registry and change notification in
// batches. Subclasses add options by declaring properties:
//
//   class TMyOptions : public TQelGlobalOptions {
//     QEL_PERSISTENT_CLASS(TMyOptions, TQelGlobalOptions)
//    public:
//     static void DeclareProperties(TPropertyTable<TMyOptions>& table);
//     void SetDefaultValues() override;   // calls the inherited one first
//   };
//
// Options objects are made with qel::New: construction finishes (defaults,
// reading, the command line's initialize moment) once every class level's
// constructor has run, and saving happens before any level is destroyed.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/logging/MessageLevel.h"
#include "core/registry/Registry.h"
#include "core/streams/Version.h"
#include "core/text/DateTimeConvert.h"
#include "core/xml/Component.h"
#include "core/xml/OptionsReaderWriter.h"
#include "core/xml/SerializableContainers.h"
#include "options/commandline/CommandLineOptionsTarget.h"
#include "options/global/ChangeEvent.h"
#include "options/global/CheckForUpdateOptions.h"
#include "options/global/GlobalOptionsConfig.h"
#include "options/global/OptionGeometry.h"
#include "options/global/RegisteredObjects.h"

namespace qel {

using TOptionsChangeEvent = TMulticastEvent<TObject* /*sender*/, TUpdateLevel>;

// The folder in the program's application-data folder that downloaded setup
// programs go to; only there (and in the private temporary folder) is a
// downloaded installer deleted at exit.
inline constexpr std::string_view kInstallerDownloadFolderName = "Temporary Setups";

class TQelGlobalOptions : public TComponent,
                          public virtual IQELSerializable,
                          public virtual IValidate,
                          public virtual ICommandLineOptionsTarget {
  QEL_PERSISTENT_CLASS(TQelGlobalOptions, TComponent)

 public:
  static void DeclareProperties(TPropertyTable<TQelGlobalOptions>& table);

  explicit TQelGlobalOptions(const TGlobalOptionsConfig& pConfig = TGlobalOptionsConfig::Default());
  ~TQelGlobalOptions() override;
  TQelGlobalOptions(const TQelGlobalOptions&) = delete;
  TQelGlobalOptions& operator=(const TQelGlobalOptions&) = delete;

  // Defaults, reading and the command line's initialize moment; overrides call
  // the inherited one.
  void AfterConstruction() override;
  // Deletes a downloaded installer, saves as configured, frees the option objects.
  void BeforeDestruction() override;

  // The first options object constructed; nil before one exists and after it
  // was destroyed. Objects constructed while it exists are private stores.
  [[nodiscard]] static TQelGlobalOptions* Instance() noexcept;
  // "Software\QEL Software\" + the application title; under
  // HKEY_LOCAL_MACHINE it holds the machine-wide defaults.
  [[nodiscard]] static std::string DefaultRegPath();

  // --- Overridable steps ---
  virtual void SetNOGUI(bool value);
  // Writes the whole object into its store and saves the file.
  virtual void WriteOptions();
  // Every option to its factory default; overrides call the inherited one first.
  virtual void SetDefaultValues();
  // Frees what SetDefaultValues creates; overrides call the inherited one.
  virtual void FreeOptionObjects();
  virtual std::shared_ptr<IOptionsReaderWriter> CreateReaderWriter();
  // Called with the program version stored in the file when it differs from
  // the running one, and with the invalid version when there is no file yet.
  virtual void AppVersionChanged(const TVersion& oldVersion);
  virtual bool DoReadProperties(IOptionsReaderWriter& reader, std::string_view prefix, bool readRegisteredObjects);
  // Fires OnChange, or within a batch remembers the highest level asked for.
  virtual void Changed(TUpdateLevel pUpdateLevel);
  // False when the store holds no options element.
  virtual bool ReadOptions(bool pReadRegisteredObjects);
  virtual bool ImportFromXML(const std::string& pFullPath);
  void WriteProperties(IOptionsReaderWriter& pWriter, std::string_view pPrefix) override;
  virtual void EnableSystemStyleHooks(bool pEnabled);
  virtual void EnableTaskDialogStyles(bool pEnabled);
  virtual void ResetToFactorySettings();
  virtual void Reload();

  // --- Reading and writing ---
  bool WriteOptionsIfIntended();
  // "SaveSettings" on the command line saves; "NOGUI", "INSTALL",
  // "UNINSTALL", "ForgetSettings", a run without user interface or a program
  // that has not shown its main window do not.
  [[nodiscard]] static bool CheckIfOptionsShouldBySaved();
  // The program answers whether its main window exists and was shown; with
  // no query installed the window counts as shown. An empty function
  // removes the query.
  using TMainFormShownQuery = std::function<bool()>;
  static void SetMainFormShownQuery(TMainFormShownQuery pQuery);
  // Without a path, just WriteOptions.
  void ExportToXML(const std::string& pFullPath = {});
  bool ReadProperties(IOptionsReaderWriter& pReader, std::string_view pPrefix) override;
  bool ReadObjectProperty(TPersistent& pObject, std::string_view pPropertyName);
  // A nil writer or reader means this object's own store.
  void WriteObject(const std::shared_ptr<IInterface>& pObject, std::string_view pPrefix,
                   std::string_view pObjectName = {}, IOptionsReaderWriter* pWriter = nullptr);
  bool ReadObject(const std::shared_ptr<IInterface>& pObject, std::string_view pPrefix,
                  std::string_view pObjectName = {}, IOptionsReaderWriter* pReader = nullptr);

  // Typed values in the current section of the store.
  [[nodiscard]] bool ReadBool(std::string_view pIdentifier, bool pDefaultValue);
  [[nodiscard]] std::int32_t ReadInteger(std::string_view pIdentifier, std::int32_t pDefaultValue);
  [[nodiscard]] std::string ReadString(std::string_view pIdentifier, std::string_view pDefaultValue);
  void WriteBool(std::string_view pIdentifier, bool pValue);
  void WriteInteger(std::string_view pIdentifier, std::int32_t pValue);
  void WriteString(std::string_view pIdentifier, std::string_view pValue);
  // A sub-element pIdentifier with "X" and "Y" ("Left", "Top", "Right",
  // "Bottom"); with an empty identifier the current section itself. A missing
  // element gives the whole default, a missing coordinate that of the default.
  [[nodiscard]] TPoint ReadPoint(std::string_view pIdentifier, const TPoint& pDefaultValue);
  void WritePoint(std::string_view pIdentifier, const TPoint& pValue);
  [[nodiscard]] TRect ReadRect(std::string_view pIdentifier, const TRect& pDefaultValue);
  void WriteRect(std::string_view pIdentifier, const TRect& pValue);

  // Other objects and files, in the options file's layout.
  static void WriteObjectToXML(const std::shared_ptr<IInterface>& pObject, const std::string& pFullPath);
  static bool ReadObjectFromXML(const std::shared_ptr<IInterface>& pObject, const std::string& pFullPath);
  static bool ReadObjectPropertyFromXML(TPersistent& pObject, std::string_view pPropertyName,
                                        const std::string& pFullPath);
  [[nodiscard]] static std::string WriteObjectToXMLString(const std::shared_ptr<IInterface>& pObject);
  [[nodiscard]] static std::string WriteObjectPropertyToXMLString(const TPersistent& pObject,
                                                                  std::string_view pPropertyName);
  static bool ReadObjectFromXMLString(const std::shared_ptr<IInterface>& pObject, std::string_view pXMLString);
  static bool ReadObjectPropertyFromXMLString(TPersistent& pObject, std::string_view pPropertyName,
                                              std::string_view pXMLString);
  [[nodiscard]] static const TClassInfo* FindPersitentClass(std::string_view pCallName);

  // --- Single properties by name (command-line overrides) ---
  // The value of a persisted property; empty when there is none. With
  // pPreferStrings enumerations and sets come as their names.
  [[nodiscard]] TOptionValue GetProperty(std::string_view pPropertyName, bool pPreferStrings = false) const;
  [[nodiscard]] std::vector<std::string> GetCommandLineSettableProperties() const override;
  // pPath is a property name, or an object property and its property joined by "\".
  void SetPropertyValue(std::string_view pPath, std::string_view pValueText) override;
  bool TrySetPropertyValue(std::string_view pPath, std::string_view pValueText, bool pShowErrorDialogs) override;

  // --- Change notification ---
  [[nodiscard]] TOptionsChangeEvent& OnChange() noexcept { return fOnChange; }
  void BeginUpdate() noexcept;
  // The outermost EndUpdate fires one OnChange with the highest level asked for.
  void EndUpdate();

  // --- Registered objects and properties ---
  void RegisterObject(const std::shared_ptr<IInterface>& pObject, std::string_view pIdentifier);
  void UnregisterObject(std::string_view pIdentifier, bool pDeleteFromXML,
                        const std::shared_ptr<IInterface>& pObject = nullptr);
  [[nodiscard]] std::shared_ptr<IInterface> GetRegisteredObject(std::string_view pIdentifier) const;
  // Raises EInvalidArgumentValue when the object has no such property.
  void RegisterProperty(const std::shared_ptr<TPersistent>& pObject, std::string_view pPropertyName,
                        std::string_view pIdentifier = {});
  void UnregisterProperty(std::string_view pIdentifier, bool pDeleteFromXML);
  void UnregisterProperty(const std::shared_ptr<IInterface>& pObject, std::string_view pIdentifier,
                          bool pDeleteFromXML);
  void DiscardRegisteredObjects() noexcept;

  // --- Validation ---
  [[nodiscard]] bool IsValid() override;
  [[nodiscard]] std::string ErrorMessage() override;

  // Copies the options of another options object (raising when none match).
  void Assign(const TInterfacedPersistentRefCount& pValue) override;

  // The update check found a version newer than the running program.
  [[nodiscard]] bool SoftwareIsOutDated() const;

  // --- Properties ---
  // The user-interface language of the translation service.
  [[nodiscard]] std::string GetLanguage() const;
  void SetLanguage(const std::string& value);
  [[nodiscard]] const std::string& GetLastDownloadedInstallerFullPath() const noexcept {
    return fLastDownloadedInstallerFullPath;
  }
  void SetLastDownloadedInstallerFullPath(const std::string& value) { fLastDownloadedInstallerFullPath = value; }
  // Only a file inside this folder is deleted at exit; when empty, inside
  // "Temporary Setups" of the application-data folder or the private
  // temporary folder.
  [[nodiscard]] const std::string& GetInstallerDownloadFolder() const noexcept { return fInstallerDownloadFolder; }
  void SetInstallerDownloadFolder(std::string value) { fInstallerDownloadFolder = std::move(value); }
  [[nodiscard]] const std::string& GetAutoInstallerFullPath() const noexcept { return fAutoInstallerFullPath; }
  void SetAutoInstallerFullPath(std::string value) { fAutoInstallerFullPath = std::move(value); }
  [[nodiscard]] const std::string& GetAutoInstallerParameters() const noexcept { return fAutoInstallerParameters; }
  void SetAutoInstallerParameters(std::string value) { fAutoInstallerParameters = std::move(value); }

  [[nodiscard]] const std::string& GetXMLFileName() const noexcept { return fXMLFileName; }
  // A bare file name is the file beside the program when it exists there,
  // else in the program's application-data folder.
  void SetXMLFileName(std::string_view value);
  [[nodiscard]] bool GetSaveAsXML() const noexcept { return !fXMLFileName.empty(); }
  [[nodiscard]] bool GetXMLIndent() const noexcept { return fXMLIndent; }
  void SetXMLIndent(bool value);
  [[nodiscard]] HKEY GetRegRootKey() const noexcept { return fRegRootKey; }
  void SetRegRootKey(HKEY value);
  [[nodiscard]] const std::string& GetRegPath() const noexcept { return fRegPath; }
  void SetRegPath(std::string_view value);
  [[nodiscard]] const std::string& GetRemoteHost() const noexcept { return fRemoteHost; }
  void SetRemoteHost(std::string_view value);
  [[nodiscard]] bool GetExclusiveUsage() const noexcept { return fExclusiveUsage; }
  void SetExclusiveUsage(bool value);
  [[nodiscard]] bool GetRaiseFileWriteError() const noexcept { return fRaiseFileWriteError; }
  void SetRaiseFileWriteError(bool value);
  [[nodiscard]] const TConvertExceptionEvent& GetOnConvertException() const noexcept { return fOnConvertException; }
  void SetOnConvertException(TConvertExceptionEvent value);
  [[nodiscard]] int GetNumberOfBackupFiles() const noexcept { return fNumberOfBackupFiles; }
  void SetNumberOfBackupFiles(int value);
  [[nodiscard]] bool GetClearCollectionsOnReading() const noexcept { return fClearCollectionsOnReading; }
  void SetClearCollectionsOnReading(bool value);
  [[nodiscard]] bool GetRemoteConnected();
  [[nodiscard]] bool GetSettingsReseted() const noexcept { return fSettingsReseted; }
  [[nodiscard]] bool GetInitialized() const noexcept { return fInitialized; }
  [[nodiscard]] bool GetXMLIsDirty() const noexcept { return fXMLIsDirty; }
  [[nodiscard]] const TVersion& GetLastReadVersion() const noexcept { return fLastReadVersion; }
  [[nodiscard]] const TVersion& GetLastReadAppVersion() const noexcept { return fLastReadAppVersion; }
  [[nodiscard]] const TVersion& GetCurrentAppVersion();
  [[nodiscard]] const TVersion& GetCurrentVersion() const noexcept { return fCurrentVersion; }
  [[nodiscard]] TDateTime GetLastReadTime() const noexcept { return fLastReadTime; }
  [[nodiscard]] const std::shared_ptr<TCheckForUpdateOptions>& GetCheckForUpdateOptions() const noexcept {
    return fCheckForUpdateOptions;
  }
  [[nodiscard]] TMessageLevel GetMessageLevel() const noexcept { return fMessageLevel; }
  void SetMessageLevel(TMessageLevel value) noexcept { fMessageLevel = value; }
  [[nodiscard]] const std::shared_ptr<TSerializableStringIntDictionary>& GetDoNotAskAgainList() const noexcept {
    return fDoNotAskAgainList;
  }
  [[nodiscard]] bool GetShowCheckForUpdate() const noexcept { return fShowCheckForUpdate; }
  void SetShowCheckForUpdate(bool value) noexcept { fShowCheckForUpdate = value; }
  [[nodiscard]] bool GetEnableNotifications() const noexcept { return fEnableNotifications; }
  void SetEnableNotifications(bool value) noexcept { fEnableNotifications = value; }
  [[nodiscard]] bool GetNOGUI() const noexcept { return fNOGUI; }
  [[nodiscard]] const TRegisteredObjectList& GetRegisteredObjects() const noexcept { return fRegisteredObjects; }
  [[nodiscard]] const TRegisteredPropertyList& GetRegisteredProperties() const noexcept {
    return fRegisteredProperties;
  }

 protected:
  // The store for reading: the open one, else the XML file when it exists,
  // else the machine-wide registry defaults (not kept).
  std::shared_ptr<IOptionsReaderWriter> GetReaderForReading();
  // The open store, created when missing.
  IOptionsReaderWriter& GetWriter();
  // Drops the open store; the next access opens the file afresh.
  void DropReaderWriter() noexcept { fOptionsReaderWriter.reset(); }
  [[nodiscard]] std::shared_ptr<IOptionsReaderWriter> CreateRegistryDefaultsReader() const;
  void SaveWithBackups();
  void MarkDirty() noexcept { fXMLIsDirty = true; }
  // The settings format a subclass writes; set by its SetDefaultValues.
  void SetCurrentVersion(const TVersion& value) noexcept { fCurrentVersion = value; }

 private:
  void DeleteDownloadedInstaller();
  void StartAutoInstaller() const;
  void WriteRegisteredObjects(IOptionsReaderWriter& writer);
  bool ReadRegisteredObjects(IOptionsReaderWriter& reader);
  bool DeleteRegisteredElements();

  std::shared_ptr<IOptionsReaderWriter> fOptionsReaderWriter;
  bool fClearCollectionsOnReading = false;
  bool fReadOptionsAfterCreate = false;
  TSaveBeforeDestroy fSaveOptionsBeforeDestroy = TSaveBeforeDestroy::sbdIntelligent;
  bool fXMLIsDirty = false;
  bool fInitialized = false;
  std::atomic<std::int32_t> fUpdateCount{0};
  std::atomic<std::int32_t> fHighestUpdateLevel{0};
  HKEY fRegRootKey = HKEY_CURRENT_USER;
  std::string fRegPath;
  std::string fRemoteHost;
  std::string fXMLFileName;
  bool fXMLIndent = true;
  int fNumberOfBackupFiles = 0;
  TRegisteredObjectList fRegisteredObjects;
  TRegisteredPropertyList fRegisteredProperties;
  bool fSettingsReseted = false;
  bool fExclusiveUsage = false;
  bool fRaiseFileWriteError = false;
  TVersion fLastReadVersion = TVersion::Invalid();
  TVersion fLastReadAppVersion = TVersion::Invalid();
  TVersion fCurrentAppVersion = TVersion::Invalid();
  TDateTime fLastReadTime = 0;
  TConvertExceptionEvent fOnConvertException;
  TOptionsChangeEvent fOnChange;
  std::shared_ptr<TCheckForUpdateOptions> fCheckForUpdateOptions;
  TMessageLevel fMessageLevel = TMessageLevel::mlSilent;
  std::shared_ptr<TSerializableStringIntDictionary> fDoNotAskAgainList;
  std::string fLastValidationMessage;
  bool fRequiresValidation = true;
  std::string fAutoInstallerFullPath;
  std::string fAutoInstallerParameters;
  std::string fLastDownloadedInstallerFullPath;
  std::string fInstallerDownloadFolder;
  bool fShowCheckForUpdate = true;
  bool fEnableNotifications = true;
  bool fNOGUI = false;
  TVersion fCurrentVersion{2, 0, 0, 0};
};

}  // namespace qel
