/*
 * Turns the numbers stored in trigger and action rows into text, and tells a dialog what each
 * variable of a row may hold. event_TriggerSetup and event_ActionSetup choose the slots for a
 * type, event_ValueList expands a slot into the entries of a picker, and the describe functions
 * read a finished row back as a sentence. The same type, condition and sub-action numbers index
 * the key tables and select the switch cases, so a changed number must be changed in all of them.
 * Nothing here keeps state between calls; the wording comes from the text tables.
 */
#include "core/events/event_catalogue.h"

#include "core/data/text_format.h"
#include "core/data/text_table.h"

namespace {

// Covers the "Triggers" section only; team, colour, weapon and logic words are fetched from their
// own sections with text_Get.
const char* tr(const char* key) { return text_Get("Triggers", key); }

// Indexed by TriggerType, so entry 3 is the campaign variable. The length is not tied to a
// constant: event_TriggerTypeText checks 0 to 5 itself and must follow when a type is added.
const char* const kTypeKeys[] = {"NULL", "GROUP", "EVENT", "CAMPAIGN_VARIABLE", "SECOND_TIME",
                                 "SQUADMATES"};
// Indexed by the condition number in a group trigger's row. If the count is raised without a new
// key here, the last entry becomes a null pointer and still compiles.
const char* const kConditionKeys[kGroupConditionCount] = {
    "NULL",         "SEEN_ENEMY",       "HAS_TARGETED",      "CONDITION_RED",  "ALL_DESTROYED",
    "ANY_ALIVE",    "LOST_X_UNITS",     "REACHED_WAYPOINT",  "FINISHES_WAYPOINT", "ALL_INTACT",
    "AREA_TRIGGER", "HOLDS_ITEM",       "HAS_X_UNITS",       "GROUP_SHOT_GROUP"};
// Indexed by the action type in the row, the same number that event_ActionSetup and
// event_DescribeAction switch on: 14 is SUB_GOAL_WON in all three.
const char* const kActionKeys[kActionTypeCount] = {
    "NULL",        "REDIRECT_GROUP_TO", "KILL_GROUP",      "CHANGE_GROUP_AI",
    "VAPORIZE_GROUP", "SET_CAMPAIGN_VARIABLE", "OUTPUT_TEXT", "PLAY_WAVLIST",
    "BLUE_WIN",    "RED_WIN",           "GREEN_WIN",       "GROUP_VELOCITY",
    "AREA_AI_RED", "AREA_AI_BLUE",      "SUB_GOAL_WON",    "SUB_GOAL_LOST",
    "CHANGE_TEAM_ACTION", "CHANGE_GROUP_ACTION", "GROUP_TELEPORT_ACTION"};

// What a sub-action is called in its picker (key) and how its one value is asked for: label names
// the slot, list says what it offers, and low and high bound a number list, both ends included.
struct SubAction {
  const char* key;
  const char* label;
  ValueList list;
  int32_t low, high;
};
// The row position is the stored sub-action number and must agree with the cases of event_AiText:
// row 7 is FIELD_OF_VIEW there too. Add new rows at the end, since moving one changes the meaning
// of stored actions. Rows with kNone take no value.
const SubAction kSubActions[kSubActionCount] = {
    {"NULL", "NULL", ValueList::kNone, 0, 0},
    {"NEW_WEAPON", "WEAPON_NUMBER", ValueList::kWeapons, 0, 0},
    {"GUARDER", "GUARD_BIT", ValueList::kNumbers, 0, 1},
    {"STANDER", "STAND_BIT", ValueList::kNumbers, 0, 1},
    {"PRONER", "PRONE_BIT", ValueList::kNumbers, 0, 1},
    {"RED_ALERT", "NULL", ValueList::kNone, 0, 0},
    {"GREEN_ALERT", "NULL", ValueList::kNone, 0, 0},
    {"FIELD_OF_VIEW", "FOV_DEGREES", ValueList::kNumbers, 0, 359},
    {"ACCURACY", "ACCURACY_100", ValueList::kNumbers, 0, 100},
    {"PERCEPTION", "PERCEPTION_100", ValueList::kNumbers, 0, 100},
    {"MOVE_TIMER", "TIMER_SEC", ValueList::kNumbers, 0, 999},
    {"CROUCH_TIMER", "TIMER_SEC", ValueList::kNumbers, 0, 999},
    {"ATTENTION_SPAN", "TIMER_SEC", ValueList::kNumbers, 0, 999},
    {"OBLIQUENESS", "OBLIQUENESS_DEGREES", ValueList::kNumbers, 0, 359},
    {"SILENT", "SILENT_BIT", ValueList::kNumbers, 0, 1},
    {"BLIND", "BLIND_BIT", ValueList::kNumbers, 0, 1},
    {"BERSERK", "BERSERK_BIT", ValueList::kNumbers, 0, 1},
    {"CLIMBER", "CLIMBER_BIT", ValueList::kNumbers, 0, 1},
    {"NO_WATER", "NO_WATER_BIT", ValueList::kNumbers, 0, 1},
    {"DEAF", "DEAF_BIT", ValueList::kNumbers, 0, 1},
};

// The range matters only for ValueList::kNumbers; the other lists bring their own entries, so
// callers leave it at 0.
VariableSlot slot(const char* key, ValueList list, int32_t low = 0, int32_t high = 0) {
  VariableSlot s;
  s.label_key = key;
  s.list = list;
  s.low = low;
  s.high = high;
  return s;
}

// The looked-up text is itself the format, so the order and type of the arguments here must suit
// the placeholders in the text table.
std::string fmt(const char* key, std::initializer_list<FmtArg> args) {
  return text_Format(tr(key), args);
}

}  // namespace

