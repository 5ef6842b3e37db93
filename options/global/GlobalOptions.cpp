#include "options/global/GlobalOptions.h"

#include <fmt/format.h>

#include <filesystem>
#include <utility>

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/Slot.h"
#include "core/Translate.h"
#include "core/dates/DebugLogSwitch.h"
#include "core/dates/FileTime.h"
#include "core/files/TemporaryFiles.h"
#include "core/localization/Localization.h"
#include "core/logging/CommonMessageManager.h"
#include "core/logging/ErrorDialog.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/system/SysUtils.h"
#include "core/text/Format.h"
#include "core/text/TextCompare.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/RegistryOptionsReader.h"
#include "core/xml/XMLOptionsReaderWriter.h"
#include "options/commandline/CommandLineParser.h"
#include "options/global/InstallerStart.h"
#include "options/global/ObjectXML.h"
#include "options/global/PropertyValueText.h"

namespace qel {

namespace {
std::atomic<TQelGlobalOptions*> gInstance{nullptr};
// Whether the program has shown its main window; see SetMainFormShownQuery.
constinit TSlot<TQelGlobalOptions::TMainFormShownQuery> gMainFormShownQuery;

constexpr std::string_view kCheckForUpdateOptions = "CheckForUpdateOptions";
constexpr std::string_view kVersion = "Version";
// Deleted at exit, so the command line must not be able to point it anywhere.
constexpr std::string_view kLastDownloadedInstallerFullPath = "LastDownloadedInstallerFullPath";

void DebugLog(std::string_view text) {
  if (IsDebugLogOn()) TCommonMessageManager::WriteDebug(text);
}

// Keeps a batch open for the lifetime of the scope, also when reading fails.
class TUpdateScope {
 public:
  explicit TUpdateScope(TQelGlobalOptions& options) : fOptions(options) { fOptions.BeginUpdate(); }
  ~TUpdateScope() noexcept(false) { fOptions.EndUpdate(); }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;

