/*
 * Builds the hint from the name's length in bytes; exactly 31 still fits, 32 gives the other text.
 * Both formats take length, then limit.
 */
#include "editor/forms/name_hint.h"

#include "core/data/text_format.h"
#include "core/data/text_table.h"

std::string form_NameHint(const std::string& name) {
  const int n = static_cast<int>(name.size());
  if (n <= kGameNameKept)
    return text_Format(text_GetOr("General Information", "NAME_FITS", "%i of %i characters"), {n, kGameNameKept});
  return text_Format(text_GetOr("General Information", "NAME_CUT", "%i characters: the game keeps %i"),
                     {n, kGameNameKept});
}
