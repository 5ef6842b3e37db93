/*
 * Turns a list of renaming rules into XML text and back, and saves and loads that text as a file.
 * Both directions go through one wrapper object whose single property is the list, so the options'
 * writer and reader do the field work. Reading checks the root element first, then lets the reader
 * fill a fresh wrapper, and hands out its list if no value failed to convert.
 */
#include "fileops/rename/RuleSetFile.h"

#include <pugixml.hpp>

#include "core/Translate.h"
#include "core/files/File.h"
#include "core/text/Format.h"
#include "core/text/TextCompare.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/XMLOptionsReaderWriter.h"
#include "core/xml/XMLUtils.h"
#include "options/global/ObjectXML.h"

namespace qel {
namespace {

// Names the property, the element written and the element expected on reading; changing it makes
// rule sets saved before unreadable.
constexpr std::string_view kRuleListProperty = "RenamingConfigurations";

// Only a frame for the writer: the list as a property of an object.
class TRuleConfigurationWrapper final : public TPersistent {
  QEL_PERSISTENT_CLASS(TRuleConfigurationWrapper, TPersistent)
 public:
  TRuleConfigurationWrapper() = default;
  explicit TRuleConfigurationWrapper(TRenamingConfigurations pRules) : fRenamingConfigurations(std::move(pRules)) {}
  static void DeclareProperties(TPropertyTable<TRuleConfigurationWrapper>& table) {
    table.Add(std::string(kRuleListProperty), &TRuleConfigurationWrapper::fRenamingConfigurations);
  }
  TRenamingConfigurations fRenamingConfigurations;
};

[[noreturn]] void RefuseRuleSet(const std::string& pReason) {
  throw ERuleSetFileError(Format(Translate("This is no ruleset: %s"), {pReason}));
}

}  // namespace

std::string GetRulesAsXML(const TRenamingConfigurations& pRules) {
  const TRuleConfigurationWrapper wrapper(pRules);
  return WriteObjectPropertyToXMLString(wrapper, kRuleListProperty);
}

TRenamingConfigurations GetConfigurationsFromXML(const std::string_view pXML) {
  const auto parsed = TXMLUtils::GetXMLDocumentByXMLString(pXML);
  const pugi::xml_node element = parsed->document_element();
  if (!element) RefuseRuleSet(Translate("the text is no XML"));
  // The comparison ignores ASCII case, so "renamingconfigurations" is accepted as well.
  if (!SameTextAscii(element.name(), kRuleListProperty))
    RefuseRuleSet(Format(Translate("its element is \"%s\", not \"%s\""), {element.name(), std::string(kRuleListProperty)}));
  // The element read as the wrapper's property; a value that is none of its
  // field refuses the whole file.
  const auto store = New<TXMLOptionsReaderWriter>(std::string(), std::string(kGlobalOptionsName), false, false, 0, false);
  // The reader looks for properties below the options' root element. The store's document is
  // therefore emptied and rebuilt as that root with a copy of the list element inside, before the
  // store moves to its first section.
  pugi::xml_document& document = store->Document();
  document.reset();
  document.append_child(std::string(kGlobalOptionsName).c_str()).append_copy(element);
  store->MoveToFirstLevelSection();
  std::string conversionError;
  // The handler records the first failure and does not throw, so the check has to follow the read.
  // It holds conversionError by reference, which must stay alive until the read is over.
  store->SetOnConvertException([&conversionError](TObject*, const std::string& pName, const Exception& pError) {
    if (conversionError.empty()) conversionError = pName + ": " + pError.what();
  });
  TRuleConfigurationWrapper wrapper;
  (void)ReadObjectPropertyFromReader(wrapper, *store, kRuleListProperty);
  if (!conversionError.empty()) RefuseRuleSet(conversionError);
  return wrapper.fRenamingConfigurations;
}

void SaveRuleSetFile(const std::string& pFileName, const TRenamingConfigurations& pRules) {
  // The XML text is complete before the file is touched, so a failure while building it leaves an
  // existing file as it was.
  TFile::WriteAllText(pFileName, GetRulesAsXML(pRules));
}

TRenamingConfigurations LoadRuleSetFile(const std::string& pFileName) {
  return GetConfigurationsFromXML(TFile::ReadAllText(pFileName));
}

}  // namespace qel
