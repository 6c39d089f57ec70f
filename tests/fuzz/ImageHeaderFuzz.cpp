// libFuzzer target: bytes as a reference picture or thumbnail file, read within a budget of a
// megapixel. A picture whose header is past the budget is refused with the budget's message
// (before decoding: scripts/fuzz.sh runs this target with a 64 MB limit on any one
// allocation); one that decodes has the header's size and is whole, and one that does not
// says why.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ImageFile.h"
#include "platform/ImageHeader.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
constexpr long long kBudget = 1000000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ImageHeader header;
  std::string headerError;
  const bool read = ReadImageHeader(data, size, &header, &headerError);
  fuzz::Require(read == headerError.empty(), "a header is read, or refused with a reason");
  if (read) {
    fuzz::Require(header.width >= 1 && header.height >= 1, "a header's sides are at least 1");
  }
  Picture picture;
  std::string error;
  const bool decoded = DecodePicture(data, size, kBudget, &picture, &error);
  if (!read) {
    fuzz::Require(!decoded && error == headerError, "a refused header refuses the picture");
    return 0;
  }
  if (header.Pixels() > kBudget) {
    fuzz::Require(!decoded && error == PictureBudgetProblem(header, kBudget),
                  "a picture past the budget is refused for its size");
    return 0;
  }
  if (!decoded) {
    fuzz::Require(!error.empty(), "a picture not decoded says why");
    fuzz::Require(picture.rgba.empty() && picture.width == 0, "a refusal leaves the picture");
    return 0;
  }
  std::string whole;
  fuzz::Require(CheckImageWhole(data, size, header, &whole), "a decoded picture is whole");
  fuzz::Require(picture.width == header.width && picture.height == header.height,
                "the decoder gives the header's size");
  fuzz::Require(picture.rgba.size() == static_cast<size_t>(picture.width) * picture.height * 4,
                "the pixels fill the picture");
  return 0;
}
