// Writes the hand presets (NAME_l.pose, NAME_r.pose) of the figure given into the folder given.
#include <cstdio>

#include "ui/ProgressLogDialog.h"
#include "tools/lib/HandPoses.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_hand_poses FIGURE.xml OUTPUT_FOLDER\n");
    return 2;
  }
  ProgressLogDialog::SetAnswerForUser(true);  // no loading window: its lines go to standard output
  return WriteHandPoses(argv[1], argv[2]) ? 0 : 1;
}
