#pragma once
// The program's own content readers; each opens the document at once and
// raises when the file is not of its format.

#include <memory>
#include <string>

#include "enumerators/ContentReader.h"

namespace qel {

// Word, Excel and PowerPoint documents and their macro and template forms.
[[nodiscard]] std::unique_ptr<IContentReader> CreateOfficeXmlContentReader(const std::string& pFilePath);
// Text documents, spreadsheets and presentations of OpenDocument.
[[nodiscard]] std::unique_ptr<IContentReader> CreateOpenDocumentContentReader(const std::string& pFilePath);
// PDF through poppler.
[[nodiscard]] std::unique_ptr<IContentReader> CreatePdfContentReader(const std::string& pFilePath);

}  // namespace qel
