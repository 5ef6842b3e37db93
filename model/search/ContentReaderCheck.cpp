/*
 * Keeps two replaceable functions in process-wide slots and calls the installed one, or falls back
 * to "not registered" or a log line when there is none.
 */
#include "model/search/ContentReaderCheck.h"

#include <utility>

#include "core/Slot.h"
#include "core/logging/MessageManager.h"

namespace qel {
namespace {

// Initialised at compile time, so static constructors elsewhere can already install into the
// slots.
constinit TSlot<TContentReaderQuery> gContentReaderQuery;
constinit TSlot<TKnowledgeBaseOpener> gKnowledgeBaseOpener;

}  // namespace

void SetContentReaderQuery(TContentReaderQuery pQuery) { gContentReaderQuery.Install(std::move(pQuery)); }

void SetKnowledgeBaseOpener(TKnowledgeBaseOpener pOpener) { gKnowledgeBaseOpener.Install(std::move(pOpener)); }

bool IsContentReaderRegistered(const std::string& pExtension) {
  // Tested and called through one local, so both steps use the same function.
  const TContentReaderQuery query = gContentReaderQuery.Get();
  return query && query(pExtension);
}

void OpenKnowledgeBaseArticle(const std::string& pArticle) {
  const TKnowledgeBaseOpener opener = gKnowledgeBaseOpener.Get();
  if (opener) {
    opener(pArticle);
    return;
  }
  TMessageManager::Write("Knowledge base article " + pArticle + " not opened: no browser available",
                         TMessageLevel::mlInformation);
}

}  // namespace qel
