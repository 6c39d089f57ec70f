// The figure a pose file was saved for, found from where the file lies, so that opening a
// pose file alone (a double click in a file manager) shows it on its own figure.
#pragma once

#include <string>

// "DIR/NAME.pose" beside "DIR/NAME.xml" (CTRL+S writes it there) gives that figure; a named
// pose "DIR/NAME.poses/POSE.pose" gives "DIR/NAME.xml"; otherwise fallback.
std::string FigureForPoseFile(const std::string& posePath, const std::string& fallback);
