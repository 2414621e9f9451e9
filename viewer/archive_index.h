// The viewer's own index of the model files packed in its archives: every
// directory entry whose name ends in ".3di", in archive order and then in
// directory order. Only name, data offset and data size are read; the entry's
// flags are not, so packed models are expected unscrambled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The viewer's archives, searched in this order, in the current directory.
inline const std::vector<std::string>& archive_ViewerArchives() {
  static const std::vector<std::string> names = {"kvbase.pff", "kv.pff", "kv1.pff"};
  return names;
}

struct ArchiveModel {
  std::string name;  // the entry's name up to its first NUL
  uint32_t data_offset = 0;
  uint32_t data_size = 0;
  std::string archive;  // the path the archive was opened by
};

// What the viewer reads of an archive's 20-byte header; neither the header
// size nor the signature is checked.
struct ArchiveDirectory {
  uint32_t entry_count = 0;
  uint32_t entry_size = 0;
  uint32_t offset = 0;
  // Bytes from one entry to the next: a 32-byte entry is the plain form, every
  // other size is read as the longer 36-byte form.
  uint64_t step() const;
};
bool archive_ReadHeader(const uint8_t* data, size_t size, ArchiveDirectory& dir);

// Adds the model entries of a directory's bytes (starting with its first
// entry) to index. An entry that does not fit in the bytes ends the directory.
void archive_AddModels(const ArchiveDirectory& dir, const uint8_t* data, size_t size, const std::string& archive,
                       std::vector<ArchiveModel>& index);

// Builds the index over the archives in order; an archive that cannot be
// opened is skipped.
std::vector<ArchiveModel> archive_SearchModels(const std::vector<std::string>& archives);

// The first entry whose lower-cased name equals file (already lower case), or null.
const ArchiveModel* archive_FindModel(const std::vector<ArchiveModel>& index, const std::string& file);

// The bytes of a packed model: its entry's data, cut where the archive ends.
bool archive_ReadModel(const ArchiveModel& model, std::vector<uint8_t>& bytes);