// Maps a position in the dialog's list to a type. The two differ from position 3 on: position 3 is
// type 4 and the campaign variable, type 3, stands last.
const int32_t kTriggerTypeOrder[6] = {0, 1, 2, 4, 5, 3};

const char* event_TriggerTypeText(int32_t type) {
  return (type >= 0 && type <= 5) ? tr(kTypeKeys[type]) : tr("RESERVED");
}

// Only group triggers have a condition, so any other type reads as NULL whatever its condition
// field holds.
const char* event_ConditionText(int32_t type, int32_t condition) {
  if (type != kTriggerGroup || condition < 0 || condition >= kGroupConditionCount) return tr("NULL");
  return tr(kConditionKeys[condition]);
}

const char* event_ActionTypeText(int32_t type) {
  return (type >= 0 && type < kActionTypeCount) ? tr(kActionKeys[type]) : tr("RESERVED");
}

// These are the actions that change AI settings: for one group (3) and for an area (12 and 13).
// Only for them is the row's condition field read as a sub-action; event_ActionSetup and
// event_DescribeAction treat the same three types specially.
bool event_HasSubAction(int32_t t) { return t == 3 || t == 12 || t == 13; }

const char* event_SubActionText(int32_t action_type, int32_t sub) {
  if (!event_HasSubAction(action_type) || sub < 0 || sub >= kSubActionCount) return tr("NULL");
  return tr(kSubActions[sub].key);
}

