/*
 * Turns a server's multistatus XML into the items of one folder and supplies the request body that
 * asks for them. Each response element is matched to the folder by its decoded path: the folder
 * itself only sets a flag, direct children become items, and everything else is dropped. Elements
 * are recognised by namespace and local name, as each server picks its own prefixes. An answer
 * that is no multistatus raises an error, while an unreadable size or date only leaves that value
 * at its default.
 */
#include "enumerators/WebDavListing.h"

#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/dates/DateClock.h"
#include "core/paths/URL.h"
#include "core/text/TextCompare.h"
#include "platform/OsError.h"

namespace qel {

namespace {

constexpr std::string_view kWebDavNamespace = "DAV:";

// Asks for just the properties that ReadWebDavProperties understands; a further one needs a branch
// there too.
constexpr std::string_view kWebDavPropFindBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<D:propfind xmlns:D=\"DAV:\"><D:prop>"
    "<D:resourcetype/><D:getcontentlength/><D:getlastmodified/><D:creationdate/>"
    "</D:prop></D:propfind>";

// "D:href" gives "href", and a name without a prefix is returned whole. The view points into the
// document and is valid only as long as that is.
std::string_view WebDavLocalName(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The namespace URI of an element: the nearest declaration of its prefix (or
// of the default namespace) on it or its ancestors.
std::string_view WebDavNamespaceOf(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const auto colon = name.find(':');
  // pugixml does not resolve namespaces, so the declaration is looked up as an ordinary attribute:
  // "xmlns:D" for "D:response", "xmlns" for "response".
  const std::string attribute =
      colon == std::string_view::npos ? std::string("xmlns") : "xmlns:" + std::string(name.substr(0, colon));
  // Walking outwards from the node lets an inner declaration override an outer one. The parent of
  // the topmost node is null, which ends the loop.
  for (pugi::xml_node scope = node; scope; scope = scope.parent())
    if (const auto declaration = scope.attribute(attribute.c_str())) return declaration.value();
  return {};
}

bool IsWebDavElement(const pugi::xml_node& node, std::string_view localName) {
  return node.type() == pugi::node_element && WebDavLocalName(node) == localName &&
         WebDavNamespaceOf(node) == kWebDavNamespace;
}

// Gives a null node when there is no such child. pugixml reads a null node as empty, so callers
// can pass the result on unchecked.
pugi::xml_node WebDavChild(const pugi::xml_node& parent, std::string_view localName) {
  for (const auto& child : parent.children())
    if (IsWebDavElement(child, localName)) return child;
  return {};
}

std::string WebDavTrimmedText(const pugi::xml_node& node) {
  std::string_view text = node.text().get();
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return std::string(text);
}

// The path of an href, percent-decoded, without trailing "/"; empty when the
// href does not decode.
std::optional<std::string> WebDavDecodedPath(std::string_view href) {
  if (const auto scheme = href.find("://"); scheme != std::string_view::npos) {
    const auto pathStart = href.find('/', scheme + 3);
    href = pathStart == std::string_view::npos ? std::string_view("/") : href.substr(pathStart);
  }
  // Cut before decoding, so that an encoded "%23" in a file name survives as "#" and is not taken
  // for a fragment.
  if (const auto query = href.find_first_of("?#"); query != std::string_view::npos) href = href.substr(0, query);
  std::string path;
  try {
    path = PercentDecode(href);
  } catch (const EEncodingError&) {
    return std::nullopt;
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.empty()) path = "/";
  return path;
}

// A propstat without status counts as successful.
bool IsSuccessfulPropStat(const pugi::xml_node& propstat) {
  const auto status = WebDavChild(propstat, "status");
  if (!status) return true;
  const std::string text = WebDavTrimmedText(status);
  const auto space = text.find(' ');
  // In "HTTP/1.1 200 OK" the character after the first space is the class of the status, so any
  // 2xx code passes. Properties under another status, such as 404, are not read.
  return space != std::string::npos && text.compare(space + 1, 1, "2") == 0;
}

// Overwrites only the fields whose property is present, so several propstat elements can fill one
// item in turn.
void ReadWebDavProperties(const pugi::xml_node& prop, TWebDavItem& item) {
  for (const auto& property : prop.children()) {
    if (IsWebDavElement(property, "resourcetype")) {
      item.IsFolder = static_cast<bool>(WebDavChild(property, "collection"));
    } else if (IsWebDavElement(property, "getcontentlength")) {
      const std::string text = WebDavTrimmedText(property);
      std::int64_t size = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
      // The whole text must be a number that is not negative: "12 kB" or "-1" leaves Size as it
      // was.
      if (error == std::errc() && end == text.data() + text.size() && size >= 0) item.Size = size;
    } else if (IsWebDavElement(property, "getlastmodified")) {
      item.LastChange = ParseHttpDate(WebDavTrimmedText(property));
    } else if (IsWebDavElement(property, "creationdate")) {
      // AssignFromISO raises on bad text, and one bad date must not end the listing. ParseHttpDate
      // needs no such guard, as it returns an empty time.
      try {
        item.Creation.AssignFromISO(WebDavTrimmedText(property));
      } catch (const EConvertError&) {
        item.Creation = TQelFileTime();
      }
    }
  }
}

// Returns 1 to 12, ignoring case, or 0 for a token that is no month name.
int HttpDateMonth(std::string_view token) {
  static constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (std::size_t i = 0; i < kMonths.size(); ++i)
    if (SameTextAscii(token, kMonths[i])) return static_cast<int>(i) + 1;
  return 0;
}

// Accepts a token only if all of it is digits. ParseHttpDate splits at "-", so no sign gets this
// far.
std::optional<int> HttpDateNumber(std::string_view token) {
  int value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (error != std::errc() || end != token.data() + token.size() || token.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::string_view WebDavListingRequestBody() { return kWebDavPropFindBody; }

TWebDavListing ParseWebDavMultiStatus(std::string_view xml, std::string_view folderPath) {
  pugi::xml_document document;
  const auto parsed = document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_auto);
  const pugi::xml_node root = document.document_element();
  if (!parsed || !IsWebDavElement(root, "multistatus"))
    throw EOSError("The server's answer is no WebDAV folder listing.", platform::winerror::ERROR_INVALID_DATA);

  // The requested path goes through the same decoding as the hrefs, so differences in encoding or
  // a trailing "/" do not matter when they are compared.
  const auto folder = WebDavDecodedPath(folderPath).value_or(std::string(folderPath));
  // The closing "/" keeps siblings out: for "/dav" the prefix is "/dav/", which "/dav/a.txt"
  // matches and "/dav2/a.txt" does not.
  const std::string childPrefix = folder == "/" ? folder : folder + "/";
  TWebDavListing listing;
  for (const auto& response : root.children()) {
    if (!IsWebDavElement(response, "response")) continue;
    const auto path = WebDavDecodedPath(WebDavTrimmedText(WebDavChild(response, "href")));
    if (!path) continue;
    TWebDavItem item;
    for (const auto& propstat : response.children())
      if (IsWebDavElement(propstat, "propstat") && IsSuccessfulPropStat(propstat))
        ReadWebDavProperties(WebDavChild(propstat, "prop"), item);
    // The answer also describes the requested resource itself. It is no item, but it shows whether
    // the path was a folder at all.
    if (*path == folder) {
      listing.RequestedIsFolder = item.IsFolder;
      continue;
    }
    if (!path->starts_with(childPrefix)) continue;
    item.Name = path->substr(childPrefix.size());
    // A name that would lead elsewhere is no item of this folder.
    if (item.Name.empty() || item.Name == "." || item.Name == ".." || item.Name.find('/') != std::string::npos)
      continue;
    // Done after all properties are read, because a length may come before or after the resource
    // type.
    if (item.IsFolder) item.Size = 0;
    listing.Items.push_back(std::move(item));
  }
  return listing;
}

// Returns an empty time for text it cannot read. "Thu, 02 Jan 2020 03:04:05 GMT" skips "Thu",
// collects the numbers 2 and 2020, month 1 and the time, and gives 1577934245 Unix seconds before
// the change to ticks.
TQelFileTime ParseHttpDate(std::string_view text) {
  // The three forms share their parts: a month name, a time with ":", the
  // day before the year among the numbers, and GMT where a zone is written.
  int month = 0;
  std::optional<int> hours, minutes, seconds;
  std::vector<int> numbers;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  std::size_t position = 0;
  for (std::size_t index = 0; position < text.size(); ++index) {
    const auto end = text.find_first_of(" ,-", position);
    const std::string_view token = text.substr(position, end == std::string_view::npos ? end : end - position);
    position = end == std::string_view::npos ? text.size() : end + 1;
    // Two separators in a row, as in ", ", produce an empty token. Leading spaces were removed
    // above so that index 0 really is the weekday.
    if (token.empty() || index == 0) continue;  // the weekday comes first
    if (token.find(':') != std::string_view::npos) {
      // The fixed hh:mm:ss shape is checked first, as the substr calls below rely on it.
      if (token.size() != 8 || token[2] != ':' || token[5] != ':') return {};
      hours = HttpDateNumber(token.substr(0, 2));
      minutes = HttpDateNumber(token.substr(3, 2));
      seconds = HttpDateNumber(token.substr(6, 2));
    } else if (const int found = HttpDateMonth(token); found != 0) {
      month = found;
    } else if (const auto number = HttpDateNumber(token)) {
      numbers.push_back(*number);
    } else if (token != "GMT" && token != "UTC") {
      return {};
    }
  }
  if (month == 0 || numbers.size() != 2 || !hours || !minutes || !seconds) return {};
  int year = numbers[1];
  // Two-digit years below 70 belong to this century: 69 becomes 2069 and 70 becomes 1970.
  if (year < 100) year += year < 70 ? 2000 : 1900;
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(numbers[0]))};
  // ok() refuses days such as 30 February. Second 60 is allowed for a leap second and simply runs
  // over into the next minute.
  if (!date.ok() || *hours > 23 || *minutes > 59 || *seconds > 60) return {};
  const auto unixSeconds = std::chrono::sys_days(date).time_since_epoch() + std::chrono::hours(*hours) +
                           std::chrono::minutes(*minutes) + std::chrono::seconds(*seconds);
  const std::int64_t ticks =
      std::chrono::duration_cast<std::chrono::seconds>(unixSeconds).count() * 10'000'000 +
      static_cast<std::int64_t>(kUnixEpochFileTimeTicks);
  // A date too early for a positive tick count also gives the empty time.
  return ticks > 0 ? TQelFileTime::FromInt64(ticks) : TQelFileTime();
}

}  // namespace qel
