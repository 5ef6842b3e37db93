// The list fallback of a SharePoint folder above the list-view threshold:
// a list of 100,000 items in 5,000 folders, served in pages of 5,000 Atom
// entries by cpp-httplib on 127.0.0.1, fetched and parsed by the SharePoint
// service's GetListItems, indexed by folder once (TSharePointListContent)
// and enumerated whole as the folder enumerator reads it: every folder's
// name, then every file's name and size below it. The peer in the same run
// is `xmllint --stream --noout` over the same pages. Prints a cold first run
// of each, then the median of several runs: wall and CPU time, items per
// second, peak resident set, the ratio and `uptime`. Aim: within 3 times
// the peer's time. Checks that every item was enumerated and that, for a
// sample of folders, the index picks exactly the entries that a selection
// over the whole list picks.
//
//   sharepoint_list_bench [--items N] [--folders N] [--runs N]

#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PeerProgram.h"
#include "cloud/SharePointService.h"
#include "cloud/SharepointEnumerator.h"
#include "core/Core.h"

namespace {

using Clock = std::chrono::steady_clock;

// Both sides of the paging rest on this number: ListPages cuts the list by it, and the server in
// main divides a skip token by it to find the page, so token 10000 gives page 10000 / 5000 = 2.
constexpr int kPageSize = 5000;
constexpr const char* kFolder = "/sites/a/Big";
// The feed element stays open here and ListPages closes it. The d and m prefixes that ListEntry
// writes are declared here, so every page needs this head to be well-formed with namespaces.
constexpr const char* kHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><feed xmlns=\"http://www.w3.org/2005/Atom\" "
    "xmlns:d=\"http://schemas.microsoft.com/ado/2007/08/dataservices\" "
    "xmlns:m=\"http://schemas.microsoft.com/ado/2007/08/dataservices/metadata\">";

struct TListRun {
  double Wall = 0;
  double Cpu = 0;
  // For our side this is counted during the walk; for the peer it is the number handed to
  // ListRunPeer, or 0 when the program failed.
  std::size_t Items = 0;
};

// Item i: the first `folders` items are the folders below kFolder, every
// other item a file in folder i % folders.
std::string ListEntry(const int i, const int folders) {
  const bool folder = i < folders;
  // With 5,000 folders, item 7 is folder "f7" directly below kFolder, while item 12345 is "file
  // 12345.docx" in "/sites/a/Big/f2345", since 12345 % 5000 = 2345.
  const std::string dirRef = folder ? std::string(kFolder) : std::string(kFolder) + "/f" + std::to_string(i % folders);
  const std::string name = folder ? "f" + std::to_string(i) : "file " + std::to_string(i) + ".docx";
  // The type and parent folder stand in the entry's own properties, while name and length lie in a
  // second entry inside the link titled "Folder" or "File". The XPath constants below follow this
  // nesting, so the two must change together.
  return std::string("<entry><content type=\"application/xml\"><m:properties><d:FileSystemObjectType>") +
         (folder ? "1" : "0") + "</d:FileSystemObjectType><d:Id>" + std::to_string(i + 1) + "</d:Id><d:FileDirRef>" +
         dirRef + "</d:FileDirRef><d:Modified>2024-05-01T10:20:30Z</d:Modified></m:properties></content><link title=\"" +
         (folder ? "Folder" : "File") + "\"><m:inline><entry><content><m:properties><d:Name>" + name +
         "</d:Name><d:Length>" + std::to_string(folder ? 0 : i * 37) + "</d:Length><d:ServerRelativeUrl>" + dirRef +
         "/" + name + "</d:ServerRelativeUrl><d:TimeCreated>2020-01-01T00:00:00Z</d:TimeCreated></m:properties>"
         "</content></entry></m:inline></link></entry>";
}

// Builds the pages in token order, so that a page's position in the vector is its skip value
// divided by kPageSize. 100,000 items make 20 pages; with 12,000 the third page holds just items
// 10,000 to 11,999.
std::vector<std::string> ListPages(const int items, const int folders, const std::string& origin) {
  std::vector<std::string> pages;
  for (int skip = 0; skip < items; skip += kPageSize) {
    std::string page = kHead;
    for (int i = skip; i < std::min(items, skip + kPageSize); ++i) page += ListEntry(i, folders);
    // The last page gets no next link, which marks the end of the list: at skip 95,000 of 100,000
    // items the test is 100,000 < 100,000. In the link, "&amp;" is the XML form of "&" and "%24"
    // the URL form of "$", so the server sees a parameter named "$skiptoken".
    if (skip + kPageSize < items)
      page += "<link rel=\"next\" href=\"" + origin + "/sites/a/_api/Web/Lists(guid'L1')/Items?%24skiptoken=" +
              std::to_string(skip + kPageSize) + "&amp;%24top=" + std::to_string(kPageSize) + "\"/>";
    pages.push_back(page + "</feed>");
  }
  return pages;
}

// Granted at once; its clients send a bearer token.
class TBenchSignIn final : public qel::IAuthenticationType {
 public:
  explicit TBenchSignIn(qel::TURL baseURL) : fBaseURL(std::move(baseURL)) {}
  bool Authenticate(const qel::TURL&, const std::string&, bool) override { return true; }
  // Hands the caller a new client that it owns, with the header already set.
  std::unique_ptr<qel::TSharePointHTTPClient> CreateHTTPClient(const std::string&) override {
    auto client = std::make_unique<qel::TSharePointHTTPClient>();
    client->SetHeader("Authorization", "Bearer bench");
    return client;
  }
  [[nodiscard]] qel::TURL GetBaseURL() const override { return fBaseURL; }
  // The base URL is the whole state, so a copy made from it is equivalent and shares nothing with
  // this object.
  [[nodiscard]] std::shared_ptr<qel::IAuthenticationType> Clone() const override {
    return std::make_shared<TBenchSignIn>(fBaseURL);
  }