// Slot 0 describes the row's f[3], slot 1 f[4] and slot 2 f[5], the order in which
// event_DescribeTrigger reads them. Slots not set here keep their defaults and so count as empty
// and disabled, which is also the result for unknown types and conditions.
VariableSetup event_TriggerSetup(int32_t type, int32_t condition) {
  VariableSetup v;
  v.picker_enabled = type == kTriggerGroup;
  switch (type) {
    case kTriggerEvent: v.slots[0] = slot("EVENT", ValueList::kEvents); break;
    case kTriggerCampaignVariable:
      v.slots[0] = slot("CAMPAIGN_VARIABLE", ValueList::kCampaignVariables);
      break;
    case kTriggerGroup:
      switch (condition) {
        // Conditions between two groups; the order matters, as the first is the one that sees,
        // targets or shoots.
        case 1: case 2: case 13:
          v.slots[0] = slot("GROUP1", ValueList::kGroups);
          v.slots[1] = slot("GROUP2", ValueList::kGroups);
          break;
        case 3: case 4: case 5: case 9:
          v.slots[0] = slot("GROUP1", ValueList::kGroups);
          break;
        // Lost units and units present both compare a group with a count.
        case 6: case 12:
          v.slots[0] = slot("GROUP1", ValueList::kGroups);
          v.slots[1] = slot("NUM_UNITS", ValueList::kNumbers, 0, 128);
          break;
        // Needs three values: the group, the path, and the number of a waypoint on that path.
        case 7:
          v.slots[0] = slot("GROUP1", ValueList::kGroups);
          v.slots[1] = slot("WAYPOINT_LIST", ValueList::kPaths);
          v.slots[2] = slot("WAYPOINT_NUMBER", ValueList::kNumbers, 0, 31);
          break;
        case 8:
          v.slots[0] = slot("GROUP1", ValueList::kGroups);
          v.slots[1] = slot("WAYPOINT_LIST", ValueList::kPaths);
          break;
        case 10:
          v.slots[0] = slot("GROUP", ValueList::kGroups);
          v.slots[1] = slot("AREA_ID", ValueList::kAreaTriggers);
          break;
        case 11:
          v.slots[0] = slot("GROUP", ValueList::kGroups);
          v.slots[1] = slot("GROUP2", ValueList::kGroups);
          break;
        default: break;
      }
      break;
    default: break;
  }
  return v;
}

VariableSetup event_ActionSetup(int32_t type, int32_t sub) {
  VariableSetup v;
  v.picker_enabled = event_HasSubAction(type);
  // Lets the chosen sub-action decide the second slot. Sub-action 8 gives ACCURACY_100 with 0 to
  // 100; 5 (RED_ALERT) needs no value and, like a number out of range, gives an empty slot.
  auto subSlot = [&]() {
    if (sub < 0 || sub >= kSubActionCount || kSubActions[sub].list == ValueList::kNone)
      return VariableSlot();
    const SubAction& s = kSubActions[sub];
    return slot(s.label, s.list, s.low, s.high);
  };
  switch (type) {
    case 1:
      v.slots[0] = slot("GROUP", ValueList::kGroups);
      v.slots[1] = slot("WAYPOINT_LIST", ValueList::kPaths);
      break;
    case 2: case 4: v.slots[0] = slot("GROUP", ValueList::kGroups); break;
    case 3:
      v.slots[0] = slot("GROUP", ValueList::kGroups);
      v.slots[1] = subSlot();
      break;
    case 5:
      v.slots[0] = slot("CAMPAIGN_VARIABLE", ValueList::kCampaignVariables);
      v.slots[1] = slot("VARIABLE_STATUS", ValueList::kNumbers, 0, 1);
      break;
    case 6: v.slots[0] = slot("TEXT_ID", ValueList::kNumbers, 0, 999); break;
    case 7: v.slots[0] = slot("WAV_LIST_NUMBER", ValueList::kNumbers, 0, 999); break;
    case 11:
      v.slots[0] = slot("GROUP", ValueList::kGroups);
      v.slots[1] = slot("VELOCITY_KPH", ValueList::kNumbers, 0, 100);
      break;
    // The first value is an area here, not a group, while the second still depends on the
    // sub-action as in type 3.
    case 12: case 13:
      v.slots[0] = slot("AREA_ID", ValueList::kAreaTriggers);
      v.slots[1] = subSlot();
      break;
    case 14: v.slots[0] = slot("SUB_GOAL_NUMBER", ValueList::kWinSubGoals); break;
    case 15: v.slots[0] = slot("SUB_GOAL_NUMBER", ValueList::kLoseSubGoals); break;
    case 16:
      v.slots[0] = slot("GROUP", ValueList::kGroups);
      v.slots[1] = slot("TEAM", ValueList::kTeams);
      break;
    case 17:
      v.slots[0] = slot("GROUP", ValueList::kGroups);
      v.slots[1] = slot("GROUP", ValueList::kGroups);
      break;
    case 18:
      v.slots[0] = slot("GROUP", ValueList::kGroups);
      v.slots[1] = slot("TELEPORT_TARGET_NUM", ValueList::kNumbers, 0, 31);
      break;
    default: break;
  }
  return v;
}

