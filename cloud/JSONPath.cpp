#include "cloud/JSONPath.h"

#include <charconv>

namespace qel {

namespace {

// One step of a path: a member name, or an index when Name is empty.
struct TPathStep {
  std::string_view Name;
  std::size_t Index = 0;
  bool IsIndex = false;
};

// The next step from position; False when the path is malformed there.
bool NextStep(std::string_view path, std::size_t& position, TPathStep& step) {
  step = {};
  if (path[position] == '[') {
    const auto close = path.find(']', position);
    if (close == std::string_view::npos) return false;
    const std::string_view digits = path.substr(position + 1, close - position - 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), step.Index);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return false;
    step.IsIndex = true;
    position = close + 1;
  } else {
    const auto stop = path.find_first_of(".[", position);
    step.Name = path.substr(position, stop == std::string_view::npos ? std::string_view::npos : stop - position);
    if (step.Name.empty()) return false;
    position = stop == std::string_view::npos ? path.size() : stop;
  }
  if (position < path.size() && path[position] == '.') {
    ++position;
    if (position == path.size()) return false;
  }
  return true;
}

template <class TJson>
TJson* Walk(TJson& root, std::string_view path) {
  TJson* current = &root;
  std::size_t position = 0;
  while (position < path.size()) {
    TPathStep step;
    if (!NextStep(path, position, step)) return nullptr;
    if (step.IsIndex) {
      if (!current->is_array() || step.Index >= current->size()) return nullptr;
      current = &(*current)[step.Index];
    } else {
      if (!current->is_object()) return nullptr;
      const auto member = current->find(step.Name);
      if (member == current->end()) return nullptr;
      current = &*member;
    }
  }
  return current;
}

}  // namespace

const nlohmann::json* FindJSONPath(const nlohmann::json& root, const std::string_view path) { return Walk(root, path); }
nlohmann::json* FindJSONPath(nlohmann::json& root, const std::string_view path) { return Walk(root, path); }

const nlohmann::json& GetJSONPath(const nlohmann::json& root, const std::string_view path) {
  if (const auto* value = FindJSONPath(root, path)) return *value;
  throw EJSONException("Value '" + std::string(path) + "' not found");
}

nlohmann::json& GetJSONPath(nlohmann::json& root, const std::string_view path) {
  if (auto* value = FindJSONPath(root, path)) return *value;
  throw EJSONException("Value '" + std::string(path) + "' not found");
}

bool TryGetJSONText(const nlohmann::json& root, const std::string_view path, std::string& value) {
  const auto* found = FindJSONPath(root, path);
  if (found == nullptr) return false;
  if (found->is_string()) {
    value = found->get_ref<const std::string&>();
    return true;
  }
  if (found->is_number() || found->is_boolean()) {
    value = found->dump();
    return true;
  }
  return false;
}

bool TryGetJSONInt64(const nlohmann::json& root, const std::string_view path, std::int64_t& value) {
  const auto* found = FindJSONPath(root, path);
  if (found == nullptr) return false;
  if (found->is_number_integer()) {
    if (found->is_number_unsigned() && found->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
      return false;
    value = found->get<std::int64_t>();
    return true;
  }
  if (found->is_string()) {
    const std::string& text = found->get_ref<const std::string&>();
    std::int64_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
  }
  return false;
}

}  // namespace qel
