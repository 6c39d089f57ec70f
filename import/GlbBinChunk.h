// The binary chunk of a .glb file, checked before the glTF library reads it: the library
// compares the chunk's length with the file's without the chunk's own 8-byte header, so a
// chunk that claims up to 8 bytes more than the file holds would be read past its end.
#pragma once

#include <cstddef>
#include <string>

// False with the reason in *error when the size bytes at data are a .glb file whose header
// leaves room for a binary chunk that then claims more bytes than the header's file length
// holds. Anything else passes: the library reports what is wrong with it.
bool CheckGlbBinChunk(const unsigned char* data, size_t size, std::string* error);