// Each entry carries the value to store apart from its text, and a position in the list need not
// equal that value. Callers must store ValueEntry::value.
std::vector<ValueEntry> event_ValueList(const VariableSlot& s, const EventContext& ctx) {
  std::vector<ValueEntry> out;
  const Mission* m = ctx.mission;
  // Entry 0 stands for no choice, so record 0 is never offered, and count is one past the last
  // number. Without a mission the description is not called, which keeps the lambdas from using a
  // null m; the numbers then appear without names. Record 7 named "Alpha" shows as " 7 - Alpha".
  auto numbered = [&](int count, auto description) {
    out.push_back({0, tr("NULL")});
    for (int i = 1; i < count; ++i) out.push_back({i, text_Format("%2i - %s", {i, m ? description(i) : ""})});
  };
  switch (s.list) {
    case ValueList::kNone: break;
    case ValueList::kGroups: numbered(kMaxGroups, [&](int i) { return m->groups[i].description; }); break;
    case ValueList::kPaths: numbered(kMaxPaths, [&](int i) { return m->paths[i].description; }); break;
    case ValueList::kAreaTriggers:
      numbered(kMaxAreaTriggers, [&](int i) { return m->area_triggers[i].description; });
      break;
    case ValueList::kEvents:
      // Events count from 0 and have no NULL entry: value 0 is the first event.
      for (int i = 0; i < kMaxEvents; ++i)
        out.push_back({i, text_Format("(%i) %s", {i, m ? m->events[i].name : ""})});
      break;
    case ValueList::kCampaignVariables:
      out.push_back({0, tr("NULL")});
      for (int i = 1; i <= 31; ++i) out.push_back({i, fmt("CAMP_VAR_NUM", {i})});
      break;
    case ValueList::kWinSubGoals:
    case ValueList::kLoseSubGoals: {
      const bool win = s.list == ValueList::kWinSubGoals;
      // Stored values run from 1 to 4 while the mission's arrays start at 0, so value 2 shows
      // subgoals_win[1] or subgoals_lose[1].
      for (int i = 1; i <= 4; ++i) {
        // -1 marks an unused goal and is also taken when there is no mission; both show NULL. A
        // goal whose condition text is not found shows kBadTextString instead.
        const int8_t goal = m ? (win ? m->subgoals_win[i - 1] : m->subgoals_lose[i - 1]) : -1;
        const char* text = tr("NULL");
        if (goal != -1) {
          const char* found = text_FindNumbered(ctx.conditions, win ? "WinConditions" : "LoseConditions",
                                                win ? "STRWINCOND%0.3i" : "STRLOSECOND%0.3i", goal);
          text = found ? found : kBadTextString;
        }
        out.push_back({i, text_Format("%i - %s", {i, text})});
      }
      break;
    }
    case ValueList::kTeams:
      out.push_back({0, text_Get("Teams", "NEUTRALTEAM")});
      out.push_back({1, text_Get("Teams", "GOODTEAM")});
      out.push_back({2, text_Get("Teams", "EVILTEAM")});
      break;
    case ValueList::kWeapons:
      out.push_back({0, text_Get("Med Resources", "NONE")});
      // The stored weapon numbers have gaps: the entry after 3 stores 6, and the next one 8.
      out.push_back({1, text_Get("Weapons", "M16")});
      out.push_back({2, text_Get("Weapons", "AK47")});
      out.push_back({3, text_Get("Weapons", "DRAGUNOVA")});
      out.push_back({6, text_Get("Weapons", "H&K_MP5_SD")});
      out.push_back({8, text_Get("Weapons", "COLT_45")});
      out.push_back({9, text_Get("Weapons", "SUPPRESSED_22")});
      break;
    case ValueList::kNumbers:
      // Both ends are included, so a 0 to 1 slot offers two entries.
      for (int32_t v = s.low; v <= s.high; ++v) out.push_back({v, std::to_string(v)});
      break;
  }
  return out;
}

