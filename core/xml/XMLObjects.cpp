// The object-to-XML-text pair of TXMLUtils: an in-memory options store
// driven by the options walker.

#include "core/Core.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/XMLOptionsReaderWriter.h"
#include "core/xml/XMLUtils.h"

namespace qel {

std::string TXMLUtils::GetXMLStringByObject(const std::shared_ptr<IInterface>& object, std::string_view objectName,
                                            bool lineBreak, bool useCDATA) {
  const auto writer = New<TXMLOptionsReaderWriter>();
  // CDATA is used only for text without line breaks; when both are asked for, lineBreak wins.
  if (useCDATA && !lineBreak) writer->SetUseCDATA(true);
  WriteObjectToWriter(object, *writer, objectName);
  // Runs after the object is written and before the text is taken.
  writer->EnsureWriteSettings(false);
  return writer->GetXMLString(lineBreak, "");
}

void TXMLUtils::GetObjectByXMLString(const std::shared_ptr<IInterface>& object, std::string_view xmlString) {
  const auto reader = New<TXMLOptionsReaderWriter>();
  reader->Assign(xmlString);
  // The result is dropped, so the caller isn't told whether the object's element was found.
  ReadObjectFromReader(object, *reader, "");
}

}  // namespace qel
