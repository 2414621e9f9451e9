/*
 * Loads models by name on first request and keeps them, with their meshes and textures, in tables
 * shared by the whole program. models_Get searches the cache before reading a file, and
 * models_Clear empties everything at once.
 */
#include "core/mission/model_cache.h"

#include "core/data/file_layer.h"
#include "core/data/item_defs.h"
#include "core/data/strings.h"
#include "core/data/tokenizer.h"

namespace {

// The tables own their records through pointers, so a record's address stays valid while the
// vectors grow.
struct Cache {
  std::vector<std::unique_ptr<ModelRecord>> models;
  std::vector<std::unique_ptr<ModelMesh>> meshes;
  std::vector<std::unique_ptr<ModelTexture>> textures;
};

Cache& cache() {
  static Cache c;
  return c;
}

}  // namespace

// Item definitions drop their model pointers first, as the records are about to be freed. Pointers
// obtained earlier from models_Get or models_Texture become invalid too.
void models_Clear() {
  Cache& c = cache();
  for (int i = 0; i < items_Count(); ++i) items_Get(i)->model = nullptr;
  c.models.clear();
  c.meshes.clear();
  c.textures.clear();
}

int models_Count() { return static_cast<int>(cache().models.size()); }
const ModelTexture* models_Texture(int index) {
  const auto& t = cache().textures;
  return (index >= 0 && static_cast<size_t>(index) < t.size()) ? t[static_cast<size_t>(index)].get() : nullptr;
}

ModelRecord* models_Get(const char* graphic) {
  Cache& c = cache();
  if (!graphic || !*graphic) return nullptr;
  for (const auto& m : c.models)
    if (str_EqualNoCase(m->name, graphic)) return m.get();
  // Tested after the search, so a full cache still returns models it holds.
  if (c.models.size() >= kMaxModels) return nullptr;
  char file[kShortNameSize + 8];
  str_Copy(file, graphic);
  SetExtension(file, sizeof file, "3di");
  std::vector<uint8_t> bytes;
  if (!file_LoadFileEx(file, bytes)) return nullptr;
  auto rec = std::make_unique<ModelRecord>();
  ModelTables t{c.textures, kMaxTextures, c.meshes, kMaxMeshes};
  // Sizes to roll back to if the read fails partway.
  const size_t textures_before = c.textures.size(), meshes_before = c.meshes.size();
  if (!model3di_ReadV8(bytes.data(), bytes.size(), *rec, t)) {
    // a model that does not read leaves nothing behind in the tables
    c.textures.resize(textures_before);
    c.meshes.resize(meshes_before);
    return nullptr;
  }
  c.models.push_back(std::move(rec));
  return c.models.back().get();
}

