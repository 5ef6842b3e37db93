/*
 * Answers printer questions by querying Qt afresh on each call, and keeps only the chosen
 * printer's name, the orientation and a count of running jobs. The public methods take fLock once
 * and then call the unlocked helpers, PrinterQtNames() and IndexLocked(); the mutex is not
 * recursive, so a helper that called a public method would deadlock. A choice is stored by name,
 * not by position, so it survives changes in the printer list.
 */
#include "ui/kit/PrinterPlatformQt.h"

#include <algorithm>

#include <QtPrintSupport/QPrinterInfo>

#include "core/Exceptions.h"

namespace qel {

namespace {

std::vector<std::string> PrinterQtNames() {
  std::vector<std::string> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(name.toStdString());
  return names;
}

}  // namespace

std::vector<std::string> TQtPrinterPlatform::Printers() const {
  const std::lock_guard lock(fLock);
  return PrinterQtNames();
}

// With A, B and C installed and B chosen the result is 1. When B is removed it becomes 0, and
// because fChosenName is kept, B is current again once it returns.
int TQtPrinterPlatform::IndexLocked(const std::vector<std::string>& printers) const {
  if (printers.empty()) return -1;
  const std::string wanted = fChosenName.empty() ? QPrinterInfo::defaultPrinterName().toStdString() : fChosenName;
  const auto found = std::find(printers.begin(), printers.end(), wanted);
  // A chosen printer that was removed, or no default: the first one.
  return found == printers.end() ? 0 : static_cast<int>(found - printers.begin());
}

int TQtPrinterPlatform::PrinterIndex() const {
  const std::lock_guard lock(fLock);
  return IndexLocked(PrinterQtNames());
}

void TQtPrinterPlatform::SetPrinterIndex(int index) {
  const std::lock_guard lock(fLock);
  const std::vector<std::string> printers = PrinterQtNames();
  if (printers.empty()) throw EPrinter("There is no printer installed");
  if (index < 0 || index >= static_cast<int>(printers.size())) throw EPrinter("Printer index out of range");
  fChosenName = printers[static_cast<std::size_t>(index)];
}

std::string TQtPrinterPlatform::CurrentPrinterName() const {
  const std::lock_guard lock(fLock);
  const std::vector<std::string> printers = PrinterQtNames();
  // Index and name come from the same list, so the position fits even if printers change
  // meanwhile.
  const int index = IndexLocked(printers);
  return index < 0 ? std::string() : printers[static_cast<std::size_t>(index)];
}

bool TQtPrinterPlatform::Printing() const {
  const std::lock_guard lock(fLock);
  return fJobs > 0;
}

std::string TQtPrinterPlatform::DefaultPrinterName() const {
  const std::lock_guard lock(fLock);
  return QPrinterInfo::defaultPrinterName().toStdString();
}

TPrinterOrientation TQtPrinterPlatform::Orientation() const {
  const std::lock_guard lock(fLock);
  return fOrientation;
}

void TQtPrinterPlatform::SetOrientation(TPrinterOrientation orientation) {
  const std::lock_guard lock(fLock);
  if (PrinterQtNames().empty()) throw EPrinter("There is no printer installed");
  fOrientation = orientation;
}

void TQtPrinterPlatform::JobStarted() {
  const std::lock_guard lock(fLock);
  ++fJobs;
}

void TQtPrinterPlatform::JobFinished() {
  const std::lock_guard lock(fLock);
  // Keeps the count at zero on a surplus call, so the next JobStarted() still makes Printing()
  // true.
  if (fJobs > 0) --fJobs;
}

std::shared_ptr<TQtPrinterPlatform> InstallQtPrinterPlatform() {
  auto platform = std::make_shared<TQtPrinterPlatform>();
  SetPrinterPlatform(platform);
  return platform;
}

}  // namespace qel
