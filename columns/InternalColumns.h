#pragma once
// The program's own property sets beside the view types and pattern targets:
// internal columns that lists and filters carry, auxiliary columns that single
// features read, and the column that stands for an interface of an object.

#include <cstdint>
#include <vector>

#include "columns/ShellColumnId.h"
#include "core/EnumSet.h"
#include "core/EnumTexts.h"

namespace qel {

// One column per TViewType; the property id is the ordinal.
inline constexpr TGUID ViewTypeFmtid = GuidLiteral("{DE632DE0-4253-4BAB-85C4-CA3BE18AA0F6}");
// The pattern targets that have no view type of their own (property ids 54 to 61).
inline constexpr TGUID PatternTargetFmtid = GuidLiteral("{B0461F53-EAF6-4DA1-B879-BEA641BF670E}");
inline constexpr TGUID InternalColumnFmtid = GuidLiteral("{F074E564-364D-42FA-B848-3BA8DCB31D0E}");
// Property ids 1, 4, 5, 6, 7, 53, 100, 101 and 102; each belongs to the feature that reads it.
inline constexpr TGUID AuxiliaryColumnFmtid = GuidLiteral("{EE078ABB-E874-41A0-8C36-0A0B1F756184}");

inline constexpr TShellColumnId ChildCountColumn{InternalColumnFmtid, 200};
// Its value is a TCompressionStates: 1 not compressed, 2 compressed.
inline constexpr TShellColumnId CompressionStateColumn{InternalColumnFmtid, 203};
inline constexpr TShellColumnId EnumeratorFeaturesColumn{InternalColumnFmtid, 204};
inline constexpr TShellColumnId PathPrefixColumn{InternalColumnFmtid, 205};
inline constexpr TShellColumnId ItemCountColumn{InternalColumnFmtid, 206};
inline constexpr TShellColumnId PermissionAddedColumn{InternalColumnFmtid, 208};
inline constexpr TShellColumnId PermissionRemovedColumn{InternalColumnFmtid, 209};
inline constexpr TShellColumnId InheritanceColumn{InternalColumnFmtid, 210};
inline constexpr TShellColumnId UserGroupColumn{InternalColumnFmtid, 211};

// The current time, the same for every item.
inline constexpr TShellColumnId CurrentTimeColumn{AuxiliaryColumnFmtid, 5};

// A column with this property id stands for an interface of the object; its
// format GUID is the interface's identifier, and its value the object itself.
inline constexpr std::uint32_t InterfaceColumnPid = 0x7FFFFFF3;
// The object as IItemIdList, the shell item of a result.
inline constexpr TShellColumnId ItemIdListColumn{GuidLiteral("{A2D3665D-67FB-4EF0-BD8E-BB58150487DF}"),
                                                 InterfaceColumnPid};

using TMetaDataArray = std::vector<TShellColumnId>;

QEL_ENUM(TCompressionState, compr_no, compr_yes);
using TCompressionStates = EnumSet<TCompressionState>;

}  // namespace qel
