// Meshopt-compressed buffer views of a loaded glTF model, decoded into their buffers before
// any accessor is read.
#pragma once

class LogSink;
struct CompressedLayout;

namespace tinygltf {
class Model;
}

// Decodes every buffer view of model that carries the meshopt extension into its own bytes
// (a fallback buffer grows to hold them, up to the byteLength layout kept). A view that does
// not decode is logged, naming it, and loses its buffer, so that accessors over it fail.
// Does nothing in a build without the meshopt library.
void DecodeMeshoptViews(tinygltf::Model* model, const CompressedLayout& layout, LogSink* log);
