#include "core/xml/Component.h"

namespace qel {

void TComponent::DeclareProperties(TPropertyTable<TComponent>& table) {
  table.Add("Name", &TComponent::GetName, &TComponent::SetName).Stored([](const void*) { return false; });
  table.Add("Tag", &TComponent::GetTag, &TComponent::SetTag);
}

QEL_REGISTER_PERSISTENT_CLASS(TComponent);

}  // namespace qel
