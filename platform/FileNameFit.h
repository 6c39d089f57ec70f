// Fitting the names Karvel makes from a figure's or a pose's name to the file system's limit
// on one name, so that a long name shortens the file's stem instead of failing the write.
#pragma once

#include <cstddef>
#include <string>

// The longest file name, in bytes, that folder takes (pathconf's _PC_NAME_MAX; NAME_MAX when
// the folder cannot say, as for one that does not exist yet).
size_t LongestFileName(const std::string& folder);
// stem + ending, the stem cut so that the whole is at most longest bytes. A cut never splits
// a UTF-8 character; the ending (a time stamp, ".pose") is kept whole. When the ending alone
// is longer, the stem is dropped and the ending returned as it is.
std::string FitFileName(const std::string& stem, const std::string& ending, size_t longest);
// folderAndStem ("dir/name") with ending added to its last name, cut as above to the limit of
// the folder it lies in.
std::string FitPath(const std::string& folderAndStem, const std::string& ending);
