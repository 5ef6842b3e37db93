#include "product/ThunarActions.h"

#include <pugixml.hpp>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "product/FileManagerActionFormats.h"

namespace tolvane {
namespace {

// Whitespace and comments are kept, so that the user's part is saved as read.
constexpr unsigned kKeepEverything = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments |
                                     pugi::parse_declaration | pugi::parse_doctype | pugi::parse_pi;

void AppendAction(pugi::xml_node root, const qel::contextmenu::TEntryDescription& entry, std::string_view launcher) {
  root.append_child(pugi::node_pcdata).set_value("\n  ");
  pugi::xml_node action = root.append_child("action");
  const auto text = [&action](const char* name, const std::string& value) {
    action.append_child(pugi::node_pcdata).set_value("\n    ");
    action.append_child(name).text().set(value.c_str());
  };
  text("icon", "");
  text("name", ActionCaption(entry.Title));
  text("submenu", "");
  text("unique-id", std::string(kThunarActionIdPrefix) + ActionFileId(entry.Name));
  text("command", ActionCommandLine(launcher, entry.Name));
  text("description", "");
  text("range", entry.SelectionType == "1" ? "1" : entry.SelectionType == "2" ? "2-*" : "*");
  text("patterns", "*");
  action.append_child(pugi::node_pcdata).set_value("\n    ");
  action.append_child("directories");
  action.append_child(pugi::node_pcdata).set_value("\n  ");
}

bool IsOurs(pugi::xml_node action) {
  return std::string_view(action.child_value("unique-id")).starts_with(kThunarActionIdPrefix);
}

// Our actions and the whitespace just before each.
void RemoveOurs(pugi::xml_node root) {
  std::vector<pugi::xml_node> gone;
  for (pugi::xml_node action : root.children("action")) {
    if (!IsOurs(action)) continue;
    if (const auto before = action.previous_sibling(); before.type() == pugi::node_pcdata) gone.push_back(before);
    gone.push_back(action);
  }
  for (auto node : gone) root.remove_child(node);
}

void SaveReplacing(const pugi::xml_document& document, const std::string& path) {
  std::ostringstream text;
  document.save(text, "", pugi::format_raw | pugi::format_no_declaration);
  // Whitespace outside the root is not kept by the parser: a line break after
  // the declaration and at the end, as the file managers write it.
  std::string saved = text.str();
  if (saved.starts_with("<?xml")) {
    const auto end = saved.find("?>");
    if (end != std::string::npos && saved.compare(end + 2, 1, "\n") != 0) saved.insert(end + 2, "\n");
  }
  if (!saved.ends_with('\n')) saved += '\n';
  static std::atomic<unsigned> counter{0};
  const std::string temporary =
      path + ".tolvane-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << saved;
    if (!file.flush())
      throw std::filesystem::filesystem_error("The file cannot be written", temporary,
                                              std::make_error_code(std::errc::io_error));
  }
  std::filesystem::rename(temporary, path);
}

}  // namespace

bool MergeThunarActions(const std::string& path, std::span<const qel::contextmenu::TEntryDescription> entries,
                        std::string_view launcher, std::string& failure) {
  pugi::xml_document document;
  pugi::xml_node root;
  if (std::filesystem::exists(path)) {
    const auto result = document.load_file(path.c_str(), kKeepEverything);
    if (!result) {
      failure = path + " could not be read: " + result.description() + " at offset " + std::to_string(result.offset);
      return false;
    }
    root = document.child("actions");
    if (!root) {
      failure = path + " holds no Thunar actions";
      return false;
    }
  } else {
    if (entries.empty()) return true;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    auto declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    document.append_child(pugi::node_pcdata).set_value("\n");
    root = document.append_child("actions");
    root.append_child(pugi::node_pcdata).set_value("\n");
    document.append_child(pugi::node_pcdata).set_value("\n");
  }
  RemoveOurs(root);
  // Ours go before the whitespace that closes the list.
  pugi::xml_node closing = root.last_child();
  const bool hasClosing = closing.type() == pugi::node_pcdata;
  std::string closingText = hasClosing ? closing.value() : "\n";
  if (hasClosing) root.remove_child(closing);
  for (const auto& entry : entries) AppendAction(root, entry, launcher);
  root.append_child(pugi::node_pcdata).set_value(closingText.c_str());
  SaveReplacing(document, path);
  return true;
}

}  // namespace tolvane
