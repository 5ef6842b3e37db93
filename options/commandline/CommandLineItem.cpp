#include "options/commandline/CommandLineItem.h"

#include "core/Exceptions.h"

namespace qel {

TCommandLineItem::TCommandLineItem(TTimeMoments pTimeMoments, std::string pParameter, TValueExpected pHasValue,
                                   bool pIsParent, TParameterCommand pCommand, TValidateEvent pValidate,
                                   bool pIsLowPriority)
    : fTimeMoments(pTimeMoments),
      fParameter(std::move(pParameter)),
      fHasValue(pHasValue),
      fIsParent(pIsParent),
      fCommand(std::move(pCommand)),
      fValidate(std::move(pValidate)),
      fIsLowPriority(pIsLowPriority) {
  if (fTimeMoments.Empty())
    throw EInvalidArgumentValue("pTimeMoments", "[]",
                                "A registered parameter needs a moment it should be evaluated. To ignore a "
                                "parameter, use RegisterParametersToIgnore");
}

}  // namespace qel
