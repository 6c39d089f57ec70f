// The path from a file to a figure: the format chosen by the file's name, one builder for both.
#include "hierarchy/LoadedFigure.h"

#include <cstdint>
#include <string>

#include "figure/Branch.h"
#include "hierarchy/FigureLoader.h"
#include "import/GltfFigure.h"
#include "model/FigureBuilder.h"
#include "model/FigureDescription.h"
#include "platform/LogSink.h"
#include "view/Matrix.h"

namespace {
// Passes everything on to the figure's log and remembers whether a line began with "Error".
class ErrorWatch : public LogSink {
 public:
  explicit ErrorWatch(LogSink* sink) : sink(sink) {}

  void Line(const std::string& text) override {
    if (IsErrorLine(text)) errorLogged = true;
    sink->Line(text);
  }
  void SetRange(int32_t low, int32_t high) override { sink->SetRange(low, high); }
  void SetPosition(int32_t position) override { sink->SetPosition(position); }
  void Open(const char* title) override { sink->Open(title); }
  void WaitForOk() override { sink->WaitForOk(); }

  bool errorLogged = false;

 private:
  LogSink* sink;  // not owned
};

void TakeLimitsAndKeypoints(const FigureDescription& description,
                            const std::vector<Branch*>& nodes, LoadedFigure* loaded) {
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (description.nodes[i].hasLimits) loaded->limits[nodes[i]] = description.nodes[i].limits;
  }
  // The tree rests where the description's points were given: each goes into its node's frame.
  for (const KeypointDescription& point : description.keypoints) {
    NodeKeypoint placed;
    placed.name = point.name;
    placed.node = nodes[static_cast<size_t>(point.node)];
    const float* inverse = placed.node->GetInverseMatrix();
    placed.local = inverse ? TransformPoint(inverse, point.position) : point.position;
    loaded->keypoints.push_back(placed);
  }
}
}  // namespace

LoadedFigure LoadFigure(const char* path, LogSink* progress, FigureDescription* description,
                        MyList<DynamicMesh*>* meshes) {
  ErrorWatch log(progress);
  bool read = true;
  if (IsGltfPath(path)) {
    log.Open("Reading glTF");
    ReadGltfFigure(path, description, &log);
  } else {
    log.Open("Parsing XML");
    FigureLoader loader(&log);
    read = loader.Read(path, description);
  }
  LoadedFigure loaded;
  if (read) {
    FigureBuilder builder(&log);
    loaded.root = builder.Build(description, meshes);
    TakeLimitsAndKeypoints(*description, builder.Nodes(), &loaded);
  }
  log.WaitForOk();
  loaded.errorLogged = log.errorLogged;
  return loaded;
}
