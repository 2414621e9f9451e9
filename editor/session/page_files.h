// What Open, Save, Clear and Export change in a page, as plain functions the
// file commands call: opening reads into a fresh mission and replaces the
// page only when the read succeeds; saving and clearing move the page's file
// name and its saved point; the questions before Open, Clear and Exit.
#pragma once

#include <string>

#include "core/data/tokenizer.h"
#include "core/mission/mission_reader.h"
#include "editor/session/session.h"

// Why a mission file could not be opened.
enum class OpenProblem { kNone, kMissing, kDirectory, kNoAccess, kBadLine, kOpenBlock, kNoMemory };

struct OpenOutcome {
  OpenProblem problem = OpenProblem::kNone;
  ParseStatus status;      // the reader's status (a bad line names its line and text)
  MissionReadNotes notes;  // the open block's first line; records without a block
  bool ok() const { return problem == OpenProblem::kNone; }
};

// Reads path into a fresh mission. On success the page takes it with the file
// name, an empty history and cleared terrain images (the caller loads the
// terrain the mission names); on failure the page is left exactly as it was.
OpenOutcome pagefiles_Open(Page& p, const std::string& path);
// The same with the file's text given (the problem of a file that cannot be
// read is then the caller's).
OpenOutcome pagefiles_OpenText(Page& p, const std::string& path, const std::string& text);

// A save wrote the page to path: it becomes the page's file and its saved point.
void pagefiles_Saved(Page& p, const std::string& path);
// Clear: an empty page without a file, history or terrain.
void pagefiles_Clear(Page& p);

// Whether a page has changes its file does not hold.
bool pagefiles_Unsaved(const Page& p);
// Open and Clear over a page ask first only when it has unsaved changes.
bool pagefiles_AskBeforeReplacing(const Page& p);

// What the answer to a Yes / No / Cancel question lets happen next.
enum class SaveAnswer { kYes, kNo, kCancel };
enum class ReplaceStep { kSaveFirst, kGoOn, kStop };
ReplaceStep pagefiles_AfterAnswer(SaveAnswer a);
