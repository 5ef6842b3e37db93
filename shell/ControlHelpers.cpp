#include "shell/ControlHelpers.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QPaintDevice>

#include "options/global/ControlScaling.h"

namespace qel {
namespace {

// A paint device as the options' scaling sees a control.
class TPaintDevicePixelsPerInch final : public IControlPixelsPerInch {
 public:
  explicit TPaintDevicePixelsPerInch(const QPaintDevice& device) : fDevice(device) {}
  [[nodiscard]] int GetCurrentPPI() const override { return GetControlPPI(fDevice); }

 private:
  const QPaintDevice& fDevice;
};

constexpr const char* kControlTextProperties[] = {"text", "plainText", "currentText", "title", "windowTitle"};

}  // namespace

int GetControlPPI(const QPaintDevice& control) { return control.logicalDpiX(); }

std::int64_t ScaleToControlPPI(const QPaintDevice& control, std::int64_t value) {
  return ScaleToControlPPI(TPaintDevicePixelsPerInch(control), value);
}

std::int64_t ScaleFromControlPPI(const QPaintDevice& control, std::int64_t value) {
  return ScaleFromControlPPI(TPaintDevicePixelsPerInch(control), value);
}

std::string GetControlText(const QObject& control) {
  for (const char* name : kControlTextProperties) {
    const QVariant value = control.property(name);
    if (value.isValid()) return value.toString().toStdString();
  }
  return {};
}

}  // namespace qel
