// The --export run: the pose export (or every pose of the library) of the loaded figure,
// written without showing the window.
#pragma once

struct Options;
class Application;

// The files, a line saying where, status 0; or what failed, status 1. A figure with loading
// errors and a pose that could not be applied are failures too: the export would show
// something else than asked for. With --print-pose the pose follows, whatever the status.
int RunExport(Application& app, const Options& options);
