/*
 * Writes and reads the CSV of test events kept beside a results file, and ties its blocks back to
 * the record lines. On saving, a block is formatted from the record's line and then appended, or
 * written after a fresh header. On reading, the bytes are cut into rows, each row is checked field
 * by field, and only runs of rows that reach their stated count become blocks, which are then
 * paired with the lines by digest. Both sides hash the line without its line end, and the pairing
 * depends on that.
 */
#include "storage/events_file.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <set>

#include "platform/files/text_file.h"
#include "storage/sha256.h"
#include "storage/windows1252.h"

namespace {

constexpr std::string_view kEventsExtension = ".eventos.csv";

// Takes off every trailing CR and LF, so a record line gives the same digest whether it is passed
// with its line end or not.
std::string_view withoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

// The fields of one CSV row starting at at; at moves past the row's line end.
std::vector<std::string> csvRow(std::string_view bytes, std::size_t& at) {
    // Starts with one empty field, so a blank line counts as one field and fails the count of 12
    // in ParseEventsFile.
    std::vector<std::string> fields(1);
    bool quoted = false;
    while (at < bytes.size()) {
        const char c = bytes[at++];
        if (quoted) {
            if (c != '"') {
                fields.back() += c;
            } else if (at < bytes.size() && bytes[at] == '"') {
                // Inside quotes a doubled quote stands for one, and commas and line ends are plain
                // text.
                fields.back() += '"';
                ++at;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '\n') {
            break;
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    return fields;
}

// The whole text must be a number in range: "12x" stops before the end and fails, as does an empty
// field.
bool toInt(const std::string& text, long long& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && !text.empty();
}

// A row of a block, every field checked, so that a row cut short by a crash (and then ended
// by the next save's line end) is not taken for a whole one.
bool parseEvent(const std::vector<std::string>& f, TestEvent& event) {
    // The caller must have checked that there are 12 fields, since f is indexed up to 11 without a
    // test here.
    long long micros = 0;
    if (!toInt(f[6], micros) || (f[5] != "practica" && f[5] != "test")) return false;
    event = TestEvent{};
    event.Micros = micros;
    event.Phase = f[5] == "practica" ? EventPhase::Practice : EventPhase::Test;
    bool known = false;
    for (EventKind kind :
         {EventKind::GridShown, EventKind::Press, EventKind::AllFound, EventKind::Reshuffle,
          EventKind::Beat, EventKind::End, EventKind::Lost}) {
        if (f[7] == EventKindName(kind)) event.Kind = kind, known = true;
    }
    if (!known) return false;
    const bool press = event.Kind == EventKind::Press;
    const bool end = event.Kind == EventKind::End;
    long long number = -1;
    // The first comparison fails both a press without a number and any other kind that has one.
    // Kinds without a number keep -1.
    if (press != !f[8].empty() || (press && !toInt(f[8], number))) return false;
    event.Number = static_cast<std::int16_t>(number);
    number = -1;
    if ((press || end) != !f[9].empty() || ((press || end) && !toInt(f[9], number))) return false;
    event.Required = static_cast<std::int16_t>(number);
    if (press ? f[10] != "1" && f[10] != "0" : !f[10].empty()) return false;
    event.Hit = f[10] == "1";
    // Only an end carries a cause; in a row of any other kind the last field must be empty.
    if (!end) return f[11].empty();
    for (EndCause cause : {EndCause::TimeLimit, EndCause::Examiner, EndCause::PracticeDone}) {
        if (f[11] == EndCauseName(cause)) event.Cause = cause;
    }
    return event.Cause != EndCause::None;
}

}  // namespace

// These names are part of the file format: FormatEventsBlock writes them and parseEvent compares
// against them. Changing one makes the rows already saved under it fail, and their blocks with
// them. A new kind also has to be added to the list in parseEvent, or its rows are refused.
std::string_view EventKindName(EventKind kind) {
    switch (kind) {
        case EventKind::GridShown:
            return "inicio";
        case EventKind::Press:
            return "pulsacion";
        case EventKind::AllFound:
            return "completo";
        case EventKind::Reshuffle:
            return "reordenacion";
        case EventKind::Beat:
            return "metronomo";
        case EventKind::End:
            return "fin";
        case EventKind::Lost:
            return "perdidos";
    }
    return "";
}

std::string_view EndCauseName(EndCause cause) {
    switch (cause) {
        case EndCause::TimeLimit:
            return "limite_tiempo";
        case EndCause::Examiner:
            return "examinador";
        case EndCause::PracticeDone:
            return "tarea_completada";
        // The empty name becomes the empty last field of events that have no cause.
        case EndCause::None:
            break;
    }
    return "";
}

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::string EventsFileName(std::string_view resultsPath) {
    std::string name(resultsPath);
    // Without this check a name shorter than 4 characters would make the subtraction wrap round.
    // Only a copy of the extension is lowercased, so "DATOS.TBL" gives "DATOS.eventos.csv".
    if (name.size() >= 4) {
        std::string extension = name.substr(name.size() - 4);
        for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (extension == ".tbl") name.resize(name.size() - 4);
    }
    return name + std::string(kEventsExtension);
}

std::string FormatEventsBlock(std::string_view recordLine, std::string_view savedAt,
                              std::span<const TestEvent> events) {
    if (events.empty()) return {};
    const std::string_view line = withoutLineEnd(recordLine);
    // The key is the text before the first tab, or the whole line if there is none.
    // PairEventBlocks cuts it the same way, so the two compare equal.
    const std::string_view key = line.substr(0, line.find('\t'));
    // The digest is of the line's original bytes, while the key is converted to UTF-8 for the CSV.
    // The prefix is the same in every row, which is how the reader knows the rows of one block.
    const std::string prefix = Sha256Hex(line) + ',' + CsvField(Windows1252ToUtf8(key)) + ',' +
                               CsvField(savedAt) + ',' + std::to_string(events.size()) + ',';
    std::string out;
    out.reserve(events.size() * (prefix.size() + 48));
    std::size_t order = 0;
    for (const TestEvent& event : events) {
        out += prefix;
        out += std::to_string(++order);
        out += event.Phase == EventPhase::Practice ? ",practica," : ",test,";
        out += std::to_string(event.Micros);
        out += ',';
        out += EventKindName(event.Kind);
        out += ',';
        // A field that does not apply is left empty but its comma is still written, so every row
        // has 12 fields; parseEvent refuses a value where none belongs.
        if (event.Kind == EventKind::Press) out += std::to_string(event.Number);
        out += ',';
        if (event.Kind == EventKind::Press || event.Kind == EventKind::End) {
            out += std::to_string(event.Required);
        }
        out += ',';
        if (event.Kind == EventKind::Press) out += event.Hit ? '1' : '0';
        out += ',';
        out += EndCauseName(event.Cause);
        out += "\r\n";
    }
    return out;
}

std::vector<EventsBlock> ParseEventsFile(std::string_view bytes) {
    std::vector<EventsBlock> blocks;
    EventsBlock current;
    long long expected = 0;  // rows of the current block, 0 while none is open
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::vector<std::string> f = csvRow(bytes, at);
        long long count = 0;
        long long order = 0;
        TestEvent event;
        // The field count is tested first because the later tests index into f.
        if (f.size() != 12 || !toInt(f[3], count) || !toInt(f[4], order) || count < 1 ||
            !parseEvent(f, event)) {
            expected = 0;  // the header, or a row of no block: whatever was open is incomplete
            continue;
        }
        // A row continues the open block only with the same digest, time and count and the next
        // order. If a block of 3 stops after row 2 and a new block follows, its row 1 is not the
        // expected 3, so the open block is dropped and the new one begins.
        const bool continues = expected != 0 && f[0] == current.Digest && f[2] == current.SavedAt &&
                               count == expected &&
                               order == static_cast<long long>(current.Events.size()) + 1;
        if (!continues) {
            expected = 0;
            // Only a first row can open a block, so the rest of a broken one is passed over until
            // the next row with order 1.
            if (order != 1) continue;
            current = EventsBlock{f[0], f[1], f[2], {}};
            expected = count;
        }
        current.Events.push_back(event);
        // Blocks reach the result only here, once complete. A block of 1 is opened and finished by
        // the same row.
        if (static_cast<long long>(current.Events.size()) == expected) {
            blocks.push_back(std::move(current));
            current = EventsBlock{};
            expected = 0;
        }
    }
    return blocks;
}

std::vector<std::string_view> RecordLines(std::string_view resultsBytes) {
    // The text ends at the first 0x1A, the DOS end-of-file mark; whatever follows it is ignored.
    const std::size_t mark = resultsBytes.find('\x1a');
    if (mark != std::string_view::npos) resultsBytes = resultsBytes.substr(0, mark);
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < resultsBytes.size()) {
        const std::size_t cr = resultsBytes.find('\r', at);
        // Lines end at a CR, with an LF after it skipped; an LF alone stays in the line. A last
        // line without CR still counts, and a final CR LF adds no empty line.
        if (cr == std::string_view::npos) {
            lines.push_back(resultsBytes.substr(at));
            break;
        }
        lines.push_back(resultsBytes.substr(at, cr - at));
        at = cr + 1;
        if (at < resultsBytes.size() && resultsBytes[at] == '\n') ++at;
    }
    return lines;
}

std::vector<int> PairEventBlocks(std::span<const std::string_view> lines,
                                 std::span<const EventsBlock> blocks) {
    std::map<std::string, std::vector<int>> byDigest;
    std::set<std::string, std::less<>> keys;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        byDigest[blocks[b].Digest].push_back(static_cast<int>(b));
        keys.insert(blocks[b].Key);
    }
    // How many blocks of each digest are already given out. If blocks 4 and 7 share a digest, the
    // first line with it gets 4, the second 7 and a third -1.
    std::map<std::string, std::size_t> taken;
    // Gets exactly one entry per line, so that pairs[i] belongs to lines[i].
    std::vector<int> pairs;
    pairs.reserve(lines.size());
    for (std::string_view line : lines) {
        // Only a line with the key of a block can be its record: the others are not hashed.
        if (!keys.contains(Windows1252ToUtf8(line.substr(0, line.find('\t'))))) {
            pairs.push_back(-1);
            continue;
        }
        const std::string digest = Sha256Hex(line);
        const auto found = byDigest.find(digest);
        std::size_t& next = taken[digest];
        if (found == byDigest.end() || next >= found->second.size()) {
            pairs.push_back(-1);
        } else {
            pairs.push_back(found->second[next++]);
        }
    }
    return pairs;
}

int SaveEventsBlock(const std::string& resultsPath, bool overwrite, std::string_view block) {
    // Without events there is nothing to add, and an overwrite only has to clear the events of
    // the records it replaces, if there is a file of them.
    if (block.empty() && !overwrite) return IoCode::Ok;
    const std::string path = EventsFileName(resultsPath);
    TextFile file;
    // Opening to append also tells whether the file exists, which decides below if a header is
    // needed.
    int code = file.OpenAppend(path);
    const bool missing = code == IoCode::FileNotFound;
    if (block.empty() && missing) return IoCode::Ok;
    if (overwrite && code == IoCode::Ok) code = file.Close();
    if (overwrite || missing) {
        // A missing file is the one failure let through, as Create then makes the file and
        // replaces the code.
        if (code != IoCode::Ok && !missing) return code;
        code = file.Create(path);
        if (code == IoCode::Ok) code = file.Write(kEventsHeader);
    }
    if (code != IoCode::Ok) return code;
    code = file.Write(block);
    // The file is closed even after a failed write, whose code is returned ahead of the one from
    // closing.
    const int closed = file.Close();
    return code != IoCode::Ok ? code : closed;
}
