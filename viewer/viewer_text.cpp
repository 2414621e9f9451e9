/*
 * Builds the viewer's error messages and fetches a model's bytes. An archive entry is tried before
 * the loose file.
 */
#include "viewer/viewer_text.h"

#include "core/data/file_layer.h"

namespace {
constexpr int kErrPastEnd = 62;
constexpr int kErrSubscript = 9;
}  // namespace

std::string viewer_ErrorText(const char* routine, const ViewerError& error) {
  return std::string("Error in ") + routine + "\r\n\r\n" + std::to_string(error.number) + "\r\n" + error.description;
}

ViewerError viewer_Load3diError(Load3diResult result) {
  // Results other than kBadIndex are reported as a read past the end.
  if (result == Load3diResult::kBadIndex) return {kErrSubscript, "Subscript out of range"};
  return {kErrPastEnd, "Input past end of file"};
}

ModelOrigin viewer_ReadModel(const std::vector<ArchiveModel>& index, const std::string& file,
                             const std::string& program_dir, std::vector<uint8_t>& bytes) {
  if (const ArchiveModel* packed = archive_FindModel(index, file)) {
    // A packed entry that cannot be read falls through to the loose file.
    if (archive_ReadModel(*packed, bytes)) return ModelOrigin::kPacked;
  }
  if (file_ReadWholeLoose((program_dir + file).c_str(), bytes)) return ModelOrigin::kLoose;
  // Drops whatever a failed read may have left.
  bytes.clear();
  return ModelOrigin::kMissing;
}
