// Writing a file so that it holds either its old content or all of the new one, never a part.
#pragma once

#include <cstddef>
#include <string>

// Writes text to a temporary file beside path and renames it over path, so that path holds
// either its old content or all of text. False with *error, and path untouched, on failure.
// The temporary file has no name until it is whole (O_TMPFILE) where the file system allows;
// elsewhere it is named as below and removed on failure.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error);
// "<name>.XXXXXX" beside path (six characters to fill in), path's own name cut so that the
// whole is at most longestName bytes: it fits wherever path's name fits. A cut never splits
// a UTF-8 character.
std::string TemporaryNameBeside(const std::string& path, size_t longestName);
