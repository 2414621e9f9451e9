// Where a page's autosaved copies go and what becomes of them: a page with a
// file keeps them in "autosave" beside the file; an untitled page keeps them
// in the game folder's "autosave" as "untitled-<page>.N.mis" (page 1 or 2),
// offered back at the next start. Answering No to "save changes?" discards
// the copies written after the page's file, so that work thrown away is not
// offered again.
#pragma once

#include <string>

#include "editor/session/autosave.h"

// The folder and the common name of a page's copies (page 0 or 1).
std::string autosave_PageFolder(const std::string& mission_path, const std::string& game_dir);
std::string autosave_PageBase(const std::string& mission_path, int page);

// The newest copy of an untitled page, empty when there is none.
std::string autosave_UntitledCopy(const std::string& game_dir, int page);

// Removes the page's copies that are newer than its file (every copy of an
// untitled page, or of a file that is gone); the number removed.
int autosave_Discard(const std::string& mission_path, int page, const std::string& game_dir);

// The recovery question: the newer copy named first, then the older file.
std::string autosave_RecoverQuestion(const std::string& copy, const std::string& mission);
// The question at start for an untitled page's copy.
std::string autosave_UntitledQuestion(const std::string& copy, int page);
