/*
 * Records a used document in an XBEL bookmark file: load the file or start a new tree, find the
 * bookmark of the document's URL, update or append it, then replace the file on disk.
 * AddRecentDocument runs that path under one lock and turns its failures into false plus a debug
 * line. The helpers above it work on pugixml nodes, with find-or-append as the recurring step so
 * that entries already there stay. InstallRecentDocumentHandler connects it to TRecentlyUsedPaths,
 * whose paths then go to the user's own file.
 */
#include "shell/RecentDocuments.h"

#include <QtCore/QMimeDatabase>
#include <QtCore/QString>

#include <pugixml.hpp>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

#include "core/files/ShellLink.h"
#include "core/logging/Debug.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/KnownFolders.h"
#include "core/xml/RecentlyUsedPaths.h"
#include "core/xml/XMLDocumentFiles.h"

namespace qel {

namespace {

constexpr std::string_view kRecentDocsBookmarkNs = "http://www.freedesktop.org/standards/desktop-bookmarks";
constexpr std::string_view kRecentDocsMimeNs = "http://www.freedesktop.org/standards/shared-mime-info";
constexpr std::string_view kRecentDocsOwner = "http://freedesktop.org";
constexpr std::string_view kRecentDocsApplication = "Tolvane";

// Writers of other processes keep to the rename too; within this process
// the adds are taken one at a time so none is lost between read and write.
std::mutex& RecentDocsLock() {
  // A local static is made on first use, and the language makes that start thread-safe.
  static std::mutex lock;
  return lock;
}

// "2026-12-17T19:57:25.000000Z", the stamp form of the bookmark files.
std::string RecentDocsStamp(const std::time_t time) {
  // Whole seconds leave the fraction at zero: 1800000000 gives 2027-01-15T08:00:00.000000Z. That
  // is 27 characters, well within the 40 of the buffer; strftime would return 0, hence an empty
  // stamp, if a text did not fit.
  std::tm utc{};
  ::gmtime_r(&time, &utc);
  char text[40];
  const auto size = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000000Z", &utc);
  return std::string(text, size);
}

pugi::xml_node RecentDocsChild(pugi::xml_node parent, const char* name) {
  pugi::xml_node child = parent.child(name);
  return child ? child : parent.append_child(name);
}

// The metadata element of the freedesktop owner, made when missing.
pugi::xml_node RecentDocsMetadata(pugi::xml_node bookmark) {
  pugi::xml_node info = RecentDocsChild(bookmark, "info");
  // One info element may hold metadata of several owners; the others are passed over and left as
  // they are.
  for (pugi::xml_node metadata : info.children("metadata"))
    if (kRecentDocsOwner == metadata.attribute("owner").value()) return metadata;
  pugi::xml_node metadata = info.append_child("metadata");
  metadata.append_attribute("owner") = std::string(kRecentDocsOwner).c_str();
  return metadata;
}

void RecentDocsAddApplication(pugi::xml_node applications, const TRecentDocumentEntry& entry,
                              const std::string& stamp) {
  pugi::xml_node application = applications.append_child("bookmark:application");
  application.append_attribute("name") = entry.Application.c_str();
  application.append_attribute("exec") = entry.Exec.c_str();
  application.append_attribute("modified") = stamp.c_str();
  application.append_attribute("count") = "1";
}

void RecentDocsSetAttribute(pugi::xml_node node, const char* name, const std::string& value) {
  // append_attribute does not look for an existing name, and a second attribute of the same name
  // would make the XML ill-formed, so the lookup comes first.
  pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) attribute = node.append_attribute(name);
  attribute = value.c_str();
}

void RecentDocsNewBookmark(pugi::xml_node root, const std::string& href, const TRecentDocumentEntry& entry,
                           const std::string& stamp) {
  pugi::xml_node bookmark = root.append_child("bookmark");
  bookmark.append_attribute("href") = href.c_str();
  for (const char* name : {"added", "modified", "visited"}) bookmark.append_attribute(name) = stamp.c_str();
  pugi::xml_node metadata = RecentDocsMetadata(bookmark);
  metadata.append_child("mime:mime-type").append_attribute("type") = entry.MimeType.c_str();
  RecentDocsAddApplication(metadata.append_child("bookmark:applications"), entry, stamp);
}

void RecentDocsUpdateBookmark(pugi::xml_node bookmark, const TRecentDocumentEntry& entry, const std::string& stamp) {
  // The added stamp and the MIME type keep their first values; entry.MimeType is not used on this
  // path.
  RecentDocsSetAttribute(bookmark, "modified", stamp);
  RecentDocsSetAttribute(bookmark, "visited", stamp);
  pugi::xml_node applications = RecentDocsChild(RecentDocsMetadata(bookmark), "bookmark:applications");
  for (pugi::xml_node application : applications.children("bookmark:application")) {
    if (entry.Application != application.attribute("name").value()) continue;
    RecentDocsSetAttribute(application, "modified", stamp);
    // as_uint gives 0 for a missing or unreadable count, so such an application starts again at 1;
    // a count of 4 becomes 5.
    RecentDocsSetAttribute(application, "count", std::to_string(application.attribute("count").as_uint() + 1));
    return;
  }
  RecentDocsAddApplication(applications, entry, stamp);
}

void RecentDocsFail(const std::string& file, std::string_view why) {
  TDebug::DebugLog("AddRecentDocument: \"" + file + "\" left unchanged: " + std::string(why));
}

}  // namespace

