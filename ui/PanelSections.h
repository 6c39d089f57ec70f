// Which of the tool panel's sections are open, kept between runs: a section starts as the
// user left it, or, the first time it is shown, as its default (the common ones open).
#pragma once

#include <map>
#include <string>
#include <vector>

class PanelSections {
 public:
  // The sections the settings name as open and as closed; the others take their default.
  void Restore(const std::vector<std::string>& open, const std::vector<std::string>& closed);
  // Gives the restored states to the panel's window, right after its Begin, once a run (the
  // headers are the window's own items, so their state is found by their labels).
  void Apply();
  // The section's header (ImGui, inside the panel's window); true when the section is open.
  bool Header(const char* label, bool defaultOpen);
  // The sections shown so far (or restored) that are open, and those that are closed, in
  // the order of their names.
  std::vector<std::string> Open() const { return Named(true); }
  std::vector<std::string> Closed() const { return Named(false); }
  // The user opened or closed a section this run.
  bool Toggled() const { return toggled; }

 private:
  std::vector<std::string> Named(bool open) const;
  std::map<std::string, bool> state;
  bool applied = false;
  bool toggled = false;
};
