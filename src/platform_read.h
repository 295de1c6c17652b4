// The reading of an opened file, shared by the platforms' whole-file reads.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform.h"

// Appends the rest of f to out, 64 KiB at a time, with room made at once for
// the size the system gave. Once more than maxBytes have come (the file grew
// while it was read), out is put back as it was: tooLarge. A read error ends
// the read like the end of the file.
inline FileRead AppendUpTo(std::FILE* f, std::string& out, std::uint64_t maxBytes, std::uint64_t sizeGiven) {
    const std::size_t start = out.size();
    out.reserve(start + static_cast<std::size_t>(sizeGiven));
    std::vector<char> chunk(65536);
    std::size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), f)) > 0) {
        if (out.size() - start + n > maxBytes) {
            out.resize(start);
            return FileRead::tooLarge;
        }
        out.append(chunk.data(), n);
    }
    return FileRead::ok;
}
