// Picking the file chooser and passing its answer on.
#include "ui/FileChooser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/ErrorBox.h"

namespace {
// These strings are both the values Order matches the variable against and the names in Start's
// messages, so changing one changes what users must set.
const char* NameOf(ChooserKind kind) {
  switch (kind) {
    case ChooserKind::kPortal: return "portal";
    case ChooserKind::kZenity: return "zenity";
    case ChooserKind::kWindow: return "window";
  }
  return "";
}
}  // namespace

std::vector<ChooserKind> FileChooser::Order(const char* variable) {
  std::vector<ChooserKind> order = {ChooserKind::kPortal, ChooserKind::kZenity, ChooserKind::kWindow};
  if (!variable) return order;
  // The named kind is moved to the front and the others keep their order: "window" matches at i =
  // 2 and gives window, portal, zenity. The names differ, so no second match follows the move.
  for (size_t i = 0; i < order.size(); ++i) {
    if (std::strcmp(variable, NameOf(order[i])) == 0) {
      const ChooserKind first = order[i];
      order.erase(order.begin() + static_cast<long>(i));
      order.insert(order.begin(), first);
    }
  }
  return order;
}

bool FileChooser::Start(const FileRequest& request, int what) {
  if (running) {
    std::fprintf(stderr, "Karvel: a file chooser is open already\n");
    return false;
  }
  purpose = what;
  for (ChooserKind each : Order(std::getenv("KARVEL_FILE_DIALOG"))) {
    std::string error;
    // Stays true for the window browser, whose Open reports no failure. The loop therefore ends
    // there at the latest, and kinds ordered after it are not tried.
    bool started = true;
    if (each == ChooserKind::kPortal) started = portal.Start(request, &error);
    if (each == ChooserKind::kZenity) started = zenity.Start(request, &error);
    if (each == ChooserKind::kWindow) browser.Open(request);
    if (started) {
      kind = each;
      running = true;
      return true;
    }
    // Said once per try, so that a user who set the variable sees why it was not taken.
    std::fprintf(stderr, "Karvel: file chooser \"%s\" not used: %s\n", NameOf(each), error.c_str());
  }
  return false;
}

bool FileChooser::Take(int* what, std::string* path) {
  if (!running) return false;
  std::string error;
  ChooserState state = ChooserState::kIdle;
  switch (kind) {
    case ChooserKind::kPortal: state = portal.Poll(path, &error); break;
    case ChooserKind::kZenity: state = zenity.Poll(path, &error); break;
    case ChooserKind::kWindow: state = browser.Poll(path); break;
  }
  if (state == ChooserState::kRunning) return false;
  // Any state but kRunning ends the choice, whether chosen, cancelled or failed, so Start accepts
  // a new request from here on.
  running = false;
  if (state == ChooserState::kFailed) ReportError("file chooser failed: %s", error.c_str());
  // Cancelled and failed choices look the same to the caller: false, with what left untouched.
  if (state != ChooserState::kChosen) return false;
  *what = purpose;
  return true;
}
