// Operations on a page's event table and event printing.
#pragma once

#include <ctime>
#include <string>

#include "core/mission/mission.h"

// Appends a zeroed event named with "Triggers"/"EVENT_NUM" and its index;
// returns the index, or -1 when the table is full.
int event_New(Mission& m);
// Deletes the event and repairs EVENT-type trigger references to it.
void event_Delete(Mission& m, int index);
// Inserts a copy of record at index (0..count) and shifts references.
bool event_Insert(Mission& m, int index, const MissionEvent& record);
void event_DeleteTrigger(Mission& m, int event, int row);
void event_DeleteAction(Mission& m, int event, int row);
bool event_InsertTrigger(Mission& m, int event, int row, const EventTrigger& record);
bool event_InsertAction(Mission& m, int event, int row, const EventAction& record);

// The printed texts ("Write Event" formats).
// file_name is the file the mission was read from or saved to ("" for none).
std::string event_PrintText(const Mission& m, int index, const char* file_name, const std::tm& local_time);
std::string event_PrintAllText(const Mission& m, const char* file_name, const std::tm& local_time);
bool event_Print(const Mission& m, int index, const char* file_name, const char* path);
bool event_PrintAll(const Mission& m, const char* file_name, const char* path);
