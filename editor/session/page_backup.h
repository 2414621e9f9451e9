// Which pages are offered for saving on exit and backed up, and the backup
// files' names.
#pragma once

#include <string>

#include "core/mission/mission.h"

// Page 1 is offered for saving on exit when it holds items or names a terrain;
// page 2 when it holds items.
bool shell_OfferPage1OnExit(const Mission& m);
bool shell_OfferPage2OnExit(const Mission& m);
// The backup file name of a page (0 or 1): "VEVE1BCK.MIS" or "VEVE2BCK.MIS",
// written to "C:\" and, when that fails, to the user's temporary folder.
std::string shell_BackupFileName(int page);
// Pages that hold items are backed up.
bool shell_PageNeedsBackup(const Mission& m);
