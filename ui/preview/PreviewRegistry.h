#pragma once
// The registry's answer to "which class previews (or makes thumbnails of)
// files of this extension", read under HKEY_CLASSES_ROOT, and the handler
// classes the preview control treats specially.

#include <string>
#include <string_view>

#include "core/xml/Guid.h"

namespace qel {

namespace preview_classes {
// The interfaces under whose "shellex" keys a class is registered.
inline constexpr std::string_view kPreviewHandlerInterface = "{8895B1C6-B41F-4C1C-A562-0D564250836F}";
inline constexpr std::string_view kThumbnailProviderInterface = "{e357fccd-a995-4576-b01f-234630154e96}";

inline constexpr TGUID SvgNew = GuidLiteral("{3A84F9C2-6164-485C-A7D9-4B27F8AC009E}");
inline constexpr TGUID SvgOld = GuidLiteral("{F8B8412B-DEA3-4130-B36C-5E8BE73106AC}");
inline constexpr TGUID Mkv = GuidLiteral("{031EE060-67BC-460D-8847-E4A7C5E45A27}");
inline constexpr TGUID TextOld = GuidLiteral("{D99D682B-76E3-471E-8F43-AFC1EC720414}");
inline constexpr TGUID SystemText = GuidLiteral("{1531D583-8375-4D3F-B5FB-D23BBD169F22}");
inline constexpr TGUID MainThread1 = GuidLiteral("{DC6EFB56-9CFA-464D-8880-44885D7DC193}");
inline constexpr TGUID MainThread2 = GuidLiteral("{92DBAD9F-5025-49B0-9078-2D78F935E341}");
inline constexpr TGUID MainThread3 = GuidLiteral("{9B68BDF7-95F9-4A1F-851C-27D822F8E3E9}");
inline constexpr TGUID HiddenWhilePreviewing = GuidLiteral("{84F66100-FF7C-4FB4-B0C0-02CD7FB668FE}");
inline constexpr TGUID PictureOld = GuidLiteral("{117045B3-1040-416E-82BD-EC7474DD2021}");
}  // namespace preview_classes

// The class registered for the extension (".txt") under the interface, or
// the null GUID. Keys are tried in this order: the extension's program
// identifier, the extension itself, the system associations of the
// extension and of its perceived type, and last a "VLC.backup" identifier
// kept beside a "VLC…" program identifier. A text that is no GUID gives the
// null GUID.
[[nodiscard]] TGUID GetRegisteredShellExtension(std::string_view extension, std::string_view interfaceId);

// Whether "CLSID\{…}" exists under HKEY_CLASSES_ROOT.
[[nodiscard]] bool PreviewHandlerOnSystem(const TGUID& previewHandlerGuid);

[[nodiscard]] inline bool IsNullGuid(const TGUID& guid) noexcept { return guid == TGUID(); }

}  // namespace qel
