// PNG files of 8-bit RGB images and 8- and 16-bit grey ones (libpng), and the client area read back
// for --screenshot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// rgb holds height rows of width RGB pixels; bottomUp says the first row in memory is the
// bottom one, as GL reads them. False, with a line on standard error, when writing fails.
bool WritePng(const char* path, int width, int height, const unsigned char* rgb, bool bottomUp);
// The PNG file WritePng would write, in memory, so that the caller decides how it reaches the
// disk. False with libpng's reason in *error.
bool EncodePng(int width, int height, const unsigned char* rgb, bool bottomUp, std::string* bytes,
               std::string* error);
// Reads any PNG as RGB, top row first. False, with a line on standard error, on failure.
bool ReadPng(const char* path, int* width, int* height, std::vector<unsigned char>* rgb);
// A 16-bit grey PNG of height rows of width values, top row first, in memory (the simplified
// interface would treat 16 bits as linear light and add a gamma chunk: the values go in as
// they are). False with libpng's reason in *error.
bool EncodeGreyPng16(int width, int height, const uint16_t* values, std::string* bytes,
                     std::string* error);
// The same with 8-bit values.
bool EncodeGreyPng8(int width, int height, const uint8_t* values, std::string* bytes,
                    std::string* error);
// Reads a 16-bit grey PNG as written above; false for any other kind or on failure.
bool ReadGreyPng16(const char* path, int* width, int* height, std::vector<uint16_t>* values);
// The back buffer of the current context as RGB rows, the bottom one first (multisampled
// buffers resolved first).
void ReadBackBuffer(int width, int height, std::vector<unsigned char>* rgb);
// Writes the back buffer of the current context (width x height from the lower left corner).
// Call it after drawing and before the swap, when the back buffer still holds the frame.
bool WriteBackBufferPng(const char* path, int width, int height);
