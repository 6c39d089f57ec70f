// Describing the figure's tree as text, and the --info run that prints it.
#include "hierarchy/FigureInfo.h"

#include <cstdarg>
#include <cstdio>

#include "figure/Branch.h"
#include "figure/Group.h"
#include "figure/Model.h"
#include "hierarchy/XMLHierarchy.h"
#include "mesh/DynamicMesh.h"
#include "model/FigureDescription.h"
#include "platform/ErrorBox.h"
#include "platform/ExitCleanup.h"
#include "platform/FormattedText.h"

namespace {
// -0 prints as 0: the y of the file becomes a negated z.
float Tidy(float value) { return value + 0.0f; }

// The format attribute lets the compiler check each call: the format string is argument 2 and the
// values to print begin at argument 3.
void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  out += FormatArguments(format, args);
  va_end(args);
}

// One loop writes either the names or the collision flags, so both lists keep member order and
// line up: parts A and B of which only B collides give "A,B" and "no,yes". A node without parts
// adds nothing.
void AppendPartNames(std::string& out, const NodeDescription& node, bool flags) {
  for (size_t i = 0; i < node.parts.size(); ++i) {
    if (i > 0) out += ',';
    if (flags) {
      out += node.parts[i].collision ? "yes" : "no";
    } else {
      out += node.parts[i].name;
    }
  }
}

void Describe(std::string& out, const NodeDescription& node, int depth) {
  // Summed as unsigned long to match the %lu in the line below. A part without a mesh adds nothing
  // here, though its name and flag are still printed.
  unsigned long vertices = 0;
  unsigned long triangles = 0;
  for (const PartDescription& part : node.parts) {
    if (!part.mesh) continue;
    vertices += part.mesh->vertexCount;
    triangles += part.mesh->triangleCount;
  }
  out.append(2 * depth, ' ');
  out += node.kind == NodeDescription::kModel ? "model " : "group ";
  AppendPartNames(out, node, false);
  const V3D& pivot = node.restPivot;
  const V3D& direction = node.restDirection;
  Append(out, " pivot %g %g %g direction %g %g %g length %g vertices %lu triangles %lu collision ",
         Tidy(pivot.x), Tidy(pivot.y), Tidy(pivot.z), Tidy(direction.x), Tidy(direction.y),
         Tidy(direction.z), Tidy(node.restLength), vertices, triangles);
  AppendPartNames(out, node, true);
  out += '\n';
}

// The kind decides the cast, so it must agree with the node's real class. A group answers with its
// first member; a missing member, a null name and an empty name all become "-", which keeps the
// name column filled.
const char* FirstPartName(Branch* node) {
  const Leaf* leaf = nullptr;
  if (node->kind == Branch::kModel) {
    leaf = static_cast<Model*>(node);
  } else {
    leaf = static_cast<Group*>(node)->FirstMember();
  }
  return leaf && leaf->name && *leaf->name ? leaf->name : "-";
}

void DescribePoseOf(std::string& out, Branch* node) {
  out += "pose ";
  out += FirstPartName(node);
  const float* world = node->GetMatrix();
  for (int i = 0; i < 16; ++i) {
    // A node without a matrix prints the identity: indices 0, 5, 10 and 15, the multiples of 5,
    // are the diagonal.
    float value = world ? world[i] : (i % 5 == 0 ? 1.0f : 0.0f);
    Append(out, " %.9g", Tidy(value));
  }
  out += '\n';
  // The children come after the node's own line, which makes the output pre-order. Empty list
  // entries are passed over.
  for (MyList<Branch*>::Node* child = node->Children().first; child; child = child->next) {
    if (child->value) DescribePoseOf(out, child->value);
  }
}
}  // namespace

std::string DescribePose(Branch* root) {
  if (!root) return "pose empty figure\n";
  std::string out;
  DescribePoseOf(out, root);
  return out;
}

std::string DescribeFigure(const FigureDescription& figure) {
  if (figure.nodes.empty()) return "empty figure\n";
  std::string out;
  const std::vector<int> depths = figure.Depths();
  for (size_t i = 0; i < figure.nodes.size(); ++i) Describe(out, figure.nodes[i], depths[i]);
  return out;
}

int RunWithoutWindow(const char* path, LogSink& log,
                     const std::function<bool(XMLHierarchy&)>& report) {
  SetErrorBoxAutoAnswer(true);
  bool boxShown = false;
  // The sink holds a reference to the local boxShown, so it has to be taken out again before this
  // function returns.
  SetErrorBoxSink([&boxShown](const char* caption, const char* text) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    boxShown = true;
  });
  XMLHierarchy* figure = new XMLHierarchy(path, log);
  const bool found = report(*figure);
  std::fflush(stdout);
  // Worked out after report, so that an error logged while reporting counts as well, and before
  // the figure may be freed.
  const int status = found || figure->ErrorLogged() || boxShown ? 1 : 0;
  // The process ends next; its pages go back to the system without a walk over the figure.
  if (FreeAtExit()) delete figure;
  SetErrorBoxSink(nullptr);
  return status;
}

int RunFigureInfo(const char* path, LogSink& log) {
  return RunWithoutWindow(path, log, [](XMLHierarchy& figure) {
    // Printing the tree is no finding, hence the false: the exit status then depends on logged
    // errors and error boxes alone.
    std::fputs(DescribeFigure(figure.description).c_str(), stdout);
    return false;
  });
}
