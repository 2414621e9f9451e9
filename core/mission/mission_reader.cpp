/*
 * Turns mission text into a Mission with a state machine whose state is the block now open. Lines
 * reach MissionHandler by three routes: quickMany takes runs of plainly written records, quick
 * takes one plain line, and line() handles what those leave. The routes share block_ and number_,
 * so a block begun by one can be continued or closed by another. load() clears the mission, runs
 * the parse over a file or a buffer, hands over the notes and, after a successful read, calls
 * mission_FixUpAfterLoad.
 */
#include "core/mission/mission_reader.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/data/tokenizer.h"
#include "core/mission/mission_fields.h"

namespace {

// The reader's state. kTriggerRows and kActionRows are nested in an event and return to kEvent at
// their "end"; the other blocks return to kNone.
enum class Block {
  kNone,
  kGeneral,
  kItem,
  kWaypoint,
  kEvent,
  kTriggerRows,
  kActionRows,
  kGroup,
  kWavList,
  kLayer,
  kWind,
  kAreaTrig,
  kBriefing,
};

struct BlockName {
  const char* name;
  Block block;
  int limit;  // record numbers 0..limit-1; 0 = no number
};

// The blocks allowed at the top level. The row blocks of an event are absent because eventLine()
// opens them.
const BlockName kBlocks[] = {
    {"general_information", Block::kGeneral, 0},
    {"item", Block::kItem, kMaxItems},
    {"waypoint", Block::kWaypoint, kMaxPaths},
    {"event", Block::kEvent, kMaxEvents},
    {"group", Block::kGroup, kMaxGroups},
    {"wav_list", Block::kWavList, kMaxWavLists},
    {"layer", Block::kLayer, kMaxLayers},
    {"areatrig", Block::kAreaTrig, kMaxAreaTriggers},
    {"wind", Block::kWind, 0},
    {"briefing", Block::kBriefing, 0},
};

// The word is the keyword (given in lower case), ASCII letters compared without regard to case.
template <size_t N>
bool is(const char* word, const char (&keyword)[N]) {
  // A word shorter than the keyword differs at its terminating zero, so the loop never reads past
  // its end.
  for (size_t i = 0; i + 1 < N; ++i) {
    const unsigned char c = static_cast<unsigned char>(word[i]);
    if ((c >= 'A' && c <= 'Z' ? c + 32 : c) != static_cast<unsigned char>(keyword[i])) return false;
  }
  // Rejects longer words: "endbriefing" matches the first three letters of "end" but has 'b' here.
  return word[N - 1] == '\0';
}

class MissionHandler {
 public:
  explicit MissionHandler(Mission& m) : m_(m) {}

  // A plain line of numbers inside a record's block, read where it stands;
  // anything else goes through line().
  static int quick(void* self, const char* text, size_t n) {
    // The parser passes back the context pointer that load() set, which is the handler itself.
    MissionHandler& h = *static_cast<MissionHandler*>(self);
    switch (h.block_) {
      case Block::kGeneral: return fields_ReadPlainLine(FieldRecord::kGeneral, &h.m_, text, n, &h.last_row_);
      case Block::kItem: return fields_ReadPlainLine(FieldRecord::kItem, &h.m_.items[h.number_], text, n, &h.last_row_);
      case Block::kWaypoint: return fields_ReadPlainLine(FieldRecord::kWaypoint, &h.m_.paths[h.number_], text, n, &h.last_row_);
      case Block::kGroup: return fields_ReadPlainLine(FieldRecord::kGroup, &h.m_.groups[h.number_], text, n, &h.last_row_);
      case Block::kAreaTrig:
        return fields_ReadPlainLine(FieldRecord::kAreaTrigger, &h.m_.area_triggers[h.number_], text, n, &h.last_row_);
      // Events, wav lists, layers, wind and briefings are declined here and read by line().
      default: return kQuickLineDeclined;
    }
  }

