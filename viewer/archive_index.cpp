/*
 * Finds the model files inside archives and reads one of them out. The search takes an archive's
 * header, then its directory as one block, and keeps the entries whose names end in .3di; a lookup
 * picks an entry, and the read opens that entry's archive again by its stored path. Offsets and
 * sizes come from the archives, so they are held against the real file length before a buffer is
 * sized by them.
 */
#include "viewer/archive_index.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "core/data/byte_reader.h"
#include "core/data/file_layer.h"

namespace {

std::string lowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool isModelName(const std::string& name) {
  static const std::string kExtension = ".3di";
  // The length test comes first: with a shorter name the start would wrap below zero and substr
  // would throw.
  return name.size() >= kExtension.size() && lowerCase(name.substr(name.size() - kExtension.size())) == kExtension;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The size of an open file, or -1.
int64_t fileSize(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  return std::ftell(f);
}

// Reads up to n bytes at offset; the count actually read.
size_t readAt(std::FILE* f, uint64_t offset, uint8_t* out, size_t n) {
  // long has 32 bits on Windows, so a larger offset would not reach fseek intact; it counts as
  // nothing read.
  if (offset > static_cast<uint64_t>(INT32_MAX)) return 0;
  if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return 0;
  return std::fread(out, 1, n, f);
}

}  // namespace

// The result is never 0, so a scan moves forward whatever the header says: a size of 32 steps by
// 32, 0 by 36 and 40 by 40.
uint64_t ArchiveDirectory::step() const { return entry_size == kPffEntrySize ? kPffEntrySize : (entry_size > kPffLongEntrySize ? entry_size : kPffLongEntrySize); }

bool archive_ReadHeader(const uint8_t* data, size_t size, ArchiveDirectory& dir) {
  ByteReader h(data, size);
  h.skip(8);
  dir.entry_count = h.u32();
  dir.entry_size = h.u32();
  dir.offset = h.u32();
  return h.ok();
}

void archive_AddModels(const ArchiveDirectory& dir, const uint8_t* data, size_t size, const std::string& archive,
                       std::vector<ArchiveModel>& index) {
  const ByteReader all(data, size);
  for (uint64_t i = 0; i < dir.entry_count; ++i) {
    const uint64_t at = i * dir.step();
    // The entry count is taken from the file as it stands; the end of the bytes is what bounds the
    // loop.
    if (at >= size) return;
    ByteReader e = all.sub(static_cast<size_t>(at), kPffEntrySize);
    e.seek(4);
    ArchiveModel m;
    m.data_offset = e.u32();
    m.data_size = e.u32();
    e.seek(16);
    char name[kPffNameSize + 1] = {};
    if (!e.bytes(name, kPffNameSize)) return;
    m.name = name;  // cut at the first NUL; sixteen letters without one stay whole
    if (!isModelName(m.name)) continue;
    m.archive = archive;
    index.push_back(std::move(m));
  }
}

std::vector<ArchiveModel> archive_SearchModels(const std::vector<std::string>& archives) {
  std::vector<ArchiveModel> index;
  for (const std::string& path : archives) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) continue;
    uint8_t head[kPffHeaderSize];
    ArchiveDirectory dir;
    if (readAt(f.get(), 0, head, sizeof head) != sizeof head || !archive_ReadHeader(head, sizeof head, dir)) continue;
    // only the part of the directory that lies inside the file is read
    const int64_t end = fileSize(f.get());
    // A failed size of -1 is skipped here too.
    if (end <= static_cast<int64_t>(dir.offset)) continue;
    const uint64_t wanted = dir.entry_count * dir.step();
    const uint64_t available = static_cast<uint64_t>(end) - dir.offset;
    // Ten 32-byte entries at offset 900 of a 1000-byte file want 320 bytes but get 100: three
    // whole entries, and the cut fourth ends the scan.
    std::vector<uint8_t> block(static_cast<size_t>(wanted < available ? wanted : available));
    block.resize(readAt(f.get(), dir.offset, block.data(), block.size()));
    archive_AddModels(dir, block.data(), block.size(), path, index);
  }
  return index;
}

const ArchiveModel* archive_FindModel(const std::vector<ArchiveModel>& index, const std::string& file) {
  // The earlier archive wins when two hold the same name. The pointer leads into index and lasts
  // only until that vector changes.
  for (const ArchiveModel& m : index)
    if (lowerCase(m.name) == file) return &m;
  return nullptr;
}

bool archive_ReadModel(const ArchiveModel& model, std::vector<uint8_t>& bytes) {
  bytes.clear();
  File f(std::fopen(model.archive.c_str(), "rb"));
  if (!f) return false;
  const int64_t end = fileSize(f.get());
  if (end < 0 || model.data_offset > end) return false;
  const uint64_t available = static_cast<uint64_t>(end) - model.data_offset;
  // A cut model still returns true, so the size of bytes can be below data_size.
  bytes.resize(static_cast<size_t>(model.data_size < available ? model.data_size : available));
  bytes.resize(readAt(f.get(), model.data_offset, bytes.data(), bytes.size()));
  return true;
}
