// Item definitions from items.def: the table every placed item refers to.
#pragma once

#include <cstdint>

constexpr int kItemDefNameSize = 64;

// Item classes, copied from the item definition's type.
enum ItemClass : int32_t {
  kClassVehicle = 1,
  kClassDecoration = 2,
  kClassPerson = 3,
  kClassMarker = 4,
  kClassBuilding = 5,
  kClassObject = 6,
  kClassEffect = 8,
};

enum ItemDefFlags : int32_t {
  kDefGood = 0x01,
  kDefEvil = 0x02,
  kDefAiData = 0x04,
  kDefFo = 0x08,
  kDefMoveCb = 0x10,
  kDefPowerup = 0x20,
  kDefFlesh = 0x40,
  kDefNoAk = 0x80,
  kDefSnap = 0x200,
  kDefPfoil = 0x400,
  kDefTrain = 0x800,
  kDefSearchDestroy = 0x1000,
};

struct ModelRecord;  // the editor's loaded model (model cache)

struct ItemDef {
  char name[kItemDefNameSize];
  int32_t item_number;
  int32_t attributes;
  int32_t type;
  char graphic[16];
  char husk[16];
  char chr_file[16];
  char anim_def[16];
  ModelRecord* model;
  char ai_function[12];
  char move_function[12];
  int32_t hp;
  int32_t hp2;
  int32_t phrase_set;
  int32_t face_set;
  int32_t acceleration;
  int32_t turn_rate;
  int32_t axle_dist;
  char ambient_names[4][12];
  int32_t ambient_numbers[4];
  int32_t interrupt_sound;
  int32_t extra;
  int32_t af3_type;
};

// The loaded table; empty until a table is installed.
int items_Count();
ItemDef* items_Get(int index);  // null outside the table

// Installs a copy of the given definitions as the table (the loader and tests use it).
void items_Replace(const ItemDef* defs, int count);
void items_ReleaseTable();

struct TextTable;
struct ParseStatus;

// Reads items.def (plain, or scrambled with the key) in two passes: count the
// definitions, then fill them. False only when the table cannot be allocated;
// how the read ended (a line it stopped at) goes to *status for the caller to report.
bool items_Load(const char* file_name, uint32_t key, ParseStatus* status = nullptr);
// Replaces each definition's name by its display name "STR_ITM%04i" of the
// section "DA2 Item Names", cut to 63 characters.
void items_ApplyNames(const TextTable* item_table);

// Both answer 0 when nothing matches, which is also the first definition's index.
int items_FindByName(const char* name);
int items_FindByNumber(int32_t item_number);
