#pragma once
// How wide a text is: the controls that shorten or lay out texts measure
// through this, so their rules are tested with a fixed-width fake and no
// window.

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtCore/QString>

namespace qel {

class ITextMeasurer {
 public:
  virtual ~ITextMeasurer() = default;
  [[nodiscard]] virtual int TextWidth(const QString& text) const = 0;
  [[nodiscard]] virtual int TextHeight() const = 0;
};

// The widths of a font.
class TFontTextMeasurer final : public ITextMeasurer {
 public:
  explicit TFontTextMeasurer(const QFont& font) : fMetrics(font) {}
  [[nodiscard]] int TextWidth(const QString& text) const override { return fMetrics.horizontalAdvance(text); }
  [[nodiscard]] int TextHeight() const override { return fMetrics.height(); }

 private:
  QFontMetrics fMetrics;
};

// Every character the same width (tests).
class TFixedWidthTextMeasurer final : public ITextMeasurer {
 public:
  explicit TFixedWidthTextMeasurer(int characterWidth, int height = 16) : fCharacterWidth(characterWidth), fHeight(height) {}
  [[nodiscard]] int TextWidth(const QString& text) const override {
    return static_cast<int>(text.size()) * fCharacterWidth;
  }
  [[nodiscard]] int TextHeight() const override { return fHeight; }

 private:
  int fCharacterWidth;
  int fHeight;
};

}  // namespace qel
