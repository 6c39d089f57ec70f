// Opens a glTF character (.glb or .gltf) as a figure's description: the scene's node tree
// becomes the tree of parts, and a skinned mesh is split into one rigid part per joint.
// Building and setting up the tree is left to FigureBuilder, as for a figure file.
#pragma once

#include <cstddef>
#include <string>

class LogSink;
struct FigureDescription;

// Whether path names a glTF file by its extension (.glb or .gltf, in any letter case).
bool IsGltfPath(const char* path);

// Reads the glTF file at path into description (which starts empty) as a tree of model
// nodes, each with its mesh in figure coordinates (the file's Y up becomes Z up, its front +Z
// faces +x) and its pivot given: a joint's at its bind position, another node's at its
// origin. Parts of joints that got no triangles have an empty mesh; they and the pieces of
// skinned meshes take no part in collisions. Problems are lines in log, beginning with
// "Error" when something of the figure is lost; the tree is then partial, or without nodes
// when nothing could be read. The description owns the meshes it lists.
void ReadGltfFigure(const char* path, FigureDescription* description, LogSink* log);

// The same for the bytes of a .glb or .gltf file in memory (told apart by the binary file's
// magic); external buffers are read from folder or a folder below it (empty: the working
// folder), regular files only. name, when given, is the file's name for the log.
void ReadGltfFigureFromMemory(const unsigned char* data, size_t size, const std::string& folder,
                              FigureDescription* description, LogSink* log,
                              const std::string& name = std::string());
