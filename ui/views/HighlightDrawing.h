#pragma once
// The boxes that mark, behind the text of a result cell, the parts that made
// the item match the search: rounded, semi-transparent yellow rectangles
// placed by the widths of the cell text in the painter's current font.

#include <memory>
#include <string_view>

#include <QtCore/QRect>
#include <QtGui/QPainter>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "model/results/HighlightPositions.h"
#include "model/results/HighlightingProvider.h"

namespace qel {

// More boxes would only clutter a cell.
inline constexpr int kMaxHighlightBoxes = 5;

// The boxes of the first kMaxHighlightBoxes ranges of pText (ranges count
// characters) when the text is drawn in pDrawRect, its height centred. The
// painter's state is left as it was, also when drawing fails.
void DrawHighlightBoxes(QPainter& pCanvas, const QRect& pDrawRect, std::string_view pText,
                        const THighlightPositions& pPositions);

// The ranges that pProvider gives for the item's column, drawn behind the
// item's text of that column; nothing when there are none.
void DrawHighlighted(IHighlightProvider& pProvider, const std::shared_ptr<IMetaDataFormatter>& pObject,
                     const TShellColumnId& pMetaData, QPainter& pCanvas, const QRect& pDrawRect);

}  // namespace qel
