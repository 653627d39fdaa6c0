#pragma once

// How many times libjpeg has started decompressing image data in this test program: a
// program that links this file (by calling the function) passes every jpeg_start_decompress
// through a wrapper that counts it and calls libjpeg's own. Reading a header alone does not
// count; every decoding pass does.
int JpegDecodeCount();
