/*
 * Simple tests on a mission's item count, plus the terrain name for page 1, decide what is offered
 * or backed up.
 */
#include "editor/session/page_backup.h"

bool shell_OfferPage1OnExit(const Mission& m) { return m.item_count > 0 || m.general.terrain[0] != '\0'; }
bool shell_OfferPage2OnExit(const Mission& m) { return m.item_count > 0; }

std::string shell_BackupFileName(int page) { return page == 1 ? "VEVE2BCK.MIS" : "VEVE1BCK.MIS"; }
bool shell_PageNeedsBackup(const Mission& m) { return m.item_count > 0; }
