// Sanitizer builds only: shared libraries stay loaded until exit, so that a leak report from
// inside a graphics driver names the driver's module (which the suppression file matches)
// instead of "<unknown module>", which nothing can match. Normal builds get nothing here.
#if defined(__SANITIZE_ADDRESS__)
#define KARVEL_KEEP_MODULES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KARVEL_KEEP_MODULES 1
#endif
#endif

#ifdef KARVEL_KEEP_MODULES
// Takes the place of the C library's dlclose for every caller in the process (Mesa unloads
// its driver when the last context goes). Nothing of ours relies on unloading.
extern "C" int dlclose(void*) { return 0; }
#endif