  // The lines the writer writes for records of numbers, read where they
  // stand: a record's plain lines, its "end" line, the empty line after it and
  // the "begin NAME NUMBER" of the next, each doing what line() does with it;
  // the first line of any other kind is left to line().
  static size_t quickMany(void* self, const char* text, size_t avail, int line, int* lines) {
    // Alternates between the plain lines of an open block and the single "end", empty or "begin"
    // line that follows. Only lines wholly dealt with move at and count forward, so the parser can
    // resume exactly at the first line left over.
    MissionHandler& h = *static_cast<MissionHandler*>(self);
    size_t at = 0;
    int count = 0;
    for (;;) {
      if (h.block_ != Block::kNone) {
        int k = 0;
        at += h.plainLines(text + at, avail - at, &k);
        count += k;
      }
      const char* const p = text + at;
      const size_t lf = fields_PlainLineEnd(p, avail - at);
      if (lf == SIZE_MAX) break;
      // The CR is left out of the length, so the tests on "end" and on the digits of a number work
      // for LF and CR LF text alike.
      const size_t n = lf > 0 && p[lf - 1] == '\r' ? lf - 1 : lf;
      // Passing line + count gives writtenBegin the number of this very line, which it keeps for
      // the notes.
      if (h.block_ == Block::kNone ? !h.writtenBegin(p, n, line + count) : !h.writtenEnd(p, n)) break;
      at += lf + 1;
      ++count;
    }
    *lines = count;
    return at;
  }

  int line(const TokenLine* tl, int number) {
    // A null line marks the end of the text; a block still open then makes the read fail.
    if (!tl) return block_ == Block::kNone ? kParseOk : kParseOpenBlock;
    const char* kw = tok_Word(*tl, 0);
    switch (block_) {
      case Block::kNone:
        // Set before beginBlock(), because keepLine() stores this value. Nested "begin triggers"
        // lines do not pass here, so an event left open in its rows is reported at the event's own
        // line.
        begin_line_ = number;
        return beginBlock(*tl);
      case Block::kBriefing:
        // A plain "end" does not close a briefing. For any other line the second word is the text,
        // whatever the first word is.
        if (is(kw, "endbriefing")) return endBriefing();
        appendBriefing(tok_Word(*tl, 1));
        return kParseOk;
      case Block::kTriggerRows:
      case Block::kActionRows:
        if (is(kw, "end")) {
          // Closes the rows but not the event, which needs an "end" of its own; number_ still
          // names the event.
          block_ = Block::kEvent;
          return kParseOk;
        }
        return eventRow(*tl);
      default:
        if (is(kw, "end")) {
          block_ = Block::kNone;
          return kParseOk;
        }
        return blockLine(*tl);
    }
  }

 private:
  // The plain lines of the record's block at text.
  size_t plainLines(const char* text, size_t avail, int* lines) {
    // Must serve the same blocks as quick() and writtenEnd(); a block that is not listed consumes
    // nothing and goes line by line through line().
    int* const last = &last_row_;
    switch (block_) {
      case Block::kGeneral: return fields_ReadPlainLines(FieldRecord::kGeneral, &m_, text, avail, last, lines);
      case Block::kItem: return fields_ReadPlainLines(FieldRecord::kItem, &m_.items[number_], text, avail, last, lines);
      case Block::kWaypoint:
        return fields_ReadPlainLines(FieldRecord::kWaypoint, &m_.paths[number_], text, avail, last, lines);
      case Block::kGroup: return fields_ReadPlainLines(FieldRecord::kGroup, &m_.groups[number_], text, avail, last, lines);
      case Block::kAreaTrig:
        return fields_ReadPlainLines(FieldRecord::kAreaTrigger, &m_.area_triggers[number_], text, avail, last, lines);
      default: *lines = 0; return 0;
    }
  }

  // "end" and what follows it in a block of plain lines: the block ends, as
  // in line() (whose first word is then "end"); false for any other line.
  bool writtenEnd(const char* p, size_t n) {
    switch (block_) {
      case Block::kGeneral:
      case Block::kItem:
      case Block::kWaypoint:
      case Block::kGroup:
      case Block::kAreaTrig: break;
      default: return false;
    }
    // Stricter than line(): lower case, no indent, and a blank or nothing after the word. "End
    // item" is therefore left to line(), which accepts it.
    if (n < 3 || p[0] != 'e' || p[1] != 'n' || p[2] != 'd' || (n > 3 && p[3] != ' ')) return false;
    block_ = Block::kNone;
    return true;
  }

