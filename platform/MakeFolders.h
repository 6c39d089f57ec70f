// Making a folder and the folders above it, as `mkdir -p` does, for the files a user's
// session writes into folders that may not exist yet (settings, own poses).
#pragma once

#include <string>

// Makes folder and every missing folder above it with mode (less the umask); true when it
// is a folder at the end. False with *error ("can't make the folder "F": reason", or ""F" is
// not a folder") otherwise.
bool MakeFolders(const std::string& folder, unsigned mode, std::string* error);
