#pragma once
// One command of the window: an action named after its row of the ribbon's
// command table, with its caption and hint translated. Main thread only.

class QAction;
class QObject;

namespace qel {

// pHint may be empty (no tool tip).
QAction* MakeTranslatedCommandAction(QObject& pOwner, const char* pName, const char* pCaption, const char* pHint,
                                     bool pCheckable);

}  // namespace qel
