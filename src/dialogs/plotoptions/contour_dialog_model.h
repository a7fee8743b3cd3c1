#pragma once
// What the contour dialog shows and writes, without the dialog: the state of the plot's contour, the
// comment a contour never saved before gets, the cut of a comment to what a save keeps, and the listing
// of a contour's contents.
#include <ctime>
#include <string>
#include <vector>

namespace zefo {

class Contour;

// The states of the plot's contour: none, one drawn but neither loaded nor saved, one loaded or saved.
enum ContourState : int { kNoContour = 0, kUnsavedContour = 1, kContourInFile = 2 };
ContourState ContourStateOf(const Contour* contour);
const char* ContourStateText(ContourState state);
// "File:  \"<name>\"" of a contour in a file.
std::string ContourFileLine(const Contour& contour);

// A comment holds at most this many characters when saved; a longer one is cut there.
inline constexpr std::size_t kMaxContourComment = 399;
std::string CutContourComment(std::string comment);

// The comment of a contour never saved: date and time of when, the program's version, the plot window's
// title, the axis titles and the number of points, one line each (CR LF between them).
std::string NewContourComment(const std::tm& when, const std::string& windowTitle, const std::string& xTitle,
                              const std::string& yTitle, int points);

// The lines of "Contour contents": for a contour in a file its file line and a rule; the comment split at
// every CR or LF; a rule; then "<n>:  <x> <y>" per point, numbered from 1.
std::vector<std::string> ContourListing(const Contour& contour, const std::string& comment);

} // namespace zefo
