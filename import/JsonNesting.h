// How deeply a JSON text nests its arrays and objects, found by a scan that needs no stack:
// the glTF library's parser follows nesting by recursion, so a deep file is refused before
// it is parsed.
#pragma once

#include <cstddef>

// Nesting deeper than this is refused; real glTF files nest less than a dozen levels.
constexpr size_t kMaxJsonNesting = 128;

// The greatest number of arrays and objects open at once in the size bytes at text, counting
// '[' and '{' outside strings (a backslash in a string escapes the next byte). Text that is
// not valid JSON is counted the same way; the parser reports what is wrong with it.
size_t JsonNestingDepth(const char* text, size_t size);

// The JSON text of a .glb file's first chunk, when its header says there is one within size
// bytes (false otherwise: the library reports a broken file itself).
bool GlbJsonChunk(const unsigned char* data, size_t size, const char** text, size_t* length);
