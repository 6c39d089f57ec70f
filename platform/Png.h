// PNG files of 8-bit RGB images (libpng), and the client area read back for --screenshot.
#pragma once

#include <vector>

// rgb holds height rows of width RGB pixels; bottomUp says the first row in memory is the
// bottom one, as GL reads them. False, with a line on standard error, when writing fails.
bool WritePng(const char* path, int width, int height, const unsigned char* rgb, bool bottomUp);
// Reads any PNG as RGB, top row first. False, with a line on standard error, on failure.
bool ReadPng(const char* path, int* width, int* height, std::vector<unsigned char>* rgb);
// Writes the back buffer of the current context (width x height from the lower left corner).
// Call it after drawing and before the swap, when the back buffer still holds the frame.
bool WriteBackBufferPng(const char* path, int width, int height);
