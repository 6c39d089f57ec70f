// The settings file of one session: read once at the start, written at the end only when
// the file was read (or was not there) and the settings changed. The format is Settings.h's.
#pragma once

#include <string>

#include "app/Settings.h"

class SettingsFile {
 public:
  // Reads the file at path (empty: there is none to read or write). What is wrong with it goes
  // to standard error, one line each, unless quiet: a file that is there but could not be
  // read (unreadable, not a file, too large, broken, of another version) gives the defaults
  // and is left as it is, and its line says that this session's settings will not be saved;
  // a wrong value in a file that was read is ignored with its line. A missing or empty file
  // gives the defaults and may be written.
  void Load(const std::string& path, bool quiet = false);
  const std::string& Path() const { return path; }
  // The settings as the file gave them.
  const Settings& Read() const { return read; }
  // Why the settings will not be saved to the file; empty when they may be.
  const std::string& NotSaved() const { return notSaved; }
  // Writes settings when they differ from what was read and the file may be written; false
  // with *error when the write failed (the file is then as it was).
  bool SaveIfChanged(const Settings& settings, std::string* error) const;

 private:
  std::string path;
  Settings read;
  std::string notSaved;
};