 private:
  qel::TURL fBaseURL;
};

class TBenchService final : public qel::TSharePointStorageService {
 public:
  // Installs the sign-in and then marks the service as authenticated, so main can call
  // GetListItems straight away and no sign-in step falls into the measured time.
  explicit TBenchService(const qel::TURL& url)
      : qel::TSharePointStorageService(url, qel::TAuthTypes{qel::TAuthType::atHTTP}, nullptr) {
    SetSharePointAuthenticationType(std::make_shared<TBenchSignIn>(url));
    SetAuthenticationState(qel::TAuthenticationState::Authenticated);
  }
};

std::string NodeText(const pugi::xml_node& node, const std::string_view xpath) {
  return qel::SharePointNodeText(node, xpath);
}

// These paths are relative to one list entry. The title test picks the link for the entry's kind,
// so asking a folder entry for kFileName finds nothing and gives an empty text.
constexpr std::string_view kFolderName =
    "default:link[@title=\"Folder\"]/m:inline/default:entry/default:content/m:properties/d:Name";
constexpr std::string_view kFileName =
    "default:link[@title=\"File\"]/m:inline/default:entry/default:content/m:properties/d:Name";
constexpr std::string_view kFileLength =
    "default:link[@title=\"File\"]/m:inline/default:entry/default:content/m:properties/d:Length";

// The timed part runs from before the download to the last file length read; the comparison with
// the scan comes after both figures are stored and is not counted. The HTTP server's threads
// belong to this process, so their work is part of the CPU figure. sameAsScan is overwritten by
// each call.
TListRun ListRunOurs(TBenchService& service, const std::string& web, bool& sameAsScan) {
  TListRun run;
  const double cpu = bench::ProcessCpuSeconds();
  const auto start = Clock::now();
  // The nodes used below are handles into the parsed document, not copies, so content has to stay
  // alive through the walk and the comparison.
  const qel::TSharePointListContent content("guid'L1'", service.GetListItems("guid'L1'", web));
  // The sum makes the walk read the file lengths as the enumerator would, and a total of 0 later
  // fails the check.
  std::int64_t bytes = 0;
  for (const pugi::xml_node& folder : content.Entries(kFolder, true)) {
    const std::string path = std::string(kFolder) + "/" + NodeText(folder, kFolderName);
    ++run.Items;
    for (const pugi::xml_node& file : content.Entries(path, false)) {
      // A file counts if its name was found, so a path that no longer matches the XML shows up as
      // a short item count. By default 5,000 folders with 19 files each give 5,000 + 95,000 =
      // 100,000.
      run.Items += NodeText(file, kFileName).empty() ? 0 : 1;
      bytes += std::atoll(NodeText(file, kFileLength).c_str());
    }
  }
  run.Wall = std::chrono::duration<double>(Clock::now() - start).count();
  run.Cpu = bench::ProcessCpuSeconds() - cpu;
  // The selection over the whole list, as it was made per folder before
  // the index, for a sample of folders: the same entries in the same order.
  sameAsScan = bytes > 0;
  // The list is fetched a second time to give the scan a document of its own, apart from the one
  // handed to content.
  const qel::TSharePointXMLDocument whole = service.GetListItems("guid'L1'", web);
  const pugi::xml_document& document = *whole;
  // Steps of 250 check 20 folders, f0 to f4750, and the first difference ends the loop. A scan of
  // the whole list for every folder would take far longer.
  for (int f = 0; f < 5000 && sameAsScan; f += 250) {
    const std::string path = std::string(kFolder) + "/f" + std::to_string(f);
    const std::string xpath = qel::TSharePointStorageService::LocalXPath(
        "/*/default:entry[default:content/m:properties/d:FileSystemObjectType=0 and "
        "(default:content/m:properties/d:FileDirRef=\"" + path + "\" or default:content/m:properties/d:FileDirRef=\"" +
        path + "/\")]");
    const pugi::xpath_node_set scanned = document.document_element().select_nodes(xpath.c_str());
    const auto& indexed = content.Entries(path, false);
    // The sizes are compared first, so that the loop below can use one index for both lists.
    sameAsScan = scanned.size() == indexed.size();
    for (std::size_t i = 0; sameAsScan && i < indexed.size(); ++i)
      sameAsScan = NodeText(scanned[i].node(), kFileName) == NodeText(indexed[i], kFileName);
  }
  return run;
}

// xmllint reports no item count, so a successful exit is credited with all items; a failed one
// gets 0 and shows as 0 items/s.
TListRun ListRunPeer(const bench::TPeerCommand& command, const std::size_t items) {
  const bench::TPeerRun peer = bench::RunPeer(command);
  return {peer.Wall, peer.Cpu, peer.ExitStatus == 0 ? items : 0};
}

void ListPrintRow(const char* label, const TListRun& ours, const TListRun& peer) {
  std::printf("  %-44s wall %8.4f s  cpu %8.4f s  %10.0f items/s  (%zu items)\n", "GetListItems + index + walk",
              ours.Wall, ours.Cpu, static_cast<double>(ours.Items) / ours.Wall, ours.Items);
  std::printf("  %-44s wall %8.4f s  cpu %8.4f s  %10.0f items/s\n", "xmllint --stream --noout (peer)", peer.Wall,
              peer.Cpu, static_cast<double>(peer.Items) / peer.Wall);
  std::printf("  ratio (ours / peer) %s: wall %.2f  cpu %.2f (aim: 3 or less)\n", label, ours.Wall / peer.Wall,
              ours.Cpu / peer.Cpu);
}

}  // namespace

