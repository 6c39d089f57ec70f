/* Preloaded into karvel by the soak run (LD_PRELOAD), nothing of the program's own: after
 * every buffer swap it appends a line "FRAME BYTES" to the file named by KARVEL_HEAP_LOG, where
 * BYTES is what the C heap holds (glibc's mallinfo2: in use in the arenas plus the mmapped
 * chunks). Taken at the swap, between update steps, the figure leaves out what a step holds
 * only while it runs, and unlike VmRSS it does not keep the heap's high-water mark. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>

typedef void (*SwapFunction)(void*);

void SDL_GL_SwapWindow(void* window) {
  static SwapFunction swap = NULL;
  static FILE* log = NULL;
  static long frame = 0;
  if (!swap) {
    swap = (SwapFunction)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    const char* path = getenv("KARVEL_HEAP_LOG");
    if (path) log = fopen(path, "w");
    if (!swap) abort();
  }
  swap(window);
  ++frame;
  if (log) {
    struct mallinfo2 heap = mallinfo2();
    fprintf(log, "%ld %zu\n", frame, heap.uordblks + heap.hblkhd);
    fflush(log);
  }
}
