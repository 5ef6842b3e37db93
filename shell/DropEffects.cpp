/*
 * Converts between single drop effects, sets of them and the system's bit masks, and settles what
 * a set becomes when it is changed. The conversions depend on their argument alone, and the one
 * from set to mask builds its result from the one for a single effect. The assertion below ties
 * the constants to Qt's values, so a difference stops the build.
 */
#include "shell/DropEffects.h"

#include <QtCore/Qt>

namespace qel {

// So that a mask can be handed to Qt's drag and drop as it is.
static_assert(DROPEFFECT_NONE == Qt::IgnoreAction && DROPEFFECT_COPY == Qt::CopyAction &&
              DROPEFFECT_MOVE == Qt::MoveAction && DROPEFFECT_LINK == Qt::LinkAction);

TQelDropEffect DropEffectToQelDropEffect(DROPEFFECT effect) noexcept {
  switch (effect) {
    case DROPEFFECT_NONE: return TQelDropEffect::deNone;
    case DROPEFFECT_COPY: return TQelDropEffect::deCopy;
    case DROPEFFECT_MOVE: return TQelDropEffect::deMove;
    case DROPEFFECT_LINK: return TQelDropEffect::deLink;
    default: return TQelDropEffect::deDefault;
  }
}

DROPEFFECT QelDropEffectToDropEffect(TQelDropEffect effect) noexcept {
  switch (effect) {
    // The mapping does not round-trip here: deDefault goes out as a copy, and a copy comes back as
    // deCopy.
    case TQelDropEffect::deDefault:
    case TQelDropEffect::deCopy: return DROPEFFECT_COPY;
    case TQelDropEffect::deMove: return DROPEFFECT_MOVE;
    case TQelDropEffect::deLink: return DROPEFFECT_LINK;
    case TQelDropEffect::deNone: return DROPEFFECT_NONE;
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return DROPEFFECT_NONE;
}

DROPEFFECT QelDropEffectsToDropEffect(TQelDropEffects effects) noexcept {
  if (effects.Contains(TQelDropEffect::deDefault)) return DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  if (effects.Contains(TQelDropEffect::deNone)) return DROPEFFECT_NONE;
  DROPEFFECT mask = DROPEFFECT_NONE;
  for (const auto effect : {TQelDropEffect::deCopy, TQelDropEffect::deMove, TQelDropEffect::deLink})
    if (effects.Contains(effect)) mask |= QelDropEffectToDropEffect(effect);
  return mask;
}

namespace {

// A newly added exclusive effect replaces the set; one already held is dropped.
void ApplyExclusiveDropEffect(TQelDropEffects current, TQelDropEffects& newEffects, TQelDropEffect exclusive) noexcept {
  if (!newEffects.Contains(exclusive)) return;
  if (current.Contains(exclusive))
    newEffects.Exclude(exclusive);
  else
    newEffects = {exclusive};
}

}  // namespace

void SetDropEffects(TQelDropEffects& current, TQelDropEffects newEffects) noexcept {
  // The order decides a tie: from {deCopy}, a request for {deDefault, deNone} becomes {deNone}
  // here, so the next call finds no deDefault. Both calls compare with the old set, so current is
  // assigned last.
  ApplyExclusiveDropEffect(current, newEffects, TQelDropEffect::deNone);
  ApplyExclusiveDropEffect(current, newEffects, TQelDropEffect::deDefault);
  current = newEffects;
}

}  // namespace qel
