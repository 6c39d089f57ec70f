// A figure loaded with a loading log of its own, for tests: figure.progress holds what loading
// logged, as the loading window does.
#pragma once

#include "hierarchy/XMLHierarchy.h"
#include "ui/ProgressLogDialog.h"

namespace logged_figure {
// Comes first among the bases, so that the log exists before the figure reports to it.
struct LogHolder {
  ProgressLogDialog progress;
};
}  // namespace logged_figure

class LoggedFigure : private logged_figure::LogHolder, public XMLHierarchy {
 public:
  explicit LoggedFigure(const char* path) : LogHolder(), XMLHierarchy(path, progress) {}
  using LogHolder::progress;
};
