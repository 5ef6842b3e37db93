/*
 * Creates a QAction owned by pOwner; caption and hint are translated, the object name is not. An
 * empty hint leaves the tool tip unset, so Qt derives one from the text.
 */
#include "app/window/CommandAction.h"

#include <QtGui/QAction>

#include "core/Translate.h"

namespace qel {

QAction* MakeTranslatedCommandAction(QObject& pOwner, const char* pName, const char* pCaption, const char* pHint,
                                     bool pCheckable) {
  auto* const action = new QAction(&pOwner);
  action->setObjectName(QString::fromLatin1(pName));
  action->setText(QString::fromStdString(Translate(pCaption)));
  if (pHint[0] != '\0') action->setToolTip(QString::fromStdString(Translate(pHint)));
  action->setCheckable(pCheckable);
  return action;
}

}  // namespace qel
