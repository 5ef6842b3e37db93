#include "product/PortableInstance.h"

#include <filesystem>
#include <memory>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/files/File.h"
#include "core/paths/Path.h"
#include "core/system/SysUtils.h"
#include "model/ProgressControl.h"
#include "options/common/ProgramOptions.h"

namespace qel {
namespace {

// Closes the progress display however the copy ends.
class TPortableCopyProgress {
 public:
  explicit TPortableCopyProgress(std::int32_t steps)
      : fControl(CreateProgressControl(
            0, TProgressDialogStrings::Create(Translate("Creating portable installation"), Translate("Copying files"),
                                              {}, Translate("Files"), {}))) {
    fControl->SetMax(steps);
    fControl->Show();
  }
  ~TPortableCopyProgress() { fControl->Close(); }
  TPortableCopyProgress(const TPortableCopyProgress&) = delete;
  TPortableCopyProgress& operator=(const TPortableCopyProgress&) = delete;

  void Step() { fControl->StepIt(1); }

 private:
  std::shared_ptr<IQelProgressControl> fControl;
};

std::string PortableTarget(std::string_view destination, std::string_view source) {
  return (std::filesystem::path(destination) / std::filesystem::path(source).filename()).string();
}

}  // namespace

std::vector<std::string> DefaultPortableProgramFiles() { return {TSystem::GetExecutingFile()}; }

std::vector<std::string> DefaultPortableSettingsFiles(std::string_view optionsFilePath) {
  const std::string name = std::filesystem::path(optionsFilePath).filename().string();
  return {name.empty() ? std::string(kProgramOptionsFileName) : name};
}

std::string PortableSettingsFolder(std::string_view optionsFilePath) {
  const std::string folder = std::filesystem::path(optionsFilePath).parent_path().string();
  return folder.empty() ? TPath::GetAppDataPath() : folder;
}

bool CreatePortableInstance(std::string_view destination, const TPortableCopySources& sources) {
  // One step for the settings files, one per copied file, one at the end.
  TPortableCopyProgress progress(
      static_cast<std::int32_t>(sources.ProgramFiles.size() + sources.SettingsFiles.size() + 2));
  std::vector<std::string> copies = sources.ProgramFiles;
  for (const auto& name : sources.SettingsFiles) {
    const std::string target = PortableTarget(destination, name);
    if (TFile::Exists(target)) continue;
    const std::string source = (std::filesystem::path(sources.SettingsFolder) / name).string();
    if (TFile::Exists(source)) {
      copies.push_back(source);
      continue;
    }
    try {
      TFile::Touch(target, false);
    } catch (const EOSError&) {
      // Without an empty settings file the copy only starts as an installed one.
    }
  }
  progress.Step();
  bool copied = true;
  for (const auto& source : copies) {
    try {
      TFile::Copy(source, PortableTarget(destination, source));
    } catch (const EOSError&) {
      copied = false;
      break;
    }
    progress.Step();
  }
  progress.Step();
  return copied;
}

}  // namespace qel