// The flags field does two jobs: kTriggerFalse picks the negative sentence, and the logic bits
// choose the word that joins this row to the next. A row with flags 0x5 reads as a negated
// condition followed by the XOR word.
std::string event_DescribeTrigger(const EventTrigger& t, bool is_last) {
  const int32_t* f = t.f;
  const bool neg = (f[kRowFlags] & kTriggerFalse) != 0;
  const int32_t v1 = f[3], v2 = f[4], v3 = f[5];
  // Each sentence exists in two full wordings, since a translation cannot be negated by adding a
  // word; both must take the same arguments.
  auto pick = [&](const char* pos, const char* negative) { return neg ? negative : pos; };
  std::string s;
  switch (f[kRowType]) {
    case kTriggerNull: s = fmt("NULL", {}); break;
    case kTriggerGroup:
      switch (f[kRowCondition]) {
        case 0: s = fmt("GROUP-NULL", {}); break;
        case 1: s = fmt(pick("GROUP_SEES_GROUP", "GROUP_NOT_SEES_GROUP"), {v1, v2}); break;
        case 2: s = fmt(pick("GROUP_HAS_TARGETED_GROUP", "GROUP_HAS_NOT_TARGETED_GROUP"), {v1, v2}); break;
        case 3: s = fmt(pick("GROUP_AT_RED_ALERT", "GROUP_NOT_AT_RED_ALERT"), {v1}); break;
        case 4: s = fmt(pick("GROUP_DESTROYED", "GROUP_NOT_DESTROYED"), {v1}); break;
        case 5: s = fmt(pick("GROUP_ALIVE", "GROUP_NOT_ALIVE"), {v1}); break;
        case 6: s = fmt(pick("GROUP_HAS_LOST_MORE_UNITS", "GROUP_HAS_NOT_LOST_MORE_UNITS"), {v1, v2}); break;
        case 7: s = fmt(pick("GROUP_AT_WAYPOINT", "GROUP_NOT_AT_WAYPOINT"), {v1, v2, v3}); break;
        case 8: s = fmt(pick("GROUP_FINISH_WP_LIST", "GROUP_NOT_FINISH_WP_LIST"), {v1}); break;
        case 9: s = fmt(pick("GROUP_INTACT", "GROUP_NOT_INTACT"), {v1}); break;
        case 10: s = fmt(pick("GROUP_IS_WITHIN_AREA", "GROUP_IS_NOT_WITHIN_AREA"), {v1, v2}); break;
        case 11: s = fmt(pick("GROUP_HOLDING_GROUP", "GROUP_NOT_HOLDING_GROUP"), {v1, v2}); break;
        case 12: s = fmt(pick("GROUP_HAS_MORE_UNITS", "GROUP_LESS_THAN"), {v1, v2}); break;
        case 13: s = fmt(pick("GROUP_HAS_SHOT_GROUP", "GROUP_HAS_NOT_SHOT_GROUP"), {v1, v2}); break;
        // An unknown condition leaves the sentence empty, though the joining word below is still
        // added.
        default: break;
      }
      break;
    case kTriggerEvent: s = fmt(pick("EVENT_TRIGGERED", "EVENT_NOT_TRIGGERED"), {v1}); break;
    case kTriggerCampaignVariable:
      s = fmt(pick("CAMPAIGN_VARIABLE_SET", "CAMPAIGN_VARIABLE_NOT_SET"), {v1});
      break;
    case kTriggerSecondTime: s = fmt(pick("SECOND_TIME_THROUGH", "NOT_SECOND_TIME_THROUGH"), {}); break;
    case kTriggerSquadmates: s = fmt(pick("SQUADMATES_ARE_ON", "SQUADMATES_ARE_OFF"), {}); break;
    default: s = "???"; break;
  }
  if (!is_last) {
    // OR is tested first and wins when both bits are set; AND has no bit of its own and is what
    // remains.
    const char* logic = (f[kRowFlags] & kTriggerOr) ? "OR" : (f[kRowFlags] & kTriggerXor) ? "XOR" : "AND";
    s += text_Get("Trigger Logic", logic);
  }
  return s;
}

