#pragma once
// Operations on pictures that build the program's derived icons: a picture
// placed into a larger transparent one, and a lightened (or darkened) copy.

#include <QtGui/QImage>

#include "core/Exceptions.h"

namespace qel {

QEL_EXCEPTION_CLASS(EInvalidGraphicOperation, Exception);

// A new picture of width × height, transparent (zero) except for the source
// at (left, top). Raises EInvalidGraphicOperation when the source does not
// fit there, a negative left or top included.
[[nodiscard]] QImage PlaceInto(const QImage& source, int left, int top, int width, int height);

// A copy with every pixel's red, green and blue raised by Round(factor × 255)
// (lowered for a negative factor), kept within 0 … 255; alpha unchanged.
[[nodiscard]] QImage Lightened(const QImage& source, double factor);

}  // namespace qel
