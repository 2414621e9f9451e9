// The editor's item model cache: 3di models of version 8 and later, read
// through the file layer and shared by every definition with the same graphic.
#pragma once

#include "core/formats/model3di_v8.h"

// Reading models through a small interface keeps the status window out of the core.
class ModelLoadStatus {
 public:
  virtual ~ModelLoadStatus() = default;
  virtual void open(const char* dialog_name, const char* caption) = 0;
  virtual void show(const char* text) = 0;
  virtual void close() = 0;
};

void models_Clear();
ModelRecord* models_Get(const char* graphic);

int models_Count();
const ModelTexture* models_Texture(int index);