int main(int argc, char** argv) {
  int items = 100'000;
  int folders = 5'000;
  int runs = 3;
  // Options are read in pairs of name and value. An unknown name is skipped with its value, and a
  // last name without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--items") == 0) items = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--folders") == 0) folders = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
  }
  bench::PrintBenchSetting("sharepoint_list_bench");
  // Tested before the temporary folder and the server thread exist, so this return has nothing to
  // clean up.
  if (!bench::ProgramOnPath("xmllint")) {
    std::fprintf(stderr, "xmllint is not on PATH\n");
    return 1;
  }
  // mkdtemp overwrites the six X characters in place, so the string must be writable and
  // afterwards holds the real folder name.
  std::string folder = (std::filesystem::temp_directory_path() / "sharepoint-list-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return 1;

  httplib::Server server;
  std::vector<std::string> pages;
  // The handler accepts every path and picks the page by the token alone; the first request
  // carries none and gets page 0. It holds pages by reference, so the vector must outlive the
  // listener thread.
  server.Get(".*", [&pages](const httplib::Request& request, httplib::Response& response) {
    const std::string skip = request.has_param("$skiptoken") ? request.get_param_value("$skiptoken") : "0";
    const std::size_t page = static_cast<std::size_t>(std::atoi(skip.c_str()) / kPageSize);
    if (page >= pages.size()) {
      response.status = 404;
      return;
    }
    response.set_content(pages[page], "application/atom+xml");
  });
  // The port is chosen by the system, and the next links contain it, so binding has to come before
  // ListPages. Filling pages while the server already runs works because the first request is sent
  // later, by ListRunOurs.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread listener([&server] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ::setenv("no_proxy", "127.0.0.1", 1);
  const std::string origin = "http://127.0.0.1:" + std::to_string(port);
  pages = ListPages(items, folders, origin);
  std::vector<std::string> peerArguments{"xmllint", "--stream", "--noout"};
  std::size_t total = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::string file = folder + "/page" + std::to_string(i) + ".xml";
    // The temporary stream is closed at the end of this statement, so the page is complete on disk
    // before the peer reads it.
    std::ofstream(file, std::ios::binary) << pages[i];
    peerArguments.push_back(file);
    total += pages[i].size();
  }
  const bench::TPeerCommand peer{"C.UTF-8", peerArguments};
  std::printf("%d items in %d folders, %zu pages, %.1f MiB of Atom XML; peer: xmllint --stream --noout over the pages\n",
              items, folders, pages.size(), static_cast<double>(total) / (1 << 20));

  const auto service = qel::New<TBenchService>(qel::TURL::Create(origin + "/sites/a"));
  const std::string web = origin + "/sites/a";
  bool same = false;
  const TListRun oursCold = ListRunOurs(*service, web, same);
  const TListRun peerCold = ListRunPeer(peer, static_cast<std::size_t>(items));
  std::printf("cold first run:\n");
  ListPrintRow("cold", oursCold, peerCold);

  // The earlier peak is read before the reset; the peak printed after the loop then covers the
  // repeated runs, including their comparison scans.
  const double residentBefore = bench::PeakResidentMiB();
  bench::ResetPeakResident();
  bench::TFigureSeries oursWall, oursCpu, peerWall, peerCpu;
  TListRun ours, other;
  // Our run and the peer's alternate, so a change in the machine's load during the bench touches
  // both medians.
  for (int i = 0; i < runs; ++i) {
    ours = ListRunOurs(*service, web, same);
    oursWall.Add(ours.Wall);
    oursCpu.Add(ours.Cpu);
    other = ListRunPeer(peer, static_cast<std::size_t>(items));
    peerWall.Add(other.Wall);
    peerCpu.Add(other.Cpu);
  }
  std::printf("median of %d runs:\n", runs);
  std::printf("  %-44s wall %8.4f s  cpu %8.4f s  %10.0f items/s  peak RSS %7.1f MiB (whole process; %.1f before)\n",
              "GetListItems + index + walk", oursWall.Median(), oursCpu.Median(),
              static_cast<double>(ours.Items) / oursWall.Median(), bench::PeakResidentMiB(), residentBefore);
  std::printf("  %-44s wall %8.4f s  cpu %8.4f s  %10.0f items/s\n", "xmllint --stream --noout (peer)",
              peerWall.Median(), peerCpu.Median(), static_cast<double>(other.Items) / peerWall.Median());
  const double ratio = oursWall.Median() / peerWall.Median();
  std::printf("  ratio (ours / peer): wall %.2f  cpu %.2f (aim: 3 or less: %s)\n", ratio,
              oursCpu.Median() / peerCpu.Median(), ratio <= 3 ? "met" : "NOT met");
  bench::PrintUptime();
  // Both conditions come from the last repeated run, as ours and same are overwritten each time.
  const bool agree = ours.Items == static_cast<std::size_t>(items) && same;
  std::printf("every item enumerated and the index picks what the whole-list selection picks: %s\n",
              agree ? "yes" : "NO");

  // Stopping the server lets listen_after_bind return, which the join waits for; a std::thread
  // destroyed while still joinable would end the program.
  server.stop();
  listener.join();
  std::error_code ignored;
  // With an error code given, a failed removal does not throw and leaves the result unchanged.
  std::filesystem::remove_all(folder, ignored);
  // The exit status tells whether the enumeration was right; a missed time aim is printed but does
  // not fail the run.
  return agree ? 0 : 1;
}
