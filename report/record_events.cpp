#include "report/record_events.h"

#include <algorithm>

#include "platform/files/text_file.h"
#include "report/record_figures.h"

namespace {

// The whole of a file open for reading.
bool ReadRest(TextFile& file, std::string& bytes) {
    char buffer[65536];
    std::size_t got = 0;
    do {
        if (file.Read(buffer, sizeof buffer, got) != IoCode::Ok) return false;
        bytes.append(buffer, got);
    } while (got > 0);
    return true;
}

Hundredths MicrosToHundredths(std::int64_t micros) {
    return ToHundredths(static_cast<double>(micros) / 1e6);
}

}  // namespace

EventFigures EventFiguresOf(const EventsBlock& block) {
    EventFigures figures;
    std::optional<std::int64_t> shown;
    std::optional<std::int64_t> last;
    std::int64_t longest = -1;
    int errors = 0;
    for (const TestEvent& e : block.Events) {
        if (e.Kind == EventKind::Lost && !figures.lostFrom) {
            figures.lostFrom =
                e.Phase == EventPhase::Test ? MicrosToHundredths(e.Micros) : Hundredths{0};
        }
        if (e.Phase != EventPhase::Test) continue;
        if (e.Kind == EventKind::GridShown) shown = last = e.Micros;
        if (!figures.descending && (e.Kind == EventKind::Press || e.Kind == EventKind::End) &&
            e.Required >= 0 && e.Required <= 99) {
            // Every test starts at 0 or 1 going up and at 98 or 99 going down.
            figures.descending = e.Required >= 98;
        }
        // Only the ends are kept after the first event lost.
        if (e.Kind != EventKind::Press) continue;
        if (!e.Hit) {
            ++errors;
            figures.wrongNumbers.push_back(e.Number);
        }
        if (!figures.firstPress && shown)
            figures.firstPress = MicrosToHundredths(e.Micros - *shown);
        if (last) longest = std::max(longest, e.Micros - *last);
        last = e.Micros;
    }
    if (figures.lostFrom) {
        figures.wrongNumbers.clear();
    } else {
        figures.errors = errors;
        if (longest >= 0) figures.longestPause = MicrosToHundredths(longest);
    }
    return figures;
}

std::string WrongNumbersText(const EventFigures& figures) {
    if (!figures.errors) return "no consta";
    return figures.wrongNumbers.empty() ? "ninguno" : NumbersText(figures.wrongNumbers);
}

const EventsBlock* FileEvents::Of(const std::string& file, int position) {
    if (!loaded_ || file != file_) load(file);
    if (position < 0 || static_cast<std::size_t>(position) >= pairs_.size()) return nullptr;
    const int block = pairs_[static_cast<std::size_t>(position)];
    return block < 0 ? nullptr : &blocks_[static_cast<std::size_t>(block)];
}

void FileEvents::load(const std::string& file) {
    file_ = file;
    loaded_ = true;
    blocks_.clear();
    pairs_.clear();
    // The results file stays open, with its shared lock, while its events are read: a save
    // writes both under its exclusive lock, so the two are read as one save left them.
    TextFile results;
    std::string resultsBytes;
    if (results.OpenRead(file) != IoCode::Ok) return;
    TextFile events;
    std::string eventsBytes;
    if (events.OpenRead(EventsFileName(file)) != IoCode::Ok || !ReadRest(events, eventsBytes))
        return;
    events.Close();
    blocks_ = ParseEventsFile(eventsBytes);
    if (blocks_.empty() || !ReadRest(results, resultsBytes)) return;
    results.Close();
    const std::vector<std::string_view> lines = RecordLines(resultsBytes);
    pairs_ = PairEventBlocks(lines, blocks_);
}
