// A compressed-keys bomb for the tests of bounded unpacking: megabytes of zeros packed
// into a few tens of kilobytes.
#pragma once

#include <zstd.h>

#include <string>

inline std::string fZstdBomb(int megabytes, int level = ZSTD_CLEVEL_DEFAULT) {
    ZSTD_CCtx* context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, level);
    const std::string zeros(1 << 20, '\0');
    std::string bomb;
    std::string out(ZSTD_CStreamOutSize(), '\0');
    for (int mb = 0; mb < megabytes; ++mb) {
        ZSTD_inBuffer in{zeros.data(), zeros.size(), 0};
        const ZSTD_EndDirective end = mb + 1 == megabytes ? ZSTD_e_end : ZSTD_e_continue;
        for (size_t left = 1; in.pos < in.size || (end == ZSTD_e_end && left != 0);) {
            ZSTD_outBuffer o{out.data(), out.size(), 0};
            left = ZSTD_compressStream2(context, &o, &in, end);
            bomb.append(out.data(), o.pos);
        }
    }
    ZSTD_freeCCtx(context);
    return bomb;
}
