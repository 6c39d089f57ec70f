// Header, budget and structure first, then libpng for a PNG and libjpeg for a JPEG.
#include "platform/ImageFile.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "platform/RegularFile.h"

namespace {
constexpr long long kPixelsPerMegapixel = 1000000;

bool DecodePng(const unsigned char* data, size_t size, Picture* picture, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    *error = std::string("a PNG file that cannot be decoded (") + image.message + ")";
    return false;
  }
  // The format has to be chosen before PNG_IMAGE_SIZE, which computes the buffer's size from it:
  // four bytes per pixel here, whatever the file stores.
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    *error = std::string("a PNG file that cannot be decoded (") + image.message + ")";
    png_image_free(&image);
    return false;
  }
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  picture->rgba.swap(rgba);
  return true;
}

// libjpeg reports errors by longjmp: the handler keeps the message and jumps back to
// DecodeJpeg. Warnings (damaged data it can decode past) are not printed.
struct JpegError {
  // Must stay the first member: libjpeg holds only a pointer to manager, and JpegFail casts it
  // back to the whole JpegError.
  jpeg_error_mgr manager;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void JpegFail(j_common_ptr info) {
  JpegError* error = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, error->message);
  // libjpeg does not expect error_exit to return, so control leaves through the jump, after the
  // message is stored.
  std::longjmp(error->jump, 1);
}

void JpegQuiet(j_common_ptr, int) {}

bool DecodeJpeg(const unsigned char* data, size_t size, Picture* picture, std::string* error) {
  // Everything the jump may come back to is made before setjmp.
  jpeg_decompress_struct info;
  JpegError failure;
  std::vector<unsigned char> rgba;
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = JpegFail;
  failure.manager.emit_message = JpegQuiet;
  failure.message[0] = '\0';
  // The direct call gives 0 and decoding goes on; a failure in any libjpeg call below arrives here
  // again with 1. The return then frees rgba as usual, while info needs its explicit destroy.
  if (setjmp(failure.jump) != 0) {
    jpeg_destroy_decompress(&info);
    *error = std::string("a JPEG file that cannot be decoded (") + failure.message + ")";
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // Set between the two calls because jpeg_read_header fills in the default colour space and
  // jpeg_start_decompress fixes the output by it. Four bytes per pixel match the stride below.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  const size_t stride = static_cast<size_t>(info.output_width) * 4;
  rgba.resize(stride * info.output_height);
  // jpeg_read_scanlines advances output_scanline itself, which both ends the loop and moves row
  // on: at width 100 the stride is 400 and scanline 2 starts at byte 800.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = &rgba[stride * info.output_scanline];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  picture->width = static_cast<int>(info.output_width);
  picture->height = static_cast<int>(info.output_height);
  jpeg_destroy_decompress(&info);
  picture->rgba.swap(rgba);
  return true;
}
}  // namespace

std::string MegapixelText(long long pixels) {
  // Rounds up to tenths, so that a picture just over a limit of 1000000 pixels does not read as
  // equal to it: 1000001 gives 11 tenths, "1.1 megapixels".
  const long long tenths = (pixels + kPixelsPerMegapixel / 10 - 1) / (kPixelsPerMegapixel / 10);
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text + (tenths == 10 ? " megapixel" : " megapixels");
}

std::string PictureBudgetProblem(const ImageHeader& header, long long budget) {
  // A picture of exactly the budget passes; the empty string means no problem.
  if (header.Pixels() <= budget) return "";
  return "the picture is " + std::to_string(header.width) + " x " + std::to_string(header.height) +
         " pixels (" + MegapixelText(header.Pixels()) + "); the limit is " +
         MegapixelText(budget);
}

bool DecodePicture(const unsigned char* data, size_t size, long long budget, Picture* picture,
                   std::string* error) {
  // The size comes from the header alone, so a picture over the budget is refused before a pixel
  // buffer is allocated for it.
  ImageHeader header;
  if (!ReadImageHeader(data, size, &header, error)) return false;
  *error = PictureBudgetProblem(header, budget);
  if (!error->empty()) return false;
  if (!CheckImageWhole(data, size, header, error)) return false;
  // Decoded into a local and moved out only on success, so a failure leaves the caller's picture
  // as it was.
  Picture decoded;
  const bool ok = header.type == ImageType::kPng ? DecodePng(data, size, &decoded, error)
                                                 : DecodeJpeg(data, size, &decoded, error);
  if (!ok) return false;
  *picture = std::move(decoded);
  return true;
}

// The two limits are separate: maxBytes is for the file as stored, budget for the pixels it
// unpacks to, since a small file can hold a huge picture.
bool ReadPicture(const std::string& path, size_t maxBytes, long long budget, Picture* picture,
                 std::string* error) {
  std::string bytes;
  if (!ReadRegularFile(path.c_str(), maxBytes, &bytes, error)) return false;
  return DecodePicture(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), budget,
                       picture, error);
}