bool AddRecentDocument(const std::string& bookmarkFile, const TRecentDocumentEntry& entry) {
  try {
    const std::lock_guard lock(RecentDocsLock());
    pugi::xml_document document;
    std::error_code error;
    // exists gives false both for an absent file and for a failed query, and error tells them
    // apart. An absent file gets a new tree; after a failed query nothing is written, since a list
    // may be there.
    if (std::filesystem::exists(bookmarkFile, error)) {
      // parse_default skips the XML declaration; the extra flag keeps it in the tree for the
      // rewrite.
      const pugi::xml_parse_result parsed = document.load_file(bookmarkFile.c_str(), pugi::parse_default | pugi::parse_declaration);
      if (!parsed) {
        RecentDocsFail(bookmarkFile, std::string("it does not parse (") + parsed.description() + ")");
        return false;
      }
      // A well-formed file with another root, such as html, stops here before anything is added to
      // it.
      if (std::string_view(document.document_element().name()) != "xbel") {
        RecentDocsFail(bookmarkFile, "it holds no bookmark list");
        return false;
      }
    } else if (error) {
      RecentDocsFail(bookmarkFile, error.message());
      return false;
    } else {
      pugi::xml_node declaration = document.append_child(pugi::node_declaration);
      declaration.append_attribute("version") = "1.0";
      declaration.append_attribute("encoding") = "UTF-8";
      pugi::xml_node root = document.append_child("xbel");
      root.append_attribute("version") = "1.0";
      root.append_attribute("xmlns:bookmark") = std::string(kRecentDocsBookmarkNs).c_str();
      root.append_attribute("xmlns:mime") = std::string(kRecentDocsMimeNs).c_str();
    }
    pugi::xml_node root = document.document_element();
    const std::string href = PathToFileUrl(entry.FileName);
    const std::string stamp = RecentDocsStamp(entry.Time);
    pugi::xml_node existing = root.find_child_by_attribute("bookmark", "href", href.c_str());
    if (existing)
      RecentDocsUpdateBookmark(existing, entry, stamp);
    else
      RecentDocsNewBookmark(root, href, entry, stamp);

    const std::string folder = std::filesystem::path(bookmarkFile).parent_path().string();
    // A bare file name has no parent path, and then there is no folder to make.
    if (!folder.empty()) CreateFolderPath(folder);
    const std::uint32_t code = ReplaceFileContent(bookmarkFile, XMLDocumentText(document, "  ", pugi::format_default));
    if (code != 0) {
      RecentDocsFail(bookmarkFile, "writing failed with error " + std::to_string(code));
      return false;
    }
    return true;
  } catch (const std::exception& exception) {
    TDebug::DebugLogException("AddRecentDocument: \"" + bookmarkFile + "\"", &exception);
    return false;
  }
}

std::string RecentDocumentsFile() { return ReadXdgFolders().DataHome + "/recently-used.xbel"; }

void InstallRecentDocumentHandler() {
  TRecentlyUsedPaths::SetRecentDocumentHandler([](const std::string& fileName) {
    try {
      TRecentDocumentEntry entry;
      entry.FileName = fileName;
      entry.MimeType = QMimeDatabase().mimeTypeForFile(QString::fromStdString(fileName)).name().toStdString();
      entry.Application = kRecentDocsApplication;
      entry.Exec = "'tolvane %u'";
      entry.Time = std::time(nullptr);
      // The result can be dropped: a failure has already been logged, and the handler has nobody
      // to pass it to. The catch below is for the steps before this call, such as finding the MIME
      // type.
      AddRecentDocument(RecentDocumentsFile(), entry);
    } catch (const std::exception& exception) {
      TDebug::DebugLogException("AddRecentDocument: \"" + fileName + "\"", &exception);
    }
  });
}

}  // namespace qel