  // Between blocks: an empty line (line() is not called for it) or the
  // writer's "begin NAME NUMBER" of a record of numbers, begun as
  // beginBlock() begins it; false for any other line, left to line().
  bool writtenBegin(const char* p, size_t n, int line_number) {
    if (n == 0) return true;
    struct Written {
      const char* text;  // "begin NAME "
      size_t length;
      Block block;
      int limit;
    };
    static const Written kWritten[] = {{"begin item ", 11, Block::kItem, kMaxItems},
                                       {"begin waypoint ", 15, Block::kWaypoint, kMaxPaths},
                                       {"begin group ", 12, Block::kGroup, kMaxGroups},
                                       {"begin areatrig ", 15, Block::kAreaTrig, kMaxAreaTriggers}};
    if (n < 7 || std::memcmp(p, "begin ", 6) != 0) return false;
    for (const Written& w : kWritten) {
      // Leaves room for one to four digits: "begin item 12" has 13 characters against a prefix of
      // 11, so two digits follow.
      if (n <= w.length || n > w.length + 4 || std::memcmp(p, w.text, w.length) != 0) continue;
      int32_t number = 0;  // one to four digits: a number the general way reads the same
      for (size_t i = w.length; i < n; ++i) {
        // Unsigned arithmetic lets one test reject both sides: a blank (32) minus 48 wraps to a
        // huge value above 9. With four digits at most, number stays within 9999 and cannot
        // overflow.
        const unsigned d = static_cast<unsigned char>(p[i]) - 0u - '0';
        if (d > 9) return false;
        number = number * 10 + static_cast<int32_t>(d);
      }
      if (number >= w.limit) return false;  // a bad line, which line() reports
      begin_line_ = line_number;
      number_ = number;
      block_ = w.block;
      // A new record starts with no row read yet; the row of the previous record must not carry
      // over.
      last_row_ = -1;
      keepLine(w.block, number);
      if (w.block == Block::kItem) item_blocks_[static_cast<size_t>(number)] = true;
      return true;
    }
    return false;
  }

  // Opens a top-level block, with the name matched in any case. An unknown name, or a first word
  // other than "begin", is a bad line.
  int beginBlock(const TokenLine& tl) {
    if (!is(tok_Word(tl, 0), "begin")) return kParseBadLine;
    const char* name = tok_Word(tl, 1);
    for (const BlockName& b : kBlocks) {
      if (!str_EqualNoCase(name, b.name)) continue;
      const int32_t n = tok_Int(tok_Word(tl, 2));
      // The guard for every later use of number_ as an index into the mission's tables. Blocks
      // with limit 0 skip it, so their number must not be used as an index.
      if (b.limit && (n < 0 || n >= b.limit)) return kParseBadLine;
      number_ = n;
      block_ = b.block;
      last_row_ = -1;
      keepLine(b.block, n);
      if (b.block == Block::kItem) item_blocks_[static_cast<size_t>(n)] = true;
      if (b.block == Block::kEvent) event_blocks_[static_cast<size_t>(n)] = true;
      if (b.block == Block::kWind) startWindZone(n);
      return kParseOk;
    }
    return kParseBadLine;
  }

  // Expects n already checked against the limit and begin_line_ already set. If a record has two
  // blocks, the later line replaces the earlier.
  void keepLine(Block block, int32_t n) {
    auto keep = [&](std::vector<int>& lines, int32_t limit) {
      // Sized at the first block of its kind, so a file without such blocks leaves the list empty;
      // check its size before indexing.
      if (lines.empty()) lines.assign(static_cast<size_t>(limit), 0);
      lines[static_cast<size_t>(n)] = begin_line_;
    };
    if (block == Block::kGeneral) lines_.general_line = begin_line_;
    if (block == Block::kItem) keep(lines_.item_lines, kMaxItems);
    if (block == Block::kWaypoint) keep(lines_.path_lines, kMaxPaths);
    if (block == Block::kEvent) keep(lines_.event_lines, kMaxEvents);
  }

