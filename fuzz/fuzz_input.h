#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How a fuzz input is read: byte 0 is the record number k (signed, so negative numbers are
// tried too), byte 1 chooses the size of the pieces in which the bytes are fed, and the rest
// is the contents of a results file.
struct FuzzInput {
    int k = 0;
    std::size_t pieceSize = 1;
    std::string_view file;
};

inline FuzzInput SplitFuzzInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input;
    if (size >= 1) input.k = static_cast<std::int8_t>(data[0]);
    if (size >= 2) input.pieceSize = 1 + data[1] % 64;
    if (size > 2) input.file = std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2);
    return input;
}

inline std::string MakeFuzzInput(int k, int pieceSize, std::string_view file) {
    std::string bytes;
    bytes += static_cast<char>(static_cast<std::int8_t>(k));
    bytes += static_cast<char>(pieceSize > 0 ? pieceSize - 1 : 0);
    bytes += file;
    return bytes;
}
