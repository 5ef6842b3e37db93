#pragma once
// The drop effects of drag and drop as the shell controls speak of them, and
// their mapping to the drop-effect bits of the system (DROPEFFECT values,
// which are Qt's drop actions bit for bit).

#include <cstdint>

#include "core/EnumSet.h"
#include "core/EnumTexts.h"

namespace qel {

QEL_ENUM(TQelDropEffect, deDefault, deCopy, deMove, deLink, deNone);
using TQelDropEffects = EnumSet<TQelDropEffect>;

using DROPEFFECT = std::uint32_t;
inline constexpr DROPEFFECT DROPEFFECT_NONE = 0;
inline constexpr DROPEFFECT DROPEFFECT_COPY = 1;
inline constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
inline constexpr DROPEFFECT DROPEFFECT_LINK = 4;

// One effect for each single bit and for none; any other value (several bits
// included) is deDefault.
[[nodiscard]] TQelDropEffect DropEffectToQelDropEffect(DROPEFFECT effect) noexcept;
// deDefault is a copy.
[[nodiscard]] DROPEFFECT QelDropEffectToDropEffect(TQelDropEffect effect) noexcept;
// deDefault allows copy, move and link; otherwise deNone allows nothing;
// otherwise the members' bits together.
[[nodiscard]] DROPEFFECT QelDropEffectsToDropEffect(TQelDropEffects effects) noexcept;

// current becomes newEffects, where deNone and deDefault exclude everything
// else: adding one of them to a set replaces the set, and adding other
// effects to a set that held one of them drops it.
void SetDropEffects(TQelDropEffects& current, TQelDropEffects newEffects) noexcept;

}  // namespace qel
