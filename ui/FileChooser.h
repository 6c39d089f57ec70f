// The one file chooser the program uses: the desktop's (through its portal), else zenity,
// else the in-window browser; KARVEL_FILE_DIALOG=portal|zenity|window picks one first. One
// choice at a time; the answer is polled once per frame.
#pragma once

#include <string>
#include <vector>

#include "platform/FileRequest.h"
#include "platform/PortalFileChooser.h"
#include "platform/ZenityFileChooser.h"
#include "ui/FileBrowser.h"

enum class ChooserKind { kPortal, kZenity, kWindow };

class FileChooser {
 public:
  // The order to try: the one KARVEL_FILE_DIALOG names first (value as given; an unknown
  // one counts as unset), then portal, zenity, window.
  static std::vector<ChooserKind> Order(const char* variable);

  // Starts a chooser for request; purpose comes back with its answer. False, with a line on
  // standard error, while another choice is open.
  bool Start(const FileRequest& request, int purpose);
  bool Busy() const { return running; }
  // The in-window browser was answered: the next Take has it.
  bool HasAnswer() const { return running && kind == ChooserKind::kWindow && !browser.Showing(); }
  // Whether a chooser outside the window is open: its answer is polled for.
  bool Waiting() const { return running && kind != ChooserKind::kWindow; }
  // Which chooser the last Start used.
  ChooserKind Kind() const { return kind; }
  // Inside an ImGui frame: the in-window browser while it is used; true when it changed.
  bool Draw() { return browser.Draw(); }
  // Once per frame: true, with the purpose and the path, when a file was chosen. A chooser
  // that failed says why on standard error and in the window.
  bool Take(int* purpose, std::string* path);

  FileBrowser browser;

 private:
  PortalFileChooser portal;
  ZenityFileChooser zenity;
  ChooserKind kind = ChooserKind::kWindow;
  bool running = false;
  int purpose = 0;
};
