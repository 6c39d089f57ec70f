// The byte offsets of a glTF file's accessors and buffer views, checked in its JSON text: the
// glTF library reads an offset that is negative or not whole as 0 without a word, which would
// read the wrong bytes, so such a file is refused first.
#pragma once

#include <cstddef>
#include <string>

// False, with the reason in *error naming the accessor or buffer view ("accessor 2 has a
// negative byteOffset, -12"), when one of them has a byteOffset that is not a whole number of
// at least 0. Text that is not JSON passes: the library reports what is wrong with it.
bool CheckByteOffsets(const char* text, size_t size, std::string* error);