  // The number is not a position: blocks numbered 1, 2 and 5 give three zones in that order.
  void startWindZone(int32_t n) {
    // zone 1 starts a new list; any other number follows the zone read last
    if (n == 1) m_.wind_zones.clear();
    m_.wind_zones.emplace_back();
  }

  // Sends a line to the field table of the open record. A layer is passed without & because the
  // entry is itself a character array.
  int blockLine(const TokenLine& tl) {
    auto read = [&](FieldRecord r, void* record) { return fields_ReadLine(fields_Table(r), record, tl); };
    switch (block_) {
      case Block::kGeneral: return read(FieldRecord::kGeneral, &m_);
      case Block::kItem: return read(FieldRecord::kItem, &m_.items[number_]);
      case Block::kWaypoint: return read(FieldRecord::kWaypoint, &m_.paths[number_]);
      case Block::kEvent: return eventLine(tl);
      case Block::kGroup: return read(FieldRecord::kGroup, &m_.groups[number_]);
      case Block::kWavList: return read(FieldRecord::kWavList, &m_.wav_lists[number_]);
      case Block::kLayer: return read(FieldRecord::kLayer, m_.layers[number_]);
      case Block::kAreaTrig: return read(FieldRecord::kAreaTrigger, &m_.area_triggers[number_]);
      case Block::kWind: return windLine(tl);
      default: return kParseBadLine;
    }
  }

  // Looks the field up itself so that an unknown keyword can be passed over; the other records
  // hand the whole line to fields_ReadLine.
  int windLine(const TokenLine& tl) {
    if (m_.wind_zones.empty()) return kParseOk;
    WindZone& z = m_.wind_zones.back();  // the zone this block started
    const FieldTable& table = fields_Table(FieldRecord::kWind);
    const FieldDef* f = fields_Find(table, tok_Word(tl, 0));
    return f ? fields_Read(*f, &z, tl) : kParseOk;  // other keywords of a wind block are ignored
  }

  // Handles the event's own fields and the "begin triggers N" and "begin actions N" lines, which
  // switch block_ so that the following lines go to eventRow().
  int eventLine(const TokenLine& tl) {
    MissionEvent& e = m_.events[number_];
    const char* kw = tok_Word(tl, 0);
    if (is(kw, "begin")) {
      const char* which = tok_Word(tl, 1);
      const int32_t count = tok_Int(tok_Word(tl, 2));
      // Checked before anything is stored, so a count outside 0..kMaxEventRows leaves the event's
      // counts as they were.
      if (count < 0 || count > kMaxEventRows) return kParseBadLine;
      if (is(which, "triggers")) {
        e.trigger_count = count;
        block_ = Block::kTriggerRows;
      } else if (is(which, "actions")) {
        e.action_count = count;
        block_ = Block::kActionRows;
      } else {
        return kParseBadLine;
      }
      // Both kinds of rows share this counter, so it restarts for each row block.
      row_ = 0;
      return kParseOk;
    }
    return fields_ReadLine(fields_Table(FieldRecord::kEvent), &e, tl);
  }

  int eventRow(const TokenLine& tl) {
    // Guards the row arrays by the rows actually met, independently of the count announced.
    if (row_ >= kMaxEventRows) return kParseBadLine;
    MissionEvent& e = m_.events[number_];
    auto w = [&](int i) { return tok_Int(tok_Word(tl, i)); };
    if (block_ == Block::kTriggerRows) {
      int32_t* f = e.triggers[row_].f;
      for (int i = 0; i < 7; ++i) f[i] = w(i);
      // Rows have no keyword, so word 0 is already a number. The eighth is optional: a row of
      // seven leaves f[7] untouched.
      if (tl.count >= 8) f[7] = w(7);
    } else {
      // rows are written as fields 1, 2, 4, 5, 6, 7, 3, 8
      int32_t* f = e.actions[row_].f;
      // For example, the row 10 20 30 40 50 60 70 80 is stored as f = 10, 20, 70, 30, 40, 50, 60,
      // 80.
      f[0] = w(0);
      f[1] = w(1);
      f[3] = w(2);
      f[4] = w(3);
      f[5] = w(4);
      f[6] = w(5);
      if (tl.count >= 7) {
        f[2] = w(6);
        f[7] = w(7);
      }
    }
    ++row_;
    return kParseOk;
  }

