/*
 * Implements the options shared by the programs: defaults, the table of stored properties, and
 * access to the printer and the usage statistics. Plain settings live in members, while printer
 * and statistics calls go straight to their services. Printer work runs through
 * RunPrinterProcedure, which turns errors into log lines, and changes asked for on the main thread
 * are queued to a worker. SetDefaultValues and FreeOptionObjects work as a pair: freeing first is
 * what makes the next defaults build a new list of recent paths.
 */
#include "options/common/CommonGlobalOptions.h"

#include <algorithm>
#include <functional>

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/logging/CommonMessageManager.h"
#include "core/paths/Path.h"
#include "core/text/StringUtils.h"
#include "core/threading/AsyncProcedure.h"
#include "core/xml/RecentlyUsedPaths.h"

namespace qel {
namespace {

constexpr int kRecentlyUsedFilePathsMax = 10;
// The header gives fMaximumThreads the same starting value; keep the two equal.
constexpr std::int32_t kDefaultMaximumThreads = 8;
constexpr std::int32_t kDefaultSizeDecimals = 1;

// Printer failures must not disturb the caller, nor show a dialog from a
// worker thread: they are only logged. True when one occurred.
bool RunPrinterProcedure(const std::function<void()>& procedure) {
  try {
    procedure();
    return false;
  } catch (const Exception& error) {
    // Execution resumes after the failed call, so results that the procedure had not yet assigned
    // keep the values the caller gave them.
    TCommonMessageManager::WriteDebug(Translate("Printer Error") + ":", error);
    return true;
  }
}

// Printer names are matched as the print system does, without regard to case.
void SelectPrinter(const std::string& name) {
  const auto platform = GetPrinterPlatform();
  // The position found below is an index into this list, and it is handed to the platform as the
  // printer index.
  const auto printers = platform->Printers();
  const auto found = std::find_if(printers.begin(), printers.end(),
                                  [&](const std::string& printer) { return SameString(printer, name, true); });
  // An unknown name leaves the current printer selected.
  if (found != printers.end()) platform->SetPrinterIndex(static_cast<int>(found - printers.begin()));
}

}  // namespace

// What is not in this table is not stored by this class: the maximum number of threads, for one,
// is back at 8 in a new instance. A subclass can add more, as DeclarePrinterName does for the
// printer.
void TQELCommonGlobalOptions::DeclareProperties(TPropertyTable<TQELCommonGlobalOptions>& table) {
  using T = TQELCommonGlobalOptions;
  // The list is an object that others may hold, so its setter copies entries into it and does not
  // swap the pointer.
  table.Add("DoNotAskAgainList", &T::GetDoNotAskAgainList, &T::TakeDoNotAskAgainList);
  table.Add("MessageLevel", &T::GetMessageLevel, &T::SetMessageLevel);
  table.Add("ThreadPriority", &T::GetThreadPriority, &T::SetThreadPriority);
  table.Add("CheckForUpdateOptions", &T::GetCheckForUpdateOptions, &T::TakeCheckForUpdateOptions);
  table.Add("ShowCheckForUpdate", &T::GetShowCheckForUpdate, &T::SetShowCheckForUpdate);
  // This and the next entries read and write the statistics service, so loading the options
  // changes the service's state.
  table.Add("UserGUID", &T::GetUserGUID, &T::SetUserGUID);
  table.Add("UserState", &T::GetUserState, &T::SetUserState);
  table.Add("UserIDExtendedContext", &T::GetUserIDExtendedContext, &T::SetUserIDExtendedContext);
  table.Add("SendAnonymousUserStatistics", &T::GetSendAnonymousUserStatistics,
            &T::SetSendAnonymousUserStatistics);
}

TGlobalOptionsConfig TQELCommonGlobalOptions::DefaultConfig() {
  TGlobalOptionsConfig config = TGlobalOptionsConfig::Default();
  config.ReadOptionsAfterCreation = true;
  return config;
}

TQELCommonGlobalOptions::TQELCommonGlobalOptions(const TGlobalOptionsConfig& pConfig) : TQelGlobalOptions(pConfig) {}

// The result is null both without an instance and with one of another class, so callers have to
// check it.
TQELCommonGlobalOptions* TQELCommonGlobalOptions::Instance() noexcept {
  return CachedDynamicCast<TQELCommonGlobalOptions>(TQelGlobalOptions::Instance());
}

// The base class sets its defaults first. Chart colours, custom slice colours and the usage count
// are not touched here and keep their values.
void TQELCommonGlobalOptions::SetDefaultValues() {
  TQelGlobalOptions::SetDefaultValues();
  fAlwaysStartAsAdministrator = false;
  fAskForRestartAsAdministrator = true;
  fDoNotDownloadOfflineFiles = true;
  fNextCSATDisplay = 0;
  // An existing list is kept with its entries; a new one is made only after FreeOptionObjects or
  // at the first call.
  if (!fRecentlyUsedFilePaths) fRecentlyUsedFilePaths = New<TRecentlyUsedPaths>(kRecentlyUsedFilePathsMax);
  fMaximumThreads = kDefaultMaximumThreads;
  fThreadPriority = TThreadPriority::tpNormal;
  const std::string programFolder = TPath::GetExecutingModuleDir();
  // An empty folder gives an empty path, not one made of the separator alone.
  fApplicationPath = programFolder.empty() ? std::string() : EnsureTrailingChar(programFolder, U'/');
  fSizeFormat = TSizeFormat::Default();
  // Must follow the assignment above, which replaces the whole format including its decimals.
  fSizeFormat.Decimals = kDefaultSizeDecimals;
}

void TQELCommonGlobalOptions::FreeOptionObjects() {
  fRecentlyUsedFilePaths.reset();
  TQelGlobalOptions::FreeOptionObjects();
}

void TQELCommonGlobalOptions::SetNOGUI(bool value) {
  TQelGlobalOptions::SetNOGUI(value);
  // Only switching on is passed to the process. Switching off leaves the flag alone, since it may
  // have been set by other means, such as the command line.
  if (value) SetNoGui(true);
}

bool TQELCommonGlobalOptions::IsPrinterNameStored() const {
  // Asked while the options are written: a printer error must not stop the
  // other options from being saved.
  bool stored = false;
  RunPrinterProcedure([this, &stored] {
    // Leaving early keeps stored false, so a printer that is not ready counts as nothing to store.
    if (!IsPrinterReady()) return;
    const std::string defaultPrinter = GetDefaultPrinterName();
    const std::string current = GetPrinterName();  // empty when it cannot be read
    // With the default "Alpha" and the current printer "Beta" this is true; with "Alpha" as both
    // it is false. An unknown name on either side also gives false, because no difference can be
    // established.
    stored = !defaultPrinter.empty() && !current.empty() && current != defaultPrinter;
  });
  return stored;
}

void TQELCommonGlobalOptions::SetAlwaysStartAsAdministrator(bool value) { fAlwaysStartAsAdministrator = value; }
bool TQELCommonGlobalOptions::GetAlwaysStartAsAdministrator() const { return fAlwaysStartAsAdministrator; }
void TQELCommonGlobalOptions::SetNoUserInterfaceMode(bool value) { SetNoGui(value); }
void TQELCommonGlobalOptions::SetMaximumThreads(std::int32_t value) { fMaximumThreads = value; }
std::int32_t TQELCommonGlobalOptions::GetMaximumThreads() const { return fMaximumThreads; }
TThreadPriority TQELCommonGlobalOptions::GetThreadPriority() const { return fThreadPriority; }

void TQELCommonGlobalOptions::SetThreadPriority(TThreadPriority value) {
  // Compared as a number because a cast or a stored value can hold an ordinal that has no
  // enumerator, such as 7 or -1. Such a value leaves the previous priority in place.
  const auto ordinal = static_cast<int>(value);
  if (ordinal < static_cast<int>(TThreadPriority::tpIdle) || ordinal > static_cast<int>(TThreadPriority::tpTimeCritical))
    return;
  fThreadPriority = value;
}

void TQELCommonGlobalOptions::SetPrinterOrientation(TPrinterOrientation value) {
  // The printing platform may block; the main thread hands the change to the
  // pool. The worker applies it without this object, which may be gone by then.
  const auto apply = [value] {
    RunPrinterProcedure([value] { GetPrinterPlatform()->SetOrientation(value); });
  };
  // On the main thread the call returns before the change is made, so a read straight afterwards
  // may still give the old orientation. Other threads wait for the platform themselves.
  if (IsMainThread())
    TAsyncProcedure::CreateAndQueue(apply);
  else
    apply();
}

TPrinterOrientation TQELCommonGlobalOptions::GetPrinterOrientation() const {
  // Portrait remains the answer when the platform throws, because the assignment below is then not
  // reached.
  auto orientation = TPrinterOrientation::poPortrait;
  RunPrinterProcedure([&orientation] { orientation = GetPrinterPlatform()->Orientation(); });
  return orientation;
}

void TQELCommonGlobalOptions::SetPrinterName(const std::string& value) {
  if (value.empty()) return;
  // Queued from whichever thread calls. The job owns a copy of the name, and the inner lambda can
  // refer to that copy because it runs inside the job.
  TAsyncProcedure::CreateAndQueue([value] { RunPrinterProcedure([&value] { SelectPrinter(value); }); });
}

std::string TQELCommonGlobalOptions::GetPrinterName() const {
  std::string name;
  const bool failed = RunPrinterProcedure([&name] {
    const auto platform = GetPrinterPlatform();
    const auto printers = platform->Printers();
    const int index = platform->PrinterIndex();
    // The list and the index come from two separate calls, so the index is checked against this
    // list. A negative or too large one leaves the name empty.
    if (index >= 0 && static_cast<std::size_t>(index) < printers.size()) name = printers[static_cast<std::size_t>(index)];
  });
  return failed ? std::string() : name;
}

bool TQELCommonGlobalOptions::GetSendAnonymousUserStatistics() const { return TTelemetry::GetOptIn(); }
void TQELCommonGlobalOptions::SetSendAnonymousUserStatistics(bool value) { TTelemetry::SetOptIn(value); }

const std::shared_ptr<TCustomColorDictionary>& TQELCommonGlobalOptions::GetCustomSliceColors() const {
  // The member is mutable so that this const getter can create it. Later calls return the same
  // object, so colours added through it are kept.
  if (!fCustomSliceColors) fCustomSliceColors = New<TCustomColorDictionary>();
  return fCustomSliceColors;
}

std::string TQELCommonGlobalOptions::GetUserGUID() const { return TTelemetry::GetUserID(); }
void TQELCommonGlobalOptions::SetUserGUID(const std::string& value) { TTelemetry::SetUserID(value); }
TUserIDState TQELCommonGlobalOptions::GetUserState() const { return TTelemetry::GetUserIDState(); }
void TQELCommonGlobalOptions::SetUserState(TUserIDState value) { TTelemetry::SetUserIDState(value); }
std::string TQELCommonGlobalOptions::GetUserIDExtendedContext() const { return TTelemetry::GetExtendedContext(); }
void TQELCommonGlobalOptions::SetUserIDExtendedContext(const std::string& value) {
  TTelemetry::SetExtendedContext(value);
}

void TQELCommonGlobalOptions::TakeDoNotAskAgainList(const std::shared_ptr<TSerializableStringIntDictionary>& value) {
  const auto& own = GetDoNotAskAgainList();
  // When both pointers are the same object there is nothing to copy, and the loop below would
  // change the dictionary it is walking through.
  if (!value || !own || value == own) return;
  // Merges: an answer under an existing key is replaced, and keys found only in the own list stay.
  // Own {a: 1, b: 2} with {b: 3} becomes {a: 1, b: 3}.
  for (const auto& [key, answer] : value->Items()) own->AddOrSetValue(key, answer);
}

void TQELCommonGlobalOptions::TakeCheckForUpdateOptions(const std::shared_ptr<TCheckForUpdateOptions>& value) {
  const auto& own = GetCheckForUpdateOptions();
  if (!value || !own || value == own) return;
  // Copied field by field so that the own object stays the same one for its holders. A field added
  // to the class needs a line here to be carried over.
  own->LatestOnlineVersion = value->LatestOnlineVersion;
  own->LastAutomaticCheckForUpdate = value->LastAutomaticCheckForUpdate;
  own->CheckForUpdatesAutomatically = value->CheckForUpdatesAutomatically;
}

}  // namespace qel
