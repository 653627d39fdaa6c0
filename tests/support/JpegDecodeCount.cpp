#include "JpegDecodeCount.h"

#include <atomic>
#include <cstdio>
#include <dlfcn.h>

#include <jpeglib.h>

namespace {

std::atomic<int> Count{0};

} // namespace

// The program's own definition comes before the shared library's, for the decoder's calls too.
extern "C" boolean jpeg_start_decompress(j_decompress_ptr Info) {
    using TStart = boolean (*)(j_decompress_ptr);
    static const auto next = reinterpret_cast<TStart>(dlsym(RTLD_NEXT, "jpeg_start_decompress"));
    ++Count;
    return next(Info);
}

int JpegDecodeCount() {
    return Count;
}
