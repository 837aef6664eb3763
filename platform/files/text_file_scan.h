#pragma once

#include <cstddef>
#include <functional>
#include <string>

// What a results-file handle looks for in a file's bytes before it appends to it: where the
// text ends early at a byte 26, which line end the new record needs, and so where the record
// goes. The handle of each system reads the file through its own calls, passed in here.

// Reads all of size bytes from offset on into data; false when they could not all be read.
using ReadAt = std::function<bool(char* data, std::size_t size, long long offset)>;
// The file's size at this moment; negative when it could not be found.
using SizeNow = std::function<long long()>;

// How far back from the end of a file a byte 26 cuts it before appending.
inline constexpr long long kEndMarkWindow = 128;
inline constexpr char kEndMark = 26;

// Where the first byte 26 of a file of size bytes stands, -1 when it has none.
int FindEndMark(const ReadAt& readAt, long long size, long long& mark);

// The line end to write at position at so that a new line begins there: none after CR LF, the
// LF after a lone CR, CR LF after anything else; none at the start of the file.
int LineEndBefore(const ReadAt& readAt, long long at, std::string& lineEnd);

// LineEndBefore at the real end of a file that other programs may be appending to without a
// lock. Another program's write in progress may show as a last line without its line end, so
// a missing line end counts only once the file's size has stayed the same for a moment; a file
// that keeps growing is being given whole records, which end in one.
int UnlockedLineEnd(const ReadAt& readAt, const SizeNow& sizeNow, std::string& lineEnd);

// Where an append under the lock puts its record in a file of some size whose first byte 26
// stands at mark (-1 for none).
struct AppendPlace {
    long long start = 0;  // where the record begins: the byte 26, or the end of the file
    bool cut = false;     // the byte 26 is within the last kEndMarkWindow bytes: cut there
    bool insert = false;  // an earlier byte 26: it and what follows stay behind the record
    std::string tail;     // the bytes from start to the end of the file
    std::string lineEnd;  // what goes before the record so that it begins a line
};
int PlaceAppend(const ReadAt& readAt, long long size, long long mark, AppendPlace& place);
