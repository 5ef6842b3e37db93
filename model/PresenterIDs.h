#pragma once
// The fixed identifiers of the views that show result data or status (the
// result list, charts, lists, panels, the status bar, the preview pane, the
// pages of predefined searches): the keys by which the parts of the program
// find each other's views, register them and keep their settings.

#include <string>
#include <vector>

#include "columns/ShellColumnId.h"
#include "core/xml/Guid.h"

namespace qel {

// Equal when all sixteen bytes are equal.
using TPresenterID = TGUID;
using TPresenterIDs = std::vector<TPresenterID>;

namespace presenter_ids {
inline constexpr TPresenterID PieChart = GuidLiteral("{5150E69B-0BFC-4B40-ACBA-08C1067CF840}");
inline constexpr TPresenterID BarChart = GuidLiteral("{52D3CB8C-584F-43AE-B693-B7EE7D335306}");
inline constexpr TPresenterID Treemap = GuidLiteral("{C291B481-96A7-4A83-8108-BD24297FD2DF}");
inline constexpr TPresenterID ExtensionsBarChart = GuidLiteral("{2A1FEB54-09B5-4CDE-85B8-F638418E5DFB}");
inline constexpr TPresenterID ExtensionsMap = GuidLiteral("{77196635-3B2B-45F9-B5DB-D052246F8C3A}");
inline constexpr TPresenterID UsersBarChart = GuidLiteral("{696DB6EA-7045-4E58-9148-FEEF3332F95A}");
inline constexpr TPresenterID UsersMap = GuidLiteral("{565E0BD2-A182-4FEB-A433-6901FAED4DC7}");
inline constexpr TPresenterID AgeOfFilesChart = GuidLiteral("{B84E1DDF-AC14-4086-B138-C9B1E429310F}");
inline constexpr TPresenterID HistoryChart = GuidLiteral("{6C91A39C-53E6-41D4-A1D6-DA38728DE689}");
inline constexpr TPresenterID ExtensionsPieChart = GuidLiteral("{ACB618E8-F313-4214-B507-D83B15172128}");
inline constexpr TPresenterID UsersPieChart = GuidLiteral("{04C75278-8495-4676-9D6C-E6B840114B3E}");
inline constexpr TPresenterID SizeOfFilesChart = GuidLiteral("{3F423A02-9028-4269-B63E-E2E186B8F8F9}");
inline constexpr TPresenterID TopFilesList = GuidLiteral("{F8B6CC7A-3006-4030-BB89-3648CCDE64FB}");
inline constexpr TPresenterID Scantree = GuidLiteral("{2B51C689-03FB-4A5B-86AB-21A3DA602335}");
inline constexpr TPresenterID DetailsList = GuidLiteral("{C3A81AE2-AC4C-4458-9F5C-D2916BB7AC19}");
inline constexpr TPresenterID ExtensionsList = GuidLiteral("{50C126F5-1295-4E5C-8A1E-B9D505C5D902}");
inline constexpr TPresenterID UsersList = GuidLiteral("{6FE27C00-2C5C-46B7-8395-F190907FD6B6}");
inline constexpr TPresenterID ScansList = GuidLiteral("{58DDA5EC-D5FA-44C4-A943-12A1B1F65FF0}");
inline constexpr TPresenterID OverviewPanel = GuidLiteral("{EFFAF4C7-D78F-48F6-B369-6369A4B3A337}");
inline constexpr TPresenterID DupfilesList = GuidLiteral("{6F0B4C34-7F6B-4678-B9B6-9B49DBE9E2E3}");
inline constexpr TPresenterID SimilarFolders = GuidLiteral("{2F08EC91-BF79-4328-9F5C-822A73A0CCD7}");
inline constexpr TPresenterID SimilarFoldersTreemap = GuidLiteral("{4B1C5FF3-F90C-4EA3-9B83-783A3399C0A4}");
inline constexpr TPresenterID PermissionChanges = GuidLiteral("{E6AE5189-C81D-473C-86E4-4D4CB41F1592}");
inline constexpr TPresenterID StatusBar = GuidLiteral("{01870B62-20A1-41D1-B264-768B6A066018}");
inline constexpr TPresenterID ShellCombo = GuidLiteral("{F19518AA-76AF-44E6-B695-6F1FC645E474}");
inline constexpr TPresenterID Preview = GuidLiteral("{6B88032C-325B-4212-8888-D554088CC407}");
inline constexpr TPresenterID JumpList = GuidLiteral("{BCC9C71B-EC94-495B-819B-75FB53DE2F13}");
inline constexpr TPresenterID BiggestSearch = GuidLiteral("{AF44DBBF-E8B4-428B-B950-A2B1AEBC5E2F}");
inline constexpr TPresenterID OldestSearch = GuidLiteral("{FDD41C9C-BB9C-4FE6-9167-12901663C2F8}");
inline constexpr TPresenterID TemporarySearch = GuidLiteral("{BDB863F7-A2EF-48A5-9322-2921B1C94468}");
inline constexpr TPresenterID InternetSearch = GuidLiteral("{195B998E-C5E8-4975-8B40-FA92B59B5918}");
inline constexpr TPresenterID DuplicatesSearch = GuidLiteral("{0CF322A0-B424-423D-BFB6-F3A61CFAB4E0}");
inline constexpr TPresenterID UniqueSearch = GuidLiteral("{8E1F9EDF-5308-41B9-BD15-B304077CCC8B}");
inline constexpr TPresenterID BasicSearch = GuidLiteral("{DD20B240-34EB-4383-BE9C-308469214818}");
inline constexpr TPresenterID CustomSearch = GuidLiteral("{E65978EA-DA70-4A3E-AE99-30B358532CA5}");
inline constexpr TPresenterID ConfigureScans = GuidLiteral("{0821C84B-BA90-4764-95C0-88787E8839F7}");
inline constexpr TPresenterID Results = GuidLiteral("{38C7C5B9-D07F-40D1-94DB-A2AD8F05E91E}");
// The main window's search box.
inline constexpr TPresenterID SearchBox = GuidLiteral("{6616B1D9-6FD4-4107-8CC5-947BE0736B07}");
}  // namespace presenter_ids

// An element equals the id (all sixteen bytes).
[[nodiscard]] bool ContainsPresenterID(const TPresenterIDs& pIDs, const TPresenterID& pID);
// Appends the id unless it is present.
void AddPresenterID(TPresenterIDs& pIDs, const TPresenterID& pID);
// The elements of pIDs, in order and with repeats, that pOther contains.
[[nodiscard]] TPresenterIDs IntersectPresenterIDs(const TPresenterIDs& pIDs, const TPresenterIDs& pOther);
// The elements of pIDs that pOther does not contain.
[[nodiscard]] TPresenterIDs ExceptPresenterIDs(const TPresenterIDs& pIDs, const TPresenterIDs& pOther);

class TPresenterIDHelper {
 public:
  TPresenterIDHelper() = delete;

  // The display caption in the current language ("Folders Pie Chart");
  // ENotImplemented "<GUID text> is no known TPresenterID" for an identifier
  // without one.
  [[nodiscard]] static std::string GetCaption(const TPresenterID& id);
  // The string key ("PieChart"); the GUID text for identifiers without one.
  [[nodiscard]] static std::string ToString(const TPresenterID& id);
};

}  // namespace qel
