// The file request's filter.
#include "platform/FileRequest.h"

#include <strings.h>

bool MatchesRequest(const FileRequest& request, const std::string& name) {
  if (request.endings.empty()) return true;
  for (const std::string& ending : request.endings) {
    // The strict comparison keeps the subtraction below from wrapping and refuses a bare ending:
    // with ".xml", "a.XML" passes and ".xml" does not.
    if (name.size() > ending.size() &&
        strcasecmp(name.c_str() + name.size() - ending.size(), ending.c_str()) == 0) {
      return true;
    }
  }
  return false;
}
