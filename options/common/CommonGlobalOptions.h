#pragma once
// The options that every program of this code base shares: starting as
// administrator, worker pool size and priority, the printer, recently used
// file paths, chart colours, the size format, the satisfaction prompt date
// and the anonymous usage statistics. The printer and the statistics are not
// kept here: the properties read and write the printing platform and the
// statistics service directly.

#include <cstdint>
#include <memory>
#include <string>

#include "core/text/DateTimeConvert.h"
#include "core/threading/ThreadingTypes.h"
#include "core/xml/RecentlyUsedStrings.h"
#include "options/common/Colors.h"
#include "options/common/PrinterPlatform.h"
#include "options/common/SizeFormat.h"
#include "options/common/Telemetry.h"
#include "options/global/GlobalOptions.h"

namespace qel {

class TQELCommonGlobalOptions : public TQelGlobalOptions {
  QEL_PERSISTENT_CLASS(TQELCommonGlobalOptions, TQelGlobalOptions)

 public:
  static void DeclareProperties(TPropertyTable<TQELCommonGlobalOptions>& table);

  // The default configuration, read at creation.
  [[nodiscard]] static TGlobalOptionsConfig DefaultConfig();

  explicit TQELCommonGlobalOptions(const TGlobalOptionsConfig& pConfig = DefaultConfig());

  // The options instance when it is one of this class; nil otherwise.
  [[nodiscard]] static TQELCommonGlobalOptions* Instance() noexcept;

  void SetDefaultValues() override;
  void FreeOptionObjects() override;
  // Switching it on also switches the process to no-user-interface mode.
  void SetNOGUI(bool value) override;

  // For subclasses that store PrinterName: only a printer other than the
  // system's default is stored, otherwise (also when the printers cannot be
  // asked) the element is removed.
  template <class T>
  static TPropertyInfo& DeclarePrinterName(TPropertyTable<T>& table) {
    return table.Add("PrinterName", &T::GetPrinterName, &T::SetPrinterName).Stored([](const void* instance) {
      return dynamic_cast<const TQELCommonGlobalOptions&>(*static_cast<const TPersistent*>(instance))
          .IsPrinterNameStored();
    });
  }
  [[nodiscard]] bool IsPrinterNameStored() const;

  // --- Administrator and threads ---
  virtual void SetAlwaysStartAsAdministrator(bool value);
  [[nodiscard]] virtual bool GetAlwaysStartAsAdministrator() const;
  // Sets the process-wide no-user-interface flag to the value.
  virtual void SetNoUserInterfaceMode(bool value);
  virtual void SetMaximumThreads(std::int32_t value);
  // A value outside tpIdle..tpTimeCritical is ignored.
  virtual void SetThreadPriority(TThreadPriority value);
  // Returns at once: the printer changes on a worker thread. Errors are only
  // logged (debug level).
  virtual void SetPrinterOrientation(TPrinterOrientation value);
  // An empty name does nothing; otherwise the printer of that name becomes
  // the current one on a worker thread, when there is one. Errors are only
  // logged (debug level).
  virtual void SetPrinterName(const std::string& value);
  [[nodiscard]] virtual std::int32_t GetMaximumThreads() const;
  [[nodiscard]] virtual TThreadPriority GetThreadPriority() const;
  // Portrait when the printer cannot be asked (logged at debug level).
  [[nodiscard]] virtual TPrinterOrientation GetPrinterOrientation() const;
  // The current printer's name; empty when there is none or it cannot be read.
  [[nodiscard]] virtual std::string GetPrinterName() const;
  [[nodiscard]] virtual bool GetSendAnonymousUserStatistics() const;
  virtual void SetSendAnonymousUserStatistics(bool value);

  [[nodiscard]] bool GetAskForRestartAsAdministrator() const noexcept { return fAskForRestartAsAdministrator; }
  void SetAskForRestartAsAdministrator(bool value) noexcept { fAskForRestartAsAdministrator = value; }
  [[nodiscard]] bool GetDoNotDownloadOfflineFiles() const noexcept { return fDoNotDownloadOfflineFiles; }
  void SetDoNotDownloadOfflineFiles(bool value) noexcept { fDoNotDownloadOfflineFiles = value; }
  // When the customer-satisfaction prompt is next due; 0 when not set.
  [[nodiscard]] TDateTime GetNextCSATDisplay() const noexcept { return fNextCSATDisplay; }
  void SetNextCSATDisplay(TDateTime value) noexcept { fNextCSATDisplay = value; }

  [[nodiscard]] const std::shared_ptr<IRecentlyUsedStrings>& GetRecentlyUsedFilePaths() const noexcept {
    return fRecentlyUsedFilePaths;
  }
  // Made empty on the first call.
  [[nodiscard]] const std::shared_ptr<TCustomColorDictionary>& GetCustomSliceColors() const;
  // The executable's folder with a trailing "/".
  [[nodiscard]] const std::string& GetApplicationPath() const noexcept { return fApplicationPath; }
  [[nodiscard]] const std::shared_ptr<TQelColorList>& GetChartColor() const noexcept { return fChartColors; }
  void SetChartColor(std::shared_ptr<TQelColorList> value) { fChartColors = std::move(value); }
  [[nodiscard]] TColor GetUniChartColor() const noexcept { return fUniChartColor; }
  void SetUniChartColor(TColor value) noexcept { fUniChartColor = value; }
  [[nodiscard]] const TSizeFormat& GetSizeFormat() const noexcept { return fSizeFormat; }
  void SetSizeFormat(const TSizeFormat& value) noexcept { fSizeFormat = value; }
  [[nodiscard]] std::uint64_t GetUsageCount() const noexcept { return fUsageCount; }

  // --- Usage statistics, kept by the statistics service ---
  [[nodiscard]] std::string GetUserGUID() const;
  // A text that is not a GUID clears the identifier.
  void SetUserGUID(const std::string& value);
  [[nodiscard]] TUserIDState GetUserState() const;
  void SetUserState(TUserIDState value);
  [[nodiscard]] std::string GetUserIDExtendedContext() const;
  void SetUserIDExtendedContext(const std::string& value);

 protected:
  void SetUsageCount(std::uint64_t value) noexcept { fUsageCount = value; }

 private:
  // Reading fills the objects that exist; these take a different object's content.
  void TakeDoNotAskAgainList(const std::shared_ptr<TSerializableStringIntDictionary>& value);
  void TakeCheckForUpdateOptions(const std::shared_ptr<TCheckForUpdateOptions>& value);

  bool fAlwaysStartAsAdministrator = false;
  bool fAskForRestartAsAdministrator = true;
  bool fDoNotDownloadOfflineFiles = true;
  TDateTime fNextCSATDisplay = 0;
  std::shared_ptr<IRecentlyUsedStrings> fRecentlyUsedFilePaths;
  std::int32_t fMaximumThreads = 8;
  mutable std::shared_ptr<TCustomColorDictionary> fCustomSliceColors;
  TThreadPriority fThreadPriority = TThreadPriority::tpNormal;
  std::string fApplicationPath;
  std::shared_ptr<TQelColorList> fChartColors = New<TQelColorList>();
  TColor fUniChartColor = 0;
  TSizeFormat fSizeFormat = TSizeFormat::Default();
  std::uint64_t fUsageCount = 0;
};

}  // namespace qel
