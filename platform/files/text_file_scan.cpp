/*
 * Works out where an append goes in a file and which line end must come before it, reading only
 * through the callbacks passed in. The mark found by FindEndMark goes into PlaceAppend, which
 * picks the start and asks LineEndBefore about the bytes in front of it. UnlockedLineEnd puts the
 * same question at the current end of a file that may still grow.
 */
#include "platform/files/text_file_scan.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>

#include "platform/files/text_file.h"

int FindEndMark(const ReadAt& readAt, long long size, long long& mark) {
    constexpr std::size_t kPiece = 64 * 1024;
    std::string piece(kPiece, '\0');
    mark = -1;
    for (long long at = 0; at < size;) {
        const std::size_t count = static_cast<std::size_t>(std::min<long long>(kPiece, size - at));
        if (!readAt(piece.data(), count, at)) return IoCode::ReadError;
        // The mark is a single byte, so it cannot straddle two pieces and they need no overlap.
        const std::string_view::size_type found =
            std::string_view(piece.data(), count).find(kEndMark);
        if (found != std::string_view::npos) {
            mark = at + static_cast<long long>(found);
            return IoCode::Ok;
        }
        at += static_cast<long long>(count);
    }
    return IoCode::Ok;
}

int LineEndBefore(const ReadAt& readAt, long long at, std::string& lineEnd) {
    lineEnd.clear();
    if (at <= 0) return IoCode::Ok;
    char last[2] = {0, 0};
    const long long from = std::max(0LL, at - 2);
    const std::size_t count = static_cast<std::size_t>(at - from);
    // Right-aligned, so last[1] is the byte just before at: for at = 1 one byte is read and
    // last[0] stays 0.
    if (!readAt(last + (2 - count), count, from)) return IoCode::ReadError;
    if (last[1] == '\r') {
        lineEnd = "\n";
    } else if (!(last[0] == '\r' && last[1] == '\n')) {
        lineEnd = "\r\n";
    }
    return IoCode::Ok;
}

int UnlockedLineEnd(const ReadAt& readAt, const SizeNow& sizeNow, std::string& lineEnd) {
    lineEnd.clear();
    // If the size changes during all five looks, lineEnd stays empty and the result is still Ok.
    for (int look = 0; look < 5; ++look) {
        const long long size = sizeNow();
        if (size < 0) return IoCode::ReadError;
        std::string end;
        if (const int code = LineEndBefore(readAt, size, end); code != IoCode::Ok) return code;
        if (end.empty()) return IoCode::Ok;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const long long later = sizeNow();
        if (later < 0) return IoCode::ReadError;
        if (later == size) {
            lineEnd = end;
            return IoCode::Ok;
        }
    }
    return IoCode::Ok;
}

int PlaceAppend(const ReadAt& readAt, long long size, long long mark, AppendPlace& place) {
    place = {};
    // With size 1000, a mark at 900 leaves 100 bytes and is cut; one at 800 leaves 200 and means
    // an insert.
    place.cut = mark >= 0 && size - mark <= kEndMarkWindow;
    place.insert = mark >= 0 && !place.cut;
    place.start = mark >= 0 ? mark : size;
    if (mark >= 0) {
        place.tail.assign(static_cast<std::size_t>(size - mark), '\0');
        if (!readAt(place.tail.data(), place.tail.size(), mark)) return IoCode::ReadError;
    }
    // The text left must end with a line end, or the new record would join its last line.
    return LineEndBefore(readAt, place.start, place.lineEnd);
}
