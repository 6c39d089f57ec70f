// A settings folder whose file leaves the floor grid off, for runs of the program whose tests
// sample the floor's own pixels; removed with the guard.
#pragma once

#include <stdlib.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

class NoFloorGridSettings {
 public:
  NoFloorGridSettings() {
    std::string name = "/tmp/karvel_nogrid_XXXXXX";
    if (!mkdtemp(name.data())) return;
    folder = name.c_str();
    mkdir((folder + "/karvel").c_str(), 0700);
    std::FILE* file = std::fopen(File().c_str(), "wb");
    if (!file) return;
    std::fputs("[karvel]\nversion=1\nfloor_grid=0\n", file);
    std::fclose(file);
  }
  ~NoFloorGridSettings() {
    if (folder.empty()) return;
    std::remove(File().c_str());
    rmdir((folder + "/karvel").c_str());
    rmdir(folder.c_str());
  }
  NoFloorGridSettings(const NoFloorGridSettings&) = delete;
  NoFloorGridSettings& operator=(const NoFloorGridSettings&) = delete;
  // Put before a command: its settings are these.
  std::string Prefix() const { return "XDG_CONFIG_HOME=" + folder + " "; }

 private:
  std::string File() const { return folder + "/karvel/settings.ini"; }
  std::string folder;
};
