// Linked into the game binary and every test binary: leak checking on, with suppressions for the GL and audio
// drivers only. Their caches live as long as the process and are not ours to free.
#if defined(__SANITIZE_ADDRESS__)

#include <dlfcn.h>

namespace {

// SDL loads the GL and audio drivers itself and unloads them again at shutdown, before the leak
// check runs; a leak inside an unloaded library has no name to match a suppression against.
// Loading them once more here, never to be unloaded, keeps their names in the reports.
const char* const kDriverLibraries[] = {
    "libEGL.so.1",
    "libGL.so.1",
    "libEGL_mesa.so.0",
    "libGLX_mesa.so.0",
    "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
    "libasound.so.2",
    "libpulse.so.0",
};

[[maybe_unused]] const bool kDriversPinned = [] {
    for (const char* library : kDriverLibraries) {
        dlopen(library, RTLD_LAZY | RTLD_NODELETE);
    }
    return true;
}();

} // namespace

// The runtime of this compiler takes some dynamic TLS blocks for an old glibc's header and reads a
// block address from the two words before them; the leak checker's tracer then faults on the way
// out, now and then, after every test has passed. Not intercepting __tls_get_addr avoids that read.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=1:intercept_tls_get_addr=0";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libasound.so\n"
           "leak:libpulse.so\n"
           "leak:libpulsecommon\n";
}

#endif
