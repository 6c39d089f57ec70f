// Describing the figure's tree as text, and the --info run that prints it.
#include "hierarchy/FigureInfo.h"

#include <cstdarg>
#include <cstdio>

#include "figure/Branch.h"
#include "figure/Group.h"
#include "figure/Model.h"
#include "hierarchy/XMLHierarchy.h"
#include "mesh/DynamicMesh.h"
#include "platform/ErrorBox.h"
#include "platform/ExitCleanup.h"
#include "platform/FormattedText.h"

namespace {
// -0 prints as 0: the y of the file becomes a negated z.
float Tidy(float value) { return value + 0.0f; }

void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  out += FormatArguments(format, args);
  va_end(args);
}

void AppendLeafNames(std::string& out, Branch* node, bool flags) {
  auto one = [&](const Leaf& leaf) {
    if (flags) {
      out += leaf.collision ? "yes" : "no";
    } else {
      out += leaf.name ? leaf.name : "";
    }
  };
  if (node->kind == Branch::kModel) {
    one(*static_cast<Model*>(node));
    return;
  }
  for (MyList<Leaf>::Node* m = static_cast<Group*>(node)->Members().first; m; m = m->next) {
    if (m != static_cast<Group*>(node)->Members().first) out += ',';
    one(m->value);
  }
}

void Describe(std::string& out, Branch* node, int depth) {
  unsigned long vertices = 0;
  unsigned long triangles = 0;
  auto count = [&](const Leaf& leaf) {
    if (!leaf.mesh) return;
    vertices += leaf.mesh->vertexCount;
    triangles += leaf.mesh->triangleCount;
  };
  if (node->kind == Branch::kModel) {
    count(*static_cast<Model*>(node));
  } else {
    for (MyList<Leaf>::Node* m = static_cast<Group*>(node)->Members().first; m; m = m->next) {
      count(m->value);
    }
  }
  out.append(2 * depth, ' ');
  out += node->kind == Branch::kModel ? "model " : "group ";
  AppendLeafNames(out, node, false);
  const float* world = node->GetMatrix();
  V3D pivot = world ? V3D{world[12], world[13], world[14]} : kZero;
  Append(out, " pivot %g %g %g direction %g %g %g length %g vertices %lu triangles %lu collision ",
         Tidy(pivot.x), Tidy(pivot.y), Tidy(pivot.z), Tidy(node->direction.x),
         Tidy(node->direction.y), Tidy(node->direction.z), Tidy(node->length), vertices,
         triangles);
  AppendLeafNames(out, node, true);
  out += '\n';
  for (MyList<Branch*>::Node* child = node->Children().first; child; child = child->next) {
    if (child->value) Describe(out, child->value, depth + 1);
  }
}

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
    float value = world ? world[i] : (i % 5 == 0 ? 1.0f : 0.0f);
    Append(out, " %.9g", Tidy(value));
  }
  out += '\n';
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

std::string DescribeFigure(Branch* root) {
  if (!root) return "empty figure\n";
  std::string out;
  Describe(out, root, 0);
  return out;
}

int RunWithoutWindow(const char* path, const std::function<bool(XMLHierarchy&)>& report) {
  ProgressLogDialog::SetAnswerForUser(true);
  SetErrorBoxAutoAnswer(true);
  bool boxShown = false;
  SetErrorBoxSink([&boxShown](const char* caption, const char* text) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    boxShown = true;
  });
  XMLHierarchy* figure = new XMLHierarchy(path);
  const bool found = report(*figure);
  std::fflush(stdout);
  const int status = found || figure->ErrorLogged() || boxShown ? 1 : 0;
  // The process ends next; its pages go back to the system without a walk over the figure.
  if (FreeAtExit()) delete figure;
  SetErrorBoxSink(nullptr);
  return status;
}

int RunFigureInfo(const char* path) {
  return RunWithoutWindow(path, [](XMLHierarchy& figure) {
    std::fputs(DescribeFigure(figure.root).c_str(), stdout);
    return false;
  });
}
