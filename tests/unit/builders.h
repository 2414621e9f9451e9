// Builders that make test fixtures in memory: text tables, PFF archives,
// definition files, missions, event rows, models, and a scratch directory to
// put them in.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/data/item_defs.h"
#include "core/data/text_table.h"
#include "core/data/ui_message.h"
#include "core/mission/mission.h"
#include "tools/common/model_writer.h"

using Bytes = std::vector<uint8_t>;

class TextTableBuilder {
 public:
  TextTableBuilder& add(const std::string& section, const std::string& key, const std::string& text);
  Bytes build() const;

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> keys;
  };
  std::vector<Section> sections_;
};

// The table the builder makes, installed as the default text table while the
// object lives.
class DefaultTexts {
 public:
  explicit DefaultTexts(const TextTableBuilder& texts);
  ~DefaultTexts();
  DefaultTexts(const DefaultTexts&) = delete;
  DefaultTexts& operator=(const DefaultTexts&) = delete;

 private:
  std::unique_ptr<TextTable> table_;
};

// The texts every event description uses: the event number, the EVENT and
// GROUP_SEES_GROUP triggers, and the trigger logic words. Tests add their own.
TextTableBuilder eventTexts();

class PffBuilder {
 public:
  PffBuilder& add(const std::string& name, const Bytes& data, bool scrambled = false);
  PffBuilder& headerSize(uint32_t v) {
    header_size_ = v;
    return *this;
  }
  Bytes build() const;

 private:
  struct Entry {
    std::string name;
    Bytes data;
    bool scrambled;
  };
  std::vector<Entry> entries_;
  uint32_t header_size_ = 20;
};

Bytes bytesOf(const std::string& s);

// A fresh directory that is removed again; optionally the current directory
// while the object lives.
class TempDir {
 public:
  explicit TempDir(bool enter = false);
  ~TempDir();
  std::filesystem::path path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  void write(const std::string& name, const Bytes& data) const;
  void write(const std::string& name, const std::string& text) const { write(name, bytesOf(text)); }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
  bool entered_;
};

Bytes readFile(const std::string& path);

// An item definition for tests.
ItemDef makeDef(const char* name, int32_t item_number, int32_t type, int32_t attributes = 0);
// Installs definitions including the waypoint marker (6005) and the area
// corner (6013) behind a first definition, so their lookups are not 0.
void installMarkerDefs();

// Owns the item-definition table for the length of a test: whatever the test
// installs or loads is released when the owner goes, however the test ended.
class ItemTableOwner {
 public:
  enum Start { kEmpty, kMarkerDefs };
  explicit ItemTableOwner(Start start = kMarkerDefs);
  ~ItemTableOwner();
  ItemTableOwner(const ItemTableOwner&) = delete;
  ItemTableOwner& operator=(const ItemTableOwner&) = delete;
};

// A new empty mission, deleted with the object.
struct ScopedMission : MissionPtr {
  ScopedMission() : MissionPtr(mission_New()) {}
};

// Event rows: a trigger's flags, type, condition and variables; an action's
// type, sub-type and first two variables.
EventTrigger eventTrigger(int32_t flags, int32_t type, int32_t cond, int32_t v1 = 0, int32_t v2 = 0, int32_t v3 = 0,
                          int32_t v4 = 0, int32_t f8 = 0);
EventAction eventAction(int32_t type, int32_t sub, int32_t v1 = 0, int32_t v2 = 0);

// A model mesh of one triangle over (100,-20,7), (0,0,0), (50,50,0), its first
// corner at texture coordinate (65535, 65535); no materials.
ModelMeshSpec triangleMesh();

// A local time as the headers and lists that carry one are given it.
std::tm localTime(int year, int month, int day, int hour = 0, int minute = 0);

// Keeps the messages meant for the user while the object lives, instead of
// showing them.
class QuietMessages {
 public:
  QuietMessages() {
    old_ = ui_SetMessageSink([this](MessageKind, const char* c, const char* t) {
      captions.push_back(c);
      texts.push_back(t);
    });
  }
  ~QuietMessages() { ui_SetMessageSink(old_); }
  QuietMessages(const QuietMessages&) = delete;
  QuietMessages& operator=(const QuietMessages&) = delete;
  std::vector<std::string> captions, texts;

 private:
  MessageSink old_;
};
