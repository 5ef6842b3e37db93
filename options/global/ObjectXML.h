#pragma once
// Single objects stored in an options store or an XML file or text in the
// options file's layout: the object is the element named by its name path
// (or the given name), under the given section.

#include <memory>
#include <string>
#include <string_view>

#include "core/xml/OptionsReaderWriter.h"
#include "core/xml/RTTIUtils.h"

namespace qel {

// The root element of every options document.
inline constexpr std::string_view kGlobalOptionsName = "GlobalOptions";

// With an empty objectName the element is the object's name path; when that
// equals prefix the section is the element itself. Entering creates missing
// sections. A nil object writes nothing.
void WriteObjectToStore(const std::shared_ptr<IInterface>& object, IOptionsReaderWriter& store,
                        std::string_view prefix, std::string_view objectName, std::string_view rootName);
// False when the section or the element is missing.
bool ReadObjectFromStore(const std::shared_ptr<IInterface>& object, IOptionsReaderWriter& store,
                         std::string_view prefix, std::string_view objectName);

// Writes the object into the file (created or updated) and saves it.
void WriteObjectToXML(const std::shared_ptr<IInterface>& object, const std::string& fullPath);
// A missing file raises EFileNotFoundException "File not found: %s".
bool ReadObjectFromXML(const std::shared_ptr<IInterface>& object, const std::string& fullPath);
bool ReadObjectPropertyFromXML(TPersistent& object, std::string_view propertyName, const std::string& fullPath);

// The object's element (or the element of one property) as XML text.
[[nodiscard]] std::string WriteObjectToXMLString(const std::shared_ptr<IInterface>& object);
[[nodiscard]] std::string WriteObjectPropertyToXMLString(const TPersistent& object, std::string_view propertyName);
// False when the text does not hold the object (or does not parse). With
// clearCollectionsOnReading collections hold exactly what the text holds.
bool ReadObjectFromXMLString(const std::shared_ptr<IInterface>& object, std::string_view xmlString,
                             bool clearCollectionsOnReading = false);
bool ReadObjectPropertyFromXMLString(TPersistent& object, std::string_view propertyName, std::string_view xmlString);

}  // namespace qel
