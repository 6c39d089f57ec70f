// The folder an export is written into: named after a file and the local time, made new
// beside earlier exports.
#pragma once

#include <ctime>
#include <string>

// "<base>-YYYYMMDD-HHMMSS" in local time; attempt n > 1 adds "-n".
std::string ExportFolderName(const std::string& base, const std::tm& local, int attempt);
// The figure file's name without its folder and ending, letters, digits, "-" and "_" kept
// (others become "_"); "pose" when nothing is left.
std::string ExportBaseName(const std::string& figurePath);
// Makes parent (and its missing parents) and a new folder "<base>-YYYYMMDD-HHMMSS" in it, now
// (or "-2", "-3" ... after it); false with *error when none can be made.
bool MakeExportFolder(const std::string& parent, const std::string& base, std::string* folder,
                      std::string* error);
