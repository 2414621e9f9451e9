/*
 * Turns the bytes of a text file into sections of keys paired with string records, and answers
 * lookups by section and key. Loading checks the file once and keeps pointers into the table's own
 * block, so a found text is valid only while its table lives. Lookups scan linearly without regard
 * to case; the shorter calls go through one process-wide default table, which must be set first or
 * they give their fallback text.
 */
#include "core/data/text_table.h"

#include "core/data/byte_reader.h"
#include "core/data/file_layer.h"
#include "core/data/text_format.h"
#include "core/data/strings.h"

const char kBadTextString[] = "Bad Texttool String";

namespace {
// Borrowed, not owned: whoever sets the default keeps that table alive until another is set.
const TextTable* g_default = nullptr;
constexpr size_t kHeaderSize = 16;
constexpr size_t kStringRecordSize = 16;
}  // namespace

std::unique_ptr<TextTable> text_FromBytes(std::vector<uint8_t> bytes) {
  auto t = std::make_unique<TextTable>();
  t->block = std::move(bytes);
  ByteReader r(t->block.data(), t->block.size());
  r.skip(4);
  const uint32_t index_offset = r.u32();
  r.skip(4);
  const uint32_t n = r.u32();
  if (!r.ok()) return nullptr;
  // Dividing keeps a huge count from overflowing the product: a 64-byte file allows (64 - 16) / 16
  // = 3 records.
  if (n > (r.size() - kHeaderSize) / kStringRecordSize) return nullptr;
  const size_t pool = kHeaderSize + kStringRecordSize * static_cast<size_t>(n);

  t->strings.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t off = r.u32();
    r.skip(kStringRecordSize - 4);
    const char* s = r.cstrAt(pool + static_cast<size_t>(off));
    if (!r.ok() || !s) return nullptr;
    t->strings.push_back(s);
  }

  // Keeps the subtraction below from wrapping.
  if (index_offset > r.size()) return nullptr;
  ByteReader idx = r.sub(index_offset, r.size() - index_offset);
  const uint32_t m = idx.u32();
  if (!idx.ok() || m > idx.remaining() / 8) return nullptr;
  // Key offsets count from just past the section count, and the names follow the 8-byte entries:
  // index offset 100 with 2 sections gives key base 104 and first name at 120.
  const size_t key_base = static_cast<size_t>(index_offset) + 4;
  size_t name_pos = key_base + 8 * static_cast<size_t>(m);
  uint32_t k = 0;
  t->sections.resize(m);
  for (uint32_t i = 0; i < m; ++i) {
    TextTable::Section& s = t->sections[i];
    const uint32_t key_offset = idx.u32();
    s.key_count = idx.u32();
    // Key counts of 3, 2 and 4 give first records 0, 3 and 5.
    s.first_record = k;
    k += s.key_count;  // wraps like the 32-bit sum it is; lookups check against N
    s.name = r.cstrAt(name_pos);
    if (!s.name) return nullptr;
    name_pos += std::strlen(s.name) + 1;
    size_t key_pos = key_base + key_offset;
    if (s.key_count > r.size()) return nullptr;  // every key needs at least one byte
    s.keys.reserve(s.key_count);
    for (uint32_t j = 0; j < s.key_count; ++j) {
      const char* key = r.cstrAt(key_pos);
      if (!key) return nullptr;
      s.keys.push_back(key);
      key_pos += std::strlen(key) + 1;
    }
  }
  return t;
}

std::unique_ptr<TextTable> text_Load(const char* file_name) {
  std::vector<uint8_t> bytes;
  if (!file_LoadFileEx(file_name, bytes)) return nullptr;
  return text_FromBytes(std::move(bytes));
}

void text_SetDefault(const TextTable* table) { g_default = table; }
const TextTable* text_Default() { return g_default; }

const char* text_Find(const TextTable* table, const char* section, const char* key) {
  if (!table || !section || !key) return nullptr;
  for (const TextTable::Section& s : table->sections) {
    if (!str_EqualNoCase(s.name, section)) continue;
    for (uint32_t j = 0; j < s.key_count; ++j) {
      if (!str_EqualNoCase(s.keys[j], key)) continue;
      // Key j of a section owns record first_record + j; the sum is taken in 64 bits so it cannot
      // wrap back into range.
      const uint64_t record = static_cast<uint64_t>(s.first_record) + j;
      if (record >= table->strings.size()) return nullptr;
      return table->strings[static_cast<size_t>(record)];
    }
    return nullptr;  // a later section of the same name is never consulted
  }
  return nullptr;
}

const char* text_Get(const char* section, const char* key) {
  const char* s = text_Find(g_default, section, key);
  return (s && *s) ? s : kBadTextString;
}

const char* text_FindNumbered(const TextTable* table, const char* section,
                              const char* key_pattern, int number) {
  const std::string key = text_Format(key_pattern, {number});
  return text_Find(table, section, key.c_str());
}

std::vector<std::string> text_NumberedList(const TextTable* table, const char* section,
                                           const char* key_pattern) {
  std::vector<std::string> out;
  // Only a missing key ends the list, so empty texts are kept; with keys 0, 1 and 3 present, the
  // result holds two texts.
  for (int i = 0;; ++i) {
    const char* s = text_FindNumbered(table, section, key_pattern, i);
    if (!s) break;
    out.emplace_back(s);
  }
  return out;
}

const char* text_GetOr(const char* section, const char* key, const char* fallback) {
  const char* t = text_Find(text_Default(), section, key);
  return t && *t ? t : fallback;
}
