// One field table per record of the mission text file: each row is one
// keyword of a block (or one value that only a dump shows), where its values
// live in the record, how the reader takes them and when the writer writes
// them. The reader, the writer and kvtool's dump all walk these tables, so a
// field is listed once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/data/tokenizer.h"

enum class FieldKind : uint8_t {
  kInts,        // count 32-bit numbers
  kBytes,       // count 8-bit numbers (the sub-goals)
  kShorts,      // count 16-bit numbers (a wind zone's heading and speed)
  kText,        // one word into a text buffer of size bytes, written in quotes
  kName,        // a terrain or file name: written bare unless it holds a blank, tab or comma
  kReal100,     // a real number stored × 100, truncated toward zero (read only)
  kChars4,      // four characters, zero-filled, not terminated (read only)
  kTypeByName,  // an item's type_id from the name of its definition, while type_id is 0
  kIgnored,     // accepted and ignored
};

enum class FieldWrite : uint8_t {
  kNever,    // read (or shown) but never written
  kAlways,
  kWhenSet,  // written when any of its values is not 0
};

enum class FieldRead : uint8_t {
  kAll,         // missing words read as 0
  kOnlyGiven,   // only the values the line has are set
  kAllOrNone,   // a line with fewer values than the row has is ignored
};

constexpr int kMaxFieldValues = 8;

struct FieldDef {
  const char* keyword;  // in the text file; null for a value that only a dump shows
  FieldKind kind;
  FieldWrite write;
  FieldRead read;
  uint8_t count;                   // values of a number row; 1 otherwise
  int32_t limit;                   // a number outside 0..limit makes the line bad; 0: any number
  uint32_t size;                   // capacity of a text buffer
  uint32_t at[kMaxFieldValues];    // offsets of the values from the start of the record
  const char* show;                // the dump's name of a row without keyword; null: not shown
};

// A dump names a row by its keyword (the name in show only when it has none);
// a row of several values is one array, in the order of the text file's line.

struct FieldTable {
  const FieldDef* rows;
  size_t count;
  const FieldDef* begin() const { return rows; }
  const FieldDef* end() const { return rows + count; }
};

// The records and what a row's offsets count from.
enum class FieldRecord {
  kGeneral,      // the Mission: the block also sets the item and event counts,
                 // the sub-goals and the legacy values
  kItem,         // MissionItem
  kWaypoint,     // WaypointPath
  kGroup,        // ItemGroup
  kWavList,      // WavList
  kLayer,        // the layer's name buffer
  kAreaTrigger,  // AreaTrigger
  kEvent,        // MissionEvent: its own lines, not the trigger and action rows
  kWind,         // WindZone
};
const FieldTable& fields_Table(FieldRecord record);

// The row of a keyword (ASCII case-insensitive), or null.
const FieldDef* fields_Find(const FieldTable& table, const char* keyword);
// Sets the record from a line whose first word is the row's keyword:
// kParseOk, or kParseBadLine for a number outside the row's limit.
int fields_Read(const FieldDef& row, void* record, const TokenLine& line);
// A line of a keyword not in the table is bad.
int fields_ReadLine(const FieldTable& table, void* record, const TokenLine& line);
// The same for a plain line of numbers as it stands in the text (n
// characters, no line end, text[0..n+15] readable: a reader's buffer with
// room after it): kParseOk when it was read exactly as the split
// line would be, kQuickLineDeclined for any other line (quotes, a NUL, a
// text row, a keyword not in the table, a value out of limits, thirty words
// or more, more than 64 characters), which is then left to the reader above.
// With last_row, the rows after *last_row (the row of the record's line read
// before, -1 at a record's first line) are tried first, and *last_row
// becomes the row of this line: lines mostly come in the table's order.
int fields_ReadPlainLine(FieldRecord table, void* record, const char* text, size_t n, int* last_row = nullptr);
// Reads the plain lines that follow one another from text (avail characters,
// text[0..avail+63] readable), each as fields_ReadPlainLine(..., last_row)
// reads it, up to the first it declines or whose LF is not among them: the
// characters of the lines taken, their line ends included, and in *lines
// how many they were. A declined line leaves *last_row as it was before it.
size_t fields_ReadPlainLines(FieldRecord table, void* record, const char* text, size_t avail, int* last_row, int* lines);
// The end of the line at text as fields_ReadPlainLines finds it: the LF among
// the first avail characters (text[0..avail+63] readable) when at most 64
// characters and a CR come before it, SIZE_MAX otherwise.
size_t fields_PlainLineEnd(const char* text, size_t avail);

// Whether two records hold the same values in every row the writer writes
// (texts compared up to their end).
bool fields_Same(const FieldTable& table, const void* a, const void* b);

// The longest line the writer writes: the reader delivers longer lines in
// pieces (and a line of 699 characters ends in a piece of its own).
constexpr size_t kMaxWrittenLine = 698;
// The row's line as the writer writes it ("  keyword values", without line
// end), or false when the row is not written for this record. Texts are cut
// at a line break and to what fits into kMaxWrittenLine.
bool fields_Line(const FieldDef& row, const void* record, std::string& line);
// The most characters fields_Lines writes for a record of the table, with
// line ends of up to 8 characters.
size_t fields_LinesRoom(const FieldTable& table);
// Writes every line of the table for this record at out, each ended with
// line_end (at most 8 characters), and gives the end of what it wrote. out
// has room for fields_LinesRoom(table) characters; the characters after the
// end may have been written over.
char* fields_Lines(const FieldTable& table, const void* record, char* out, const char* line_end = "\n");

// What a dump shows of a record, row by row in table order: each value with
// its row's place in the table and its name.
class FieldSink {
 public:
  virtual ~FieldSink() = default;
  virtual void number(size_t row, const char* name, int32_t value) = 0;
  virtual void array(size_t row, const char* name, const int32_t* values, int count) = 0;
  // a text of at most size bytes, not necessarily terminated
  virtual void text(size_t row, const char* name, const char* text, size_t size) = 0;
};
// The name a dump gives the row.
const char* fields_ShownName(const FieldDef& row);
void fields_Show(const FieldTable& table, const void* record, FieldSink& sink);
