// Building GLSL programs from source, for the passes that draw with a shader of their own.
// Needs the GL context current.
#pragma once

// Whether the driver compiles GLSL 1.20.
bool HasGlsl120();
// The linked program of the two sources, or 0 with the compiler's or linker's log on standard
// error as "Karvel: the <what> does not compile: ..." (or "does not link").
unsigned int BuildGlslProgram(const char* vertexSource, const char* fragmentSource,
                              const char* what);