// Describes only the setting, without saying whom it applies to; event_DescribeAction puts the
// result inside its own sentence. An unknown sub-action gives an empty string.
std::string event_AiText(int32_t sub, int32_t v2) {
  // For the on/off settings any non-zero value counts as on; the other cases print the number
  // itself.
  auto onOff = [&](const char* on, const char* off) { return fmt(v2 ? on : off, {}); };
  switch (sub) {
    case 0: return fmt("COLON_NULL", {});
    case 1: return fmt("WEAPONS_TO", {v2});
    case 2: return onOff("GUARD_ON", "GUARD_OFF");
    case 3: return onOff("STAND_ON", "STAND_OFF");
    case 4: return onOff("PRONE_ON", "PRONE_OFF");
    case 5: return fmt("TO_RED_ALERT", {});
    case 6: return fmt("TO_GREEN_ALERT", {});
    case 7: return fmt("TO_FOV_DEGREES", {v2});
    case 8: return fmt("ACCURACY_TO", {v2});
    case 9: return fmt("PERCEPTION_TO", {v2});
    case 10: return fmt("MOVE_TIMER_TO", {v2});
    case 11: return fmt("CROUCH_TIMER_TO", {v2});
    case 12: return fmt("ATTENTION_SPAN_TO", {v2});
    case 13: return fmt("OBLIQUENESS_TO", {v2});
    case 14: return onOff("SILENT_ON", "SILENT_OFF");
    case 15: return onOff("BLIND_ON", "BLIND_OFF");
    case 16: return onOff("BERSERK_ON", "BERSERK_OFF");
    case 17: return onOff("CLIMBER_ON", "CLIMBER_OFF");
    case 18: return onOff("NO_WATER_ON", "NO_WATER_OFF");
    case 19: return onOff("DEAF_ON", "DEAF_OFF");
    default: return std::string();
  }
}

std::string event_DescribeAction(const EventAction& a) {
  const int32_t* f = a.f;
  const int32_t v1 = f[3], v2 = f[4];
  switch (f[kRowType]) {
    case 0: return fmt("NULL", {});
    case 1: return fmt("GROUP_REDIRECT_TO", {v1, v2});
    case 2: return fmt("ELIMINATE_GROUP", {v1});
    // The sub-action's text is made first and becomes the second argument. With group 4,
    // sub-action 8 and value 75, ACCURACY_TO is filled with 75 and the result goes into
    // CHANGE_GROUP after the 4. The temporary string lives until fmt has returned.
    case 3: return fmt("CHANGE_GROUP", {v1, event_AiText(f[kRowCondition], v2)});
    case 4: return fmt("VAPORIZE_GROUP_NUM", {v1});
    case 5: return fmt("SET_CAMPAIGN_VARIABLE_NUM", {v1, v2});
    case 6: return fmt("TEXT_MESSAGE", {v1});
    case 7: return fmt("PLAY_WAV_FILE_LIST", {v1});
    case 8: return fmt("BLUE_WIN", {});
    case 9: return fmt("RED_WIN", {});
    case 10: return fmt("GREEN_WIN", {});
    case 11: return fmt("SET_GROUP_TO_SPEED", {v1, v2});
    case 12: return fmt("CHANGE_ALL_RED_IN_AREA", {v1, event_AiText(f[kRowCondition], v2)});
    case 13: return fmt("CHANGE_ALL_BLUE_IN_AREA", {v1, event_AiText(f[kRowCondition], v2)});
    case 14: return fmt("SUB_GOAL_NUM_WON", {v1});
    case 15: return fmt("SUB_GOAL_NUM_LOST", {v1});
    case 16: {
      std::string s = fmt("CHANGE_TEAM_STRING", {v1});
      static const char* const kColours[] = {"GREEN", "BLUE", "RED"};
      // The colours follow the team numbers of ValueList::kTeams: 0 neutral is green, 1 good is
      // blue, 2 evil is red. Another number leaves the sentence without a colour and keeps the
      // index inside the array.
      if (v2 >= 0 && v2 <= 2) s += text_Get("Colors", kColours[v2]);
      return s;
    }
    case 17: return fmt("CHANGE_GROUP_STRING", {v1, v2});
    case 18: return fmt("GROUP_TELEPORT_STRING", {v1, v2});
    default: return fmt("RESERVED2", {});
  }
}