  void appendBriefing(const char* text) {
    // Pieces are joined with nothing between them, since the writer cuts the text every 100
    // characters regardless of words. The room passed on shrinks by what is already there.
    const size_t have = std::strlen(m_.briefing);
    str_Copy(m_.briefing + have, kBriefingSize - have, text);
  }

  int endBriefing() {
    // Line breaks are written as '|' to keep each piece on one line; they are restored once all
    // pieces are joined.
    for (char* p = m_.briefing; *p; ++p)
      if (*p == '|') *p = '\n';
    block_ = Block::kNone;
    return kParseOk;
  }

 public:
  // The line of the last block begun, and the counted records with no block of their own.
  int beginLine() const { return begin_line_; }
  // Counts the records below count that had no block: with count 3 and blocks 0 and 2 seen, the
  // result is 1. A count beyond the table is cut at its size, and a negative one gives 0.
  int missingBlocks(int32_t count, const std::vector<bool>& seen) const {
    int n = 0;
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(seen.size()); ++i)
      if (!seen[static_cast<size_t>(i)]) ++n;
    return n;
  }
  const std::vector<bool>& itemBlocks() const { return item_blocks_; }
  const std::vector<bool>& eventBlocks() const { return event_blocks_; }
  // Not const, so that load() can move the lists out.
  MissionReadNotes& lines() { return lines_; }

 private:
  Mission& m_;
  Block block_ = Block::kNone;
  // Keeps its value after the block closes, so it means an open block only when the parse ended
  // with kParseOpenBlock.
  int begin_line_ = 0;
  MissionReadNotes lines_;  // the records' lines
  std::vector<bool> item_blocks_ = std::vector<bool>(kMaxItems, false);
  std::vector<bool> event_blocks_ = std::vector<bool>(kMaxEvents, false);
  // The open record's index, range-checked for numbered blocks before block_ is set.
  int32_t number_ = 0;
  int row_ = 0;
  int last_row_ = -1;  // the field row of the block's plain line read last
};

}  // namespace

namespace {
template <typename Parse>
int load(Mission& m, ParseStatus* status, MissionReadNotes* notes, Parse parse) {
  // Comes before the parse, so the old contents are gone even when the file cannot be opened.
  mission_Clear(m);
  MissionHandler handler(m);
  QuickLine quick;
  quick.read = &MissionHandler::quick;
  quick.context = &handler;
  quick.read_many = &MissionHandler::quickMany;
  const ParseStatus read = parse([&](const TokenLine* tl, int n) { return handler.line(tl, n); }, quick);
  if (status) *status = read;
  // The line notes are filled in on failure too, so a message can still point into the file.
  if (notes) {
    *notes = MissionReadNotes();
    notes->general_line = handler.lines().general_line;
    notes->item_lines = std::move(handler.lines().item_lines);
    notes->path_lines = std::move(handler.lines().path_lines);
    notes->event_lines = std::move(handler.lines().event_lines);
    if (read.code == kParseOpenBlock) notes->open_block_line = handler.beginLine();
  }
  // Past this point the read succeeded. The missing-block totals need this, since a partial read
  // would count records that were simply not reached.
  if (!read.ok()) return read.code;
  if (notes) {
    notes->items_without_block = handler.missingBlocks(m.item_count, handler.itemBlocks());
    notes->events_without_block = handler.missingBlocks(m.event_count, handler.eventBlocks());
  }
  mission_FixUpAfterLoad(m);
  return kParseOk;
}
}  // namespace

int mission_LoadTextEx(Mission& m, const char* path, ParseStatus* status, MissionReadNotes* notes) {
  return load(m, status, notes, [&](const LineHandler& h, QuickLine q) { return ParseTextFile(path, h, q); });
}

int mission_ReadText(Mission& m, const char* data, size_t size, ParseStatus* status, MissionReadNotes* notes) {
  return load(m, status, notes, [&](const LineHandler& h, QuickLine q) { return ParseTextBuffer(data, size, h, q); });
}
