// File > the recent missions: the newest first, each file once (the same path
// in any case counts once), at most eight; their menu entries carry the
// commands kRecentFirst to kRecentFirst + 7.
#pragma once

#include <string>
#include <vector>

constexpr int kRecentMax = 8;
constexpr int kRecentFirst = 40020;

// The list after path was opened or saved: path first, its older entry gone.
void recent_Add(std::vector<std::string>& list, const std::string& path);
// The list without path (a file that could not be opened).
void recent_Remove(std::vector<std::string>& list, const std::string& path);
// The menu entry of place n (0 newest): "&1 C:\missions\ridge.mis".
std::string recent_MenuText(int n, const std::string& path);
// The place in the list of a command; -1 for other commands.
int recent_IndexOf(int command);