 private:
  TQelGlobalOptions& fOptions;
};

bool IsTextSettableKind(TPropertyKind kind) {
  switch (kind) {
    case TPropertyKind::pkInteger:
    case TPropertyKind::pkInt64:
    case TPropertyKind::pkChar:
    case TPropertyKind::pkBoolean:
    case TPropertyKind::pkEnumeration:
    case TPropertyKind::pkSet:
    case TPropertyKind::pkFloat:
    case TPropertyKind::pkString:
    case TPropertyKind::pkGuid:
      return true;
    default:
      return false;
  }
}

// The version texts of the root element: the XML store keeps "major.minor"
// as written (a number would read 2.10 as 2.1); other stores hold numbers.
std::string ReadRootVersionText(IOptionsReaderWriter& store, std::string_view name) {
  if (auto* xml = dynamic_cast<TXMLOptionsReaderWriter*>(&store)) {
    std::string text;
    return xml->ReadAttributeText(name, text) ? text : std::string();
  }
  double number = 0;
  if (!store.ReadFloat(name, number, true)) return {};
  return TVersion::FromFloat(number).ToString();
}

bool SameProgramVersion(const TVersion& a, const TVersion& b) {
  return a.Major() == b.Major() && a.Minor() == b.Minor() && a.Revision() == b.Revision();
}

// Deletes a path ("a\b" enters a, deletes b) below the current section.
void DeleteElementPath(IOptionsReaderWriter& store, std::string_view path) {
  const auto last = path.rfind('\\');
  const bool nested = last != std::string_view::npos;
  const TSectionScope parents(store, nested ? path.substr(0, last) : std::string_view(), TCreationOption::coNever);
  if (parents.Entered()) store.DeleteOption(nested ? path.substr(last + 1) : path);
}

// True when the file lies directly in the program's application-data folder.
bool LiesInProgramFolder(const std::string& file) {
  try {
    const std::string folder = TPath::ExcludeTrailingPathDelimiter(TPath::GetAppDataPath());
    return !folder.empty() && std::filesystem::path(file).parent_path() == std::filesystem::path(folder);
  } catch (const Exception&) {
    return false;  // no application-data folder at all
  }
}

// True when the file lies inside the folder, with links and ".." resolved.
bool LiesInsideFolder(const std::string& file, const std::string& folder) {
  if (file.empty() || folder.empty()) return false;
  std::error_code error;
  const std::filesystem::path canonicalFolder = std::filesystem::canonical(folder, error);
  if (error) return false;
  const std::filesystem::path filePath(file);
  const std::filesystem::path parent = std::filesystem::canonical(filePath.parent_path(), error);
  if (error || !filePath.has_filename()) return false;
  const std::string inner = (parent / filePath.filename()).string();
  const std::string outer = canonicalFolder.string() + (canonicalFolder.string().ends_with('/') ? "" : "/");
  return inner.size() > outer.size() && inner.starts_with(outer);
}

// Where the update download puts setup programs: "Temporary Setups" in the
// program's application-data folder, or the private temporary folder when that
// folder cannot be made. Not the application-data folder as a whole: it holds
// the settings themselves.
std::vector<std::string> DefaultDownloadFolders() {
  std::vector<std::string> folders;
  try {
    folders.push_back(TPath::Combine(TPath::GetAppDataPath(), std::string(kInstallerDownloadFolderName)));
  } catch (const Exception&) {
  }
  try {
    folders.push_back(TTemporaryFiles::GetUserTempPath());
  } catch (const Exception&) {
  }
  return folders;
}

void InstallOptionsFileQuery() {
  static const bool installed = [] {
    TSystem::SetOptionsFileQuery([] {
      const TQelGlobalOptions* instance = TQelGlobalOptions::Instance();
      return instance ? instance->GetXMLFileName() : std::string();
    });
    return true;
  }();
  (void)installed;
}

enum class TSetPropertyResult { Set, Unknown, Unconvertible };
}  // namespace

// --- Declared properties ---

void TQelGlobalOptions::DeclareProperties(TPropertyTable<TQelGlobalOptions>& table) {
  table.Add("Language", &TQelGlobalOptions::GetLanguage, &TQelGlobalOptions::SetLanguage);
  table.Add(std::string(kLastDownloadedInstallerFullPath), &TQelGlobalOptions::GetLastDownloadedInstallerFullPath,
            &TQelGlobalOptions::SetLastDownloadedInstallerFullPath);
}

// --- Construction and destruction ---

TQelGlobalOptions::TQelGlobalOptions(const TGlobalOptionsConfig& pConfig) {
  SetXMLFileName(pConfig.XMLFileName);
  fRequiresValidation = true;
  fNumberOfBackupFiles = static_cast<int>(pConfig.NumberOfBackupFiles);
  fReadOptionsAfterCreate = pConfig.ReadOptionsAfterCreation;
  fSaveOptionsBeforeDestroy = pConfig.SaveOptionsBeforeDestroy;
  TQelGlobalOptions* none = nullptr;
  if (gInstance.compare_exchange_strong(none, this)) {
    DebugLog("Creating TQelGlobalOptions, setting fInstance to self because it was not assigned before");
    InstallOptionsFileQuery();
  }
}

TQelGlobalOptions::~TQelGlobalOptions() {
  // Objects not made with New never ran BeforeDestruction.
  TQelGlobalOptions* self = this;
  gInstance.compare_exchange_strong(self, nullptr);
}

void TQelGlobalOptions::AfterConstruction() {
  TComponent::AfterConstruction();
  fRegRootKey = HKEY_CURRENT_USER;
  fRegPath = DefaultRegPath();
  SetName(std::string(kGlobalOptionsName));
  fXMLIndent = true;
  fClearCollectionsOnReading = false;
  DropReaderWriter();
  fLastReadVersion = TVersion::Invalid();
  fLastReadAppVersion = TVersion::Invalid();
  fCurrentAppVersion = TVersion::Invalid();
  fCurrentVersion = TVersion(2, 0, 0, 0);
  fOnConvertException = {};
  fExclusiveUsage = false;
  fRaiseFileWriteError = false;

  const auto parser = TQelCommandLineParser::GetInstance();
  parser->RegisterParametersToIgnore({"SaveSettings", "ForgetSettings"}, false);
  parser->RegisterParametersToIgnore({"Language"}, true);

  SetDefaultValues();
  if (fReadOptionsAfterCreate) ReadOptions(false);
  fInitialized = true;
  parser->FireMoment(TTimeMoment::tmInitialize);
}

void TQelGlobalOptions::BeforeDestruction() {
  if (Instance() == this && !fLastDownloadedInstallerFullPath.empty() && fAutoInstallerFullPath.empty())
    DeleteDownloadedInstaller();
  if (fInitialized) {
    try {
      if (fSaveOptionsBeforeDestroy == TSaveBeforeDestroy::sbdIntelligent)
        WriteOptionsIfIntended();
      else if (fXMLIsDirty)
        SaveWithBackups();
    } catch (const std::exception& error) {
      TCommonMessageManager::WriteError(
          Format(Translate("An error occurred while saving file \"%s\"."), {fXMLFileName}) + " " + error.what());
    }
    FreeOptionObjects();
  }
  DebugLog("Entering TQelGlobalOptions destructor");
  fRegisteredObjects.Clear();
  fRegisteredProperties.Clear();
  fOnChange.Clear();
  TQelGlobalOptions* self = this;
  if (gInstance.compare_exchange_strong(self, nullptr))
    DebugLog("Destroying TQelGlobalOptions, setting fInstance to nil");
  // The installer runs after the options were stored.
  if (!fAutoInstallerFullPath.empty()) StartAutoInstaller();
  TComponent::BeforeDestruction();
}

TQelGlobalOptions* TQelGlobalOptions::Instance() noexcept { return gInstance.load(); }

std::string TQelGlobalOptions::DefaultRegPath() { return TSimpleRegistryOptionsReader::DefaultRegPath(); }

void TQelGlobalOptions::DeleteDownloadedInstaller() {
  const std::string path = fLastDownloadedInstallerFullPath;
  const std::vector<std::string> folders =
      fInstallerDownloadFolder.empty() ? DefaultDownloadFolders() : std::vector<std::string>{fInstallerDownloadFolder};
  const bool inside =
      std::any_of(folders.begin(), folders.end(), [&](const std::string& folder) { return LiesInsideFolder(path, folder); });
  if (!inside) {
    TCommonMessageManager::WriteWarning(
        fmt::format("The downloaded installer \"{}\" lies outside the program's download folder and was not deleted.",
                    path));
    return;
  }
  std::error_code error;
  if (std::filesystem::is_directory(std::filesystem::symlink_status(path, error))) return;
  if (std::filesystem::remove(path, error) || !std::filesystem::exists(std::filesystem::symlink_status(path)))
    fLastDownloadedInstallerFullPath.clear();
}

void TQelGlobalOptions::StartAutoInstaller() const {
  try {
    StartInstaller(fAutoInstallerFullPath, fAutoInstallerParameters);
  } catch (const std::exception& error) {
    TCommonMessageManager::WriteError(
        fmt::format("The installer \"{}\" could not be started: {}", fAutoInstallerFullPath, error.what()));
  }
}

// --- Overridable steps ---

void TQelGlobalOptions::SetNOGUI(bool value) {
  fNOGUI = value;
  if (value) SetNoGui(true);
}

void TQelGlobalOptions::SetDefaultValues() {
  if (!fCheckForUpdateOptions) fCheckForUpdateOptions = New<TCheckForUpdateOptions>();
  fCheckForUpdateOptions->Reset();
  fShowCheckForUpdate = true;
  if (!fDoNotAskAgainList) fDoNotAskAgainList = New<TSerializableStringIntDictionary>();
  fLastReadVersion = TVersion::Invalid();
  fLastReadAppVersion = TVersion::Invalid();
  fMessageLevel = TMessageLevel::mlSilent;
  // There is no server edition without a desktop here; only the switch counts.
  SetNOGUI(HasSwitch("NOGUI"));
  fEnableNotifications = true;
}

void TQelGlobalOptions::FreeOptionObjects() {
  fCheckForUpdateOptions.reset();
  fDoNotAskAgainList.reset();
}

std::shared_ptr<IOptionsReaderWriter> TQelGlobalOptions::CreateReaderWriter() {
  if (!FileExists(fXMLFileName)) AppVersionChanged(TVersion::Invalid());
  auto store = New<TXMLOptionsReaderWriter>(fXMLFileName, GetName(), fExclusiveUsage, fRaiseFileWriteError,
                                            fNumberOfBackupFiles, fXMLIndent);
  if (fOnConvertException) store->SetOnConvertException(fOnConvertException);
  store->SetClearCollectionsOnReading(fClearCollectionsOnReading);
  // The options hold stored logins: their file is the user's alone, and so is
  // the program's own folder when the file lies there.
  store->SetPrivateFile(true, LiesInProgramFolder(fXMLFileName));
  return store;
}

void TQelGlobalOptions::AppVersionChanged(const TVersion& /*oldVersion*/) {}

bool TQelGlobalOptions::DoReadProperties(IOptionsReaderWriter& reader, std::string_view prefix,
                                         bool readRegisteredObjects) {
  const TUpdateScope batch(*this);
  bool read = ReadPublishedProperties(*this, reader, prefix);
  if (readRegisteredObjects) read = ReadRegisteredObjects(reader) || read;
  fSettingsReseted = false;
  return read;
}

void TQelGlobalOptions::Changed(TUpdateLevel pUpdateLevel) {
  if (fUpdateCount.load() < 1) {
    fOnChange.Invoke(this, pUpdateLevel);
    return;
  }
  const auto level = static_cast<std::int32_t>(pUpdateLevel);
  std::int32_t stored = fHighestUpdateLevel.load();
  while (stored < level && !fHighestUpdateLevel.compare_exchange_weak(stored, level)) {
  }
}

void TQelGlobalOptions::BeginUpdate() noexcept { fUpdateCount.fetch_add(1); }

void TQelGlobalOptions::EndUpdate() {
  const std::int32_t before = fUpdateCount.fetch_sub(1);
  if (before < 1) {
    // An EndUpdate without BeginUpdate changes nothing.
    fUpdateCount.fetch_add(1);
    return;
  }
  if (before != 1) return;
  const auto level = static_cast<TUpdateLevel>(
      fHighestUpdateLevel.exchange(static_cast<std::int32_t>(TUpdateLevel::ualRepaint)));
  Changed(level);
}

bool TQelGlobalOptions::ReadOptions(bool pReadRegisteredObjects) {
  const std::shared_ptr<IOptionsReaderWriter> store = GetReaderForReading();
  const bool atOptions = SameTextAscii(store->ReadCurrentName(), GetName());
  const TSectionScope section(*store, atOptions ? std::string_view() : std::string_view(GetName()),
                              TCreationOption::coNever);
  if (!section.Entered()) return false;
  const TUpdateScope batch(*this);
  const std::string version = ReadRootVersionText(*store, kVersion);
  fLastReadVersion = version.empty() ? fCurrentVersion : TVersion(version);
  const std::string appVersion = ReadRootVersionText(*store, kAppVersionValueName);
  fLastReadAppVersion = appVersion.empty() ? TVersion::Invalid() : TVersion(appVersion);
  if (fLastReadAppVersion.IsValid() && !SameProgramVersion(fLastReadAppVersion, GetCurrentAppVersion()))
    AppVersionChanged(fLastReadAppVersion);
  if (fCheckForUpdateOptions) ReadObjectFromReader(fCheckForUpdateOptions, *store, kCheckForUpdateOptions);
  const bool read = DoReadProperties(*store, {}, pReadRegisteredObjects);
  fLastReadTime = TQelFileTime::Now().ToLocal();
  return read;
}

void TQelGlobalOptions::WriteOptions() {
  IOptionsReaderWriter& store = GetWriter();
  store.MoveToFirstLevelSection();
  store.WriteFloat(kVersion, fCurrentVersion.Major(), true);
  const TVersion& program = GetCurrentAppVersion();
  const std::string appVersion = fmt::format("{}.{}", std::max(program.Major(), 0), program.Minor());
  if (auto* xml = dynamic_cast<TXMLOptionsReaderWriter*>(&store))
    xml->WriteAttributeText(kAppVersionValueName, appVersion);
  else
    store.WriteFloat(kAppVersionValueName, program.ToFloat(), true);
  if (fCheckForUpdateOptions && !fCheckForUpdateOptions->IsEmpty())
    WriteObjectToWriter(fCheckForUpdateOptions, store, kCheckForUpdateOptions);
  WriteProperties(store, {});
  SaveWithBackups();
  fXMLIsDirty = false;
}

void TQelGlobalOptions::WriteProperties(IOptionsReaderWriter& pWriter, std::string_view pPrefix) {
  WritePublishedProperties(*this, pWriter, pPrefix);
  if (!fSettingsReseted) WriteRegisteredObjects(pWriter);
}

void TQelGlobalOptions::WriteRegisteredObjects(IOptionsReaderWriter& writer) {
  for (const TRegisteredObjectValue& value : fRegisteredObjects) {
    const auto object = value.ObjectRef.lock();
    if (!object) continue;
    try {
      WriteObject(object, value.Section(), {}, &writer);
    } catch (const std::exception& error) {
      // One broken object must not cost the others their settings.
      TCommonMessageManager::WriteError(
          fmt::format("The registered object \"{}\" could not be written: {}", value.Section(), error.what()));
    }
  }
  for (const TRegisteredPropertyValue& value : fRegisteredProperties) {
    if (value.IsDeprecated())
      writer.DeleteOption(value.Identifier);
    else
      value.Write(writer);
  }
}

bool TQelGlobalOptions::ReadRegisteredObjects(IOptionsReaderWriter& reader) {
  bool read = false;
  for (const TRegisteredObjectValue& value : fRegisteredObjects)
    if (const auto object = value.ObjectRef.lock()) read = ReadObject(object, value.Section(), {}, &reader) || read;
  for (const TRegisteredPropertyValue& value : fRegisteredProperties) read = value.Read(reader) || read;
  return read;
}

bool TQelGlobalOptions::ReadProperties(IOptionsReaderWriter& pReader, std::string_view pPrefix) {
  return DoReadProperties(pReader, pPrefix, true);
}

void TQelGlobalOptions::EnableSystemStyleHooks(bool /*pEnabled*/) {}
void TQelGlobalOptions::EnableTaskDialogStyles(bool /*pEnabled*/) {}

bool TQelGlobalOptions::DeleteRegisteredElements() {
  if (fRegisteredObjects.Values().empty() && fRegisteredProperties.Values().empty()) return false;
  IOptionsReaderWriter& store = GetWriter();
  store.MoveToFirstLevelSection();
  for (const TRegisteredObjectValue& value : fRegisteredObjects) DeleteElementPath(store, value.Section());
  for (const TRegisteredPropertyValue& value : fRegisteredProperties) DeleteElementPath(store, value.Identifier);
  return true;
}

void TQelGlobalOptions::ResetToFactorySettings() {
  {
    const TUpdateScope batch(*this);
    fRegisteredObjects.ResetToDefaultValues();
    fRegisteredProperties.ResetToDefaultValues();
    if (DeleteRegisteredElements()) SaveWithBackups();
    FreeOptionObjects();
    SetDefaultValues();
    if (const auto defaults = CreateRegistryDefaultsReader()) DoReadProperties(*defaults, {}, false);
    fSettingsReseted = true;
    Changed(TUpdateLevel::ualConfigChanged);
  }
  if (!fXMLFileName.empty()) DropReaderWriter();
}

void TQelGlobalOptions::Reload() {
  DropReaderWriter();
  FreeOptionObjects();
  SetDefaultValues();
  ReadOptions(false);
}

bool TQelGlobalOptions::ImportFromXML(const std::string& pFullPath) {
  if (!FileExists(pFullPath)) {
    ShowErrorDialog(EFileNotFoundException(Format(Translate("File not found: %s"), {pFullPath})));
    return false;
  }
  const std::string previous = fXMLFileName;
  SetXMLFileName(pFullPath);
  try {
    const bool read = ReadOptions(true);
    SetXMLFileName(previous);
    return read;
  } catch (...) {
    SetXMLFileName(previous);
    throw;
  }
}

void TQelGlobalOptions::ExportToXML(const std::string& pFullPath) {
  if (pFullPath.empty()) {
    WriteOptions();
    return;
  }
  const std::string previous = fXMLFileName;
  SetXMLFileName(pFullPath);
  try {
    WriteOptions();
  } catch (...) {
    SetXMLFileName(previous);
    throw;
  }
  SetXMLFileName(previous);
}

// --- Stores ---

std::shared_ptr<IOptionsReaderWriter> TQelGlobalOptions::CreateRegistryDefaultsReader() const {
  return New<TSimpleRegistryOptionsReader>(GetName(), HKEY_LOCAL_MACHINE, fRegPath, fRemoteHost);
}

std::shared_ptr<IOptionsReaderWriter> TQelGlobalOptions::GetReaderForReading() {
  if (fOptionsReaderWriter) return fOptionsReaderWriter;
  if (!fXMLFileName.empty() && FileExists(fXMLFileName)) {
    fOptionsReaderWriter = CreateReaderWriter();
    return fOptionsReaderWriter;
  }
  return CreateRegistryDefaultsReader();
}

IOptionsReaderWriter& TQelGlobalOptions::GetWriter() {
  if (!fOptionsReaderWriter) fOptionsReaderWriter = CreateReaderWriter();
  return *fOptionsReaderWriter;
}

void TQelGlobalOptions::SaveWithBackups() {
  if (fOptionsReaderWriter) fOptionsReaderWriter->EnsureWriteSettings(true);
}

bool TQelGlobalOptions::WriteOptionsIfIntended() {
  if (!CheckIfOptionsShouldBySaved()) return false;
  WriteOptions();
  return true;
}

bool TQelGlobalOptions::CheckIfOptionsShouldBySaved() {
  if (HasSwitch("SaveSettings")) return true;
  for (std::string_view name : {"NOGUI", "INSTALL", "UNINSTALL", "ForgetSettings"})
    if (HasSwitch(name)) return false;
  const TQelGlobalOptions* instance = Instance();
  if (IsNoGui() || (instance && instance->GetNOGUI())) return false;
  const TMainFormShownQuery mainFormShown = gMainFormShownQuery.Get();
  return !mainFormShown || mainFormShown();
}

void TQelGlobalOptions::SetMainFormShownQuery(TMainFormShownQuery pQuery) {
  gMainFormShownQuery.Install(std::move(pQuery));
}

// --- Single objects ---

void TQelGlobalOptions::WriteObject(const std::shared_ptr<IInterface>& pObject, std::string_view pPrefix,
                                    std::string_view pObjectName, IOptionsReaderWriter* pWriter) {
  if (!pObject) return;
  IOptionsReaderWriter& store = pWriter ? *pWriter : GetWriter();
  WriteObjectToStore(pObject, store, pPrefix, pObjectName, GetName());
  MarkDirty();
}

bool TQelGlobalOptions::ReadObject(const std::shared_ptr<IInterface>& pObject, std::string_view pPrefix,
                                   std::string_view pObjectName, IOptionsReaderWriter* pReader) {
  if (pReader) return ReadObjectFromStore(pObject, *pReader, pPrefix, pObjectName);
  const auto store = GetReaderForReading();
  return ReadObjectFromStore(pObject, *store, pPrefix, pObjectName);
}

bool TQelGlobalOptions::ReadObjectProperty(TPersistent& pObject, std::string_view pPropertyName) {
  const auto store = GetReaderForReading();
  return ReadObjectPropertyFromReader(pObject, *store, pPropertyName);
}

// --- Typed values ---

bool TQelGlobalOptions::ReadBool(std::string_view pIdentifier, bool pDefaultValue) {
  bool value = false;
  return GetReaderForReading()->ReadBool(pIdentifier, value) ? value : pDefaultValue;
}

std::int32_t TQelGlobalOptions::ReadInteger(std::string_view pIdentifier, std::int32_t pDefaultValue) {
  std::int32_t value = 0;
  return GetReaderForReading()->ReadInteger(pIdentifier, value) ? value : pDefaultValue;
}

std::string TQelGlobalOptions::ReadString(std::string_view pIdentifier, std::string_view pDefaultValue) {
  std::string value;
  return GetReaderForReading()->ReadString(pIdentifier, value) ? value : std::string(pDefaultValue);
}

void TQelGlobalOptions::WriteBool(std::string_view pIdentifier, bool pValue) {
  GetWriter().WriteBool(pIdentifier, pValue);
  MarkDirty();
}

void TQelGlobalOptions::WriteInteger(std::string_view pIdentifier, std::int32_t pValue) {
  GetWriter().WriteInteger(pIdentifier, pValue);
  MarkDirty();
}

void TQelGlobalOptions::WriteString(std::string_view pIdentifier, std::string_view pValue) {
  GetWriter().WriteString(pIdentifier, pValue);
  MarkDirty();
}

TPoint TQelGlobalOptions::ReadPoint(std::string_view pIdentifier, const TPoint& pDefaultValue) {
  const auto store = GetReaderForReading();
  const TSectionScope section(*store, pIdentifier, TCreationOption::coNever);
  if (!section.Entered()) return pDefaultValue;
  TPoint point = pDefaultValue;
  std::int32_t value = 0;
  if (store->ReadInteger("X", value)) point.X = value;
  if (store->ReadInteger("Y", value)) point.Y = value;
  return point;
}

void TQelGlobalOptions::WritePoint(std::string_view pIdentifier, const TPoint& pValue) {
  IOptionsReaderWriter& store = GetWriter();
  {
    const TSectionScope section(store, pIdentifier, TCreationOption::coIfNotExists);
    store.WriteInteger("X", pValue.X);
    store.WriteInteger("Y", pValue.Y);
  }
  MarkDirty();
}

TRect TQelGlobalOptions::ReadRect(std::string_view pIdentifier, const TRect& pDefaultValue) {
  const auto store = GetReaderForReading();
  const TSectionScope section(*store, pIdentifier, TCreationOption::coNever);
  if (!section.Entered()) return pDefaultValue;
  TRect rect = pDefaultValue;
  std::int32_t value = 0;
  if (store->ReadInteger("Left", value)) rect.Left = value;
  if (store->ReadInteger("Top", value)) rect.Top = value;
  if (store->ReadInteger("Right", value)) rect.Right = value;
  if (store->ReadInteger("Bottom", value)) rect.Bottom = value;
  return rect;
}

void TQelGlobalOptions::WriteRect(std::string_view pIdentifier, const TRect& pValue) {
  IOptionsReaderWriter& store = GetWriter();
  {
    const TSectionScope section(store, pIdentifier, TCreationOption::coIfNotExists);
    store.WriteInteger("Left", pValue.Left);
    store.WriteInteger("Top", pValue.Top);
    store.WriteInteger("Right", pValue.Right);
    store.WriteInteger("Bottom", pValue.Bottom);
  }
  MarkDirty();
}

// --- Other objects and files ---

void TQelGlobalOptions::WriteObjectToXML(const std::shared_ptr<IInterface>& pObject, const std::string& pFullPath) {
  qel::WriteObjectToXML(pObject, pFullPath);
}

bool TQelGlobalOptions::ReadObjectFromXML(const std::shared_ptr<IInterface>& pObject, const std::string& pFullPath) {
  return qel::ReadObjectFromXML(pObject, pFullPath);
}

bool TQelGlobalOptions::ReadObjectPropertyFromXML(TPersistent& pObject, std::string_view pPropertyName,
                                                  const std::string& pFullPath) {
  return qel::ReadObjectPropertyFromXML(pObject, pPropertyName, pFullPath);
}

std::string TQelGlobalOptions::WriteObjectToXMLString(const std::shared_ptr<IInterface>& pObject) {
  return qel::WriteObjectToXMLString(pObject);
}

std::string TQelGlobalOptions::WriteObjectPropertyToXMLString(const TPersistent& pObject,
                                                              std::string_view pPropertyName) {
  return qel::WriteObjectPropertyToXMLString(pObject, pPropertyName);
}

bool TQelGlobalOptions::ReadObjectFromXMLString(const std::shared_ptr<IInterface>& pObject,
                                                std::string_view pXMLString) {
  return qel::ReadObjectFromXMLString(pObject, pXMLString);
}

bool TQelGlobalOptions::ReadObjectPropertyFromXMLString(TPersistent& pObject, std::string_view pPropertyName,
                                                        std::string_view pXMLString) {
  return qel::ReadObjectPropertyFromXMLString(pObject, pPropertyName, pXMLString);
}

const TClassInfo* TQelGlobalOptions::FindPersitentClass(std::string_view pCallName) {
  return qel::FindPersitentClass(pCallName);
}

// --- Single properties by name ---

TOptionValue TQelGlobalOptions::GetProperty(std::string_view pPropertyName, bool pPreferStrings) const {
  const TPropertyInfo* property = GetClassInfo().FindProperty(pPropertyName);
  if (!property || property->Kind() == TPropertyKind::pkRecord || property->Kind() == TPropertyKind::pkArray)
    return {};
  const TOptionValue value = property->GetValue(static_cast<const TPersistent*>(this));
  const TPropertyKind kind = property->Kind();
  if (pPreferStrings && (kind == TPropertyKind::pkEnumeration || kind == TPropertyKind::pkSet))
    return TRTTI::GetStringFromValue(value, property->Type());
  return value;
}

std::vector<std::string> TQelGlobalOptions::GetCommandLineSettableProperties() const {
  std::vector<std::string> names;
  const void* instance = static_cast<const TPersistent*>(this);
  for (const TPropertyInfo* property : GetClassInfo().Properties()) {
    if (!property->IsWritable() || !IsTextSettableKind(property->Kind())) continue;
    if (property->Markers().Deprecated || !property->IsStored(instance)) continue;
    if (SameTextAscii(property->Name(), kLastDownloadedInstallerFullPath)) continue;
    names.push_back(property->Name());
  }
  return names;
}

namespace {
TSetPropertyResult SetPropertyFromText(TPersistent& options, std::string_view path, std::string_view valueText) {
  TPersistent* target = &options;
  std::string_view name = path;
  std::shared_ptr<TPersistent> owned;
  if (const auto slash = path.find('\\'); slash != std::string_view::npos) {
    const TPropertyInfo* objectProperty = options.GetClassInfo().FindProperty(path.substr(0, slash));
    if (!objectProperty || !IsObjectKind(objectProperty->Kind())) return TSetPropertyResult::Unknown;
    const TOptionValue value = objectProperty->GetValue(static_cast<const TPersistent*>(&options));
    const auto* object = std::get_if<std::shared_ptr<IInterface>>(&value);
    owned = object ? std::dynamic_pointer_cast<TPersistent>(*object) : nullptr;
    if (!owned) return TSetPropertyResult::Unknown;
    target = owned.get();
    name = path.substr(slash + 1);
  }
  if (target == &options && SameTextAscii(name, kLastDownloadedInstallerFullPath)) return TSetPropertyResult::Unknown;
  const TPropertyInfo* property = target->GetClassInfo().FindProperty(name);
  if (!property || !property->IsWritable() || !IsTextSettableKind(property->Kind()))
    return TSetPropertyResult::Unknown;
  TOptionValue value;
  try {
    value = OptionValueFromText(valueText, property->Type(), TFormatSettings::Current());
  } catch (const EConvertError&) {
    return TSetPropertyResult::Unconvertible;
  }
  property->SetValue(target, value);
  return TSetPropertyResult::Set;
}

std::string UnknownPropertyText(std::string_view path) {
  return Format(Translate("The given property \"%s\" does not exist"), {std::string(path)});
}

std::string UnconvertibleText(std::string_view path, std::string_view valueText) {
  return Format(Translate("Unable to convert \"%s\" to a valid value of for \"%s\"."),
                {std::string(valueText), std::string(path)});
}
}  // namespace

void TQelGlobalOptions::SetPropertyValue(std::string_view pPath, std::string_view pValueText) {
  switch (SetPropertyFromText(*this, pPath, pValueText)) {
    case TSetPropertyResult::Set:
      return;
    case TSetPropertyResult::Unknown:
      throw EUnknownValueException(UnknownPropertyText(pPath));
    case TSetPropertyResult::Unconvertible:
      throw EUnknownValueException(UnconvertibleText(pPath, pValueText));
  }
}

bool TQelGlobalOptions::TrySetPropertyValue(std::string_view pPath, std::string_view pValueText,
                                            bool pShowErrorDialogs) {
  const TSetPropertyResult result = SetPropertyFromText(*this, pPath, pValueText);
  if (result == TSetPropertyResult::Set) return true;
  if (pShowErrorDialogs) {
    const std::string text =
        result == TSetPropertyResult::Unknown ? UnknownPropertyText(pPath) : UnconvertibleText(pPath, pValueText);
    ShowErrorDialog(EUnknownValueException(text));
  }
  return false;
}

// --- Registered objects and properties ---

void TQelGlobalOptions::RegisterObject(const std::shared_ptr<IInterface>& pObject, std::string_view pIdentifier) {
  if (!pObject) return;
  fRegisteredObjects.Add(pIdentifier, pObject);
  ReadObject(pObject, pIdentifier.empty() ? kRegisteredObjectsSection : pIdentifier, {}, nullptr);
}

void TQelGlobalOptions::UnregisterObject(std::string_view pIdentifier, bool pDeleteFromXML,
                                         const std::shared_ptr<IInterface>& pObject) {
  fRegisteredObjects.Remove(pIdentifier, pObject.get());
  if (!pDeleteFromXML) return;
  IOptionsReaderWriter& store = GetWriter();
  DeleteElementPath(store, pIdentifier.empty() ? kRegisteredObjectsSection : pIdentifier);
  MarkDirty();
  WriteOptionsIfIntended();
}

std::shared_ptr<IInterface> TQelGlobalOptions::GetRegisteredObject(std::string_view pIdentifier) const {
  for (const TRegisteredObjectValue& value : fRegisteredObjects)
    if (value.Identifier == pIdentifier) return value.ObjectRef.lock();
  return nullptr;
}

void TQelGlobalOptions::RegisterProperty(const std::shared_ptr<TPersistent>& pObject, std::string_view pPropertyName,
                                         std::string_view pIdentifier) {
  if (!pObject) return;
  const std::string identifier =
      pIdentifier.empty() ? GetObjectNamePath(*pObject) + "." + std::string(pPropertyName) : std::string(pIdentifier);
  const TRegisteredPropertyValue value = fRegisteredProperties.Add(identifier, pObject, pPropertyName);
  const auto store = GetReaderForReading();
  value.Read(*store);
}

void TQelGlobalOptions::UnregisterProperty(std::string_view pIdentifier, bool pDeleteFromXML) {
  UnregisterProperty(nullptr, pIdentifier, pDeleteFromXML);
}

void TQelGlobalOptions::UnregisterProperty(const std::shared_ptr<IInterface>& pObject, std::string_view pIdentifier,
                                           bool pDeleteFromXML) {
  fRegisteredProperties.Remove(pIdentifier, pObject.get());
  if (!pDeleteFromXML) return;
  DeleteElementPath(GetWriter(), pIdentifier);
  MarkDirty();
  WriteOptionsIfIntended();
}

void TQelGlobalOptions::DiscardRegisteredObjects() noexcept {
  fRegisteredObjects.Clear();
  fRegisteredProperties.Clear();
}

// --- Validation ---

bool TQelGlobalOptions::IsValid() {
  fRequiresValidation = false;
  const auto fails = [this](const std::shared_ptr<IInterface>& object) {
    const auto validate = Supports<IValidate>(object);
    if (!validate || validate.get() == static_cast<IValidate*>(this) || validate->IsValid()) return false;
    fLastValidationMessage = validate->ErrorMessage();
    return true;
  };
  const auto objectOf = [](const TOptionValue& value) -> std::shared_ptr<IInterface> {
    const auto* object = std::get_if<std::shared_ptr<IInterface>>(&value);
    return object ? *object : nullptr;
  };
  const void* instance = static_cast<const TPersistent*>(this);
  for (const TPropertyInfo* property : GetClassInfo().Properties())
    if (IsObjectKind(property->Kind()) && !property->Markers().Deprecated &&
        fails(objectOf(property->GetValue(instance))))
      return false;
  for (const TRegisteredObjectValue& value : fRegisteredObjects)
    if (fails(value.ObjectRef.lock())) return false;
  for (const TRegisteredPropertyValue& value : fRegisteredProperties) {
    const auto object = value.ObjectRef.lock();
    if (!object) continue;
    const TPropertyInfo* property = object->GetClassInfo().FindProperty(value.PropertyName);
    if (property && IsObjectKind(property->Kind()) &&
        fails(objectOf(property->GetValue(static_cast<const TPersistent*>(object.get())))))
      return false;
  }
  fLastValidationMessage.clear();
  return true;
}

std::string TQelGlobalOptions::ErrorMessage() {
  if (fRequiresValidation) (void)IsValid();
  return fLastValidationMessage;
}

// --- Assignment ---

void TQelGlobalOptions::Assign(const TInterfacedPersistentRefCount& pValue) {
  if (&pValue == this) return;
  const auto* source = dynamic_cast<const TQelGlobalOptions*>(&pValue);
  if (!source) {
    TComponent::Assign(pValue);
    return;
  }
  const TUpdateScope batch(*this);
  AssignPublishedProperties(*this, *source, true);
  if (source->fDoNotAskAgainList) {
    if (!fDoNotAskAgainList) fDoNotAskAgainList = New<TSerializableStringIntDictionary>();
    for (const auto& [key, value] : source->fDoNotAskAgainList->Items()) fDoNotAskAgainList->AddOrSetValue(key, value);
  }
  fRegisteredObjects.Assign(source->fRegisteredObjects);
  fRegisteredProperties.Assign(source->fRegisteredProperties);
}

bool TQelGlobalOptions::SoftwareIsOutDated() const {
  if (!fCheckForUpdateOptions || fCheckForUpdateOptions->LatestOnlineVersion <= 0) return false;
  const TVersion running =
      fCurrentAppVersion.IsValid() ? fCurrentAppVersion : TVersion::GetFileVersion(std::string(), false);
  return TVersion::FromFloat(fCheckForUpdateOptions->LatestOnlineVersion) > running;
}

// --- Properties ---

std::string TQelGlobalOptions::GetLanguage() const { return TLocalization::GetCurrentLanguage(); }

void TQelGlobalOptions::SetLanguage(const std::string& value) {
  // Before the first read a "Language" switch wins over the stored language.
  if (fLastReadTime == 0 && !FindPathAfterSwitch("Language").empty()) return;
  TLocalization::SetCurrentLanguage(value);
}

void TQelGlobalOptions::SetXMLFileName(std::string_view value) {
  if (value == fXMLFileName) return;
  std::string resolved(value);
  if (!resolved.empty() && resolved.find('/') == std::string::npos) {
    const std::string beside = TPath::Combine(TSystem::GetExecutingDir(), resolved);
    resolved = FileExists(beside) ? beside : TPath::Combine(TPath::GetAppDataPath(), resolved);
  }
  fXMLFileName = std::move(resolved);
  DropReaderWriter();
}

void TQelGlobalOptions::SetXMLIndent(bool value) {
  if (value == fXMLIndent) return;
  fXMLIndent = value;
  DropReaderWriter();
}

void TQelGlobalOptions::SetRegRootKey(HKEY value) {
  if (value == fRegRootKey) return;
  fRegRootKey = value;
  DropReaderWriter();
}

void TQelGlobalOptions::SetRegPath(std::string_view value) {
  if (value == fRegPath) return;
  fRegPath = value;
  DropReaderWriter();
}

void TQelGlobalOptions::SetRemoteHost(std::string_view value) {
  if (value == fRemoteHost) return;
  fRemoteHost = value;
  DropReaderWriter();
}

void TQelGlobalOptions::SetExclusiveUsage(bool value) {
  if (value == fExclusiveUsage) return;
  fExclusiveUsage = value;
  DropReaderWriter();
}

void TQelGlobalOptions::SetRaiseFileWriteError(bool value) {
  if (value == fRaiseFileWriteError) return;
  fRaiseFileWriteError = value;
  DropReaderWriter();
}

void TQelGlobalOptions::SetOnConvertException(TConvertExceptionEvent value) {
  fOnConvertException = std::move(value);
  DropReaderWriter();
}

void TQelGlobalOptions::SetNumberOfBackupFiles(int value) {
  fNumberOfBackupFiles = value;
  if (fOptionsReaderWriter) fOptionsReaderWriter->SetNumberOfBackups(value);
}

void TQelGlobalOptions::SetClearCollectionsOnReading(bool value) {
  fClearCollectionsOnReading = value;
  if (fOptionsReaderWriter) fOptionsReaderWriter->SetClearCollectionsOnReading(value);
}

bool TQelGlobalOptions::GetRemoteConnected() { return GetReaderForReading()->GetRemoteConnected(); }

const TVersion& TQelGlobalOptions::GetCurrentAppVersion() {
  if (!fCurrentAppVersion.IsValid()) fCurrentAppVersion = TVersion::GetFileVersion(std::string(), false);
  return fCurrentAppVersion;
}


}  // namespace qel
