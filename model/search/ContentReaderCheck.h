#pragma once
// What the warning about missing content readers asks of the layers above:
// whether a content reader is installed for a file type, and the opening of
// the knowledge-base article that tells how to install one. Until the
// content readers and the user interface install theirs, no reader counts as
// installed and the article is only named in the log.

#include <functional>
#include <string>

#include "core/EnumTexts.h"

namespace qel {

// The answers of modal dialogs.
QEL_ENUM(TModalResult, mrNone, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrYes, mrNo, mrClose, mrHelp, mrTryAgain,
         mrContinue);

// pExtension without dot ("docx").
using TContentReaderQuery = std::function<bool(const std::string& pExtension)>;
// pArticle: the article number below the knowledge base's address of the
// current language.
using TKnowledgeBaseOpener = std::function<void(const std::string& pArticle)>;

// Empty functions bring the defaults back.
void SetContentReaderQuery(TContentReaderQuery pQuery);
void SetKnowledgeBaseOpener(TKnowledgeBaseOpener pOpener);

[[nodiscard]] bool IsContentReaderRegistered(const std::string& pExtension);
void OpenKnowledgeBaseArticle(const std::string& pArticle);

}  // namespace qel
