// F12's image file and F11's export folder, and the line that says where they went.
#include "app/WindowExports.h"

#include <ctime>
#include <string>
#include <vector>

#include "app/ImageExport.h"
#include "app/SceneRenderer.h"
#include "platform/AtomicFile.h"
#include "platform/ErrorBox.h"
#include "platform/Notice.h"
#include "platform/Png.h"

void WindowExports::Run(const PoseExportScene& scene, int width, int height) {
  if (imageRequested) {
    imageRequested = false;
    WriteImage(scene, width, height);
  }
  if (poseRequested) {
    poseRequested = false;
    WritePoseFiles(scene, width, height);
  }
}

void WindowExports::WriteImage(const PoseExportScene& scene, int width, int height) {
  // The exported image is the view alone, drawn once more for it: no selection colours, no
  // overlay, no interface.
  scene.renderer->DrawExport(scene.parts, 0, width, height);
  const std::string name = FreeImageFileName(std::time(nullptr));
  // Encoded in memory and written whole, so that a full disk leaves no cut picture.
  std::vector<unsigned char> rgb;
  ReadBackBuffer(width, height, &rgb);
  std::string bytes, error;
  if (!EncodePng(width, height, rgb.data(), true, &bytes, &error) ||
      !WriteFileAtomically(name, bytes, &error)) {
    ReportError("the image \"%s\" was not written: %s", name.c_str(), error.c_str());
    return;
  }
  PrintNotice("image written to \"%s\"", name.c_str());
}

void WindowExports::WritePoseFiles(const PoseExportScene& scene, int width, int height) {
  const PoseExportResult result = ExportPose(scene, ".", width, height);
  if (!result.ok) {
    ReportError("the pose export was not written: %s", result.error.c_str());
    return;
  }
  PrintNotice("pose exported to \"%s\"", result.folder.c_str());
}
