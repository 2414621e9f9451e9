/*
 * Carries out the page side of opening, saving and clearing. Both ways of opening share one
 * routine that reads into a separate mission and swaps it in only after the result is judged good.
 * The history's saved point then answers whether the user must be asked before the page is
 * replaced.
 */
#include "editor/session/page_files.h"

#include <filesystem>
#include <system_error>

#include "editor/session/history.h"

namespace {

OpenProblem problemOf(int code, const std::string& path) {
  switch (code) {
    case kParseOk: return OpenProblem::kNone;
    case kParseBadLine: return OpenProblem::kBadLine;
    case kParseOpenBlock: return OpenProblem::kOpenBlock;
    default: break;
  }
  // The remaining codes are told apart by examining the path itself. The directory test comes
  // first because a directory also exists and would otherwise be reported as kNoAccess. These
  // overloads report file system errors through ec instead of throwing.
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::u8path(path);
  if (std::filesystem::is_directory(p, ec)) return OpenProblem::kDirectory;
  if (!std::filesystem::exists(p, ec)) return OpenProblem::kMissing;
  return OpenProblem::kNoAccess;
}

template <typename Read>
OpenOutcome openWith(Page& p, const std::string& path, Read read) {
  OpenOutcome o;
  MissionPtr fresh(mission_New());
  if (!fresh) {
    o.problem = OpenProblem::kNoMemory;
    return o;
  }
  const int code = read(*fresh, o);
  o.problem = problemOf(code, path);
  if (!o.ok()) return o;  // the page keeps its mission, terrain, file and history
  // From here the old mission is gone, so terrain, path and history are brought in line with the
  // new one; the history restarts because its steps belonged to the replaced mission.
  p.mission = std::move(fresh);
  session_ResetTerrain(p);
  p.path = path;
  history_Reset(p.history);
  return o;
}

}  // namespace

OpenOutcome pagefiles_Open(Page& p, const std::string& path) {
  return openWith(p, path, [&](Mission& m, OpenOutcome& o) {
    return mission_LoadTextEx(m, path.c_str(), &o.status, &o.notes);
  });
}

OpenOutcome pagefiles_OpenText(Page& p, const std::string& path, const std::string& text) {
  return openWith(p, path, [&](Mission& m, OpenOutcome& o) {
    return mission_ReadText(m, text.data(), text.size(), &o.status, &o.notes);
  });
}

void pagefiles_Saved(Page& p, const std::string& path) {
  p.path = path;
  history_MarkSaved(p.history);
}

void pagefiles_Clear(Page& p) {
  session_ClearPage(p);
  history_Reset(p.history);
}

bool pagefiles_Unsaved(const Page& p) { return history_Modified(p.history); }

bool pagefiles_AskBeforeReplacing(const Page& p) { return pagefiles_Unsaved(p); }

ReplaceStep pagefiles_AfterAnswer(SaveAnswer a) {
  switch (a) {
    case SaveAnswer::kYes: return ReplaceStep::kSaveFirst;
    case SaveAnswer::kNo: return ReplaceStep::kGoOn;
    case SaveAnswer::kCancel: return ReplaceStep::kStop;
  }
  // Reached only by a value outside the enum; stopping leaves the page alone.
  return ReplaceStep::kStop;
}
