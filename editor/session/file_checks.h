// What the editor checks about a file before and after it touches it: a
// mission file that is not text at all, and the messages that name the reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// True when the first bytes hold a control character that no text file holds
// (anything below 32 but tab, line feed, carriage return, form feed and the
// end-of-file mark 26).
bool filecheck_LooksBinary(const uint8_t* bytes, size_t size);

// "<path> is not a mission text file: it begins with binary data".
std::string filecheck_NotTextMessage(const std::string& path);

// A save that failed, with the system's reason and the way out:
// "<path> could not be written: <reason>\n\nSave the mission under another name?"
std::string filecheck_SaveFailedQuestion(const std::string& path, const std::string& reason);

// The title's mark of a page whose file was opened read-only.
std::string filecheck_ReadOnlyMark();
