/*
 * Builds the bytes that give a finished PDF new document information without rewriting it. The
 * last trailer supplies the object numbers and the previous cross-reference offset; the new
 * object, its table and a new trailer follow, with offsets counted from the start of the whole
 * file. The result therefore fits only directly after byte fileSize.
 */
#include "platform/drawing/pdf_document_info.h"

#include <cstdio>

namespace {

// The number after key in text ("/Size 12" gives 12), or -1.
long long NumberAfter(std::string_view text, std::string_view key) {
    // The last occurrence counts, so "/Root 5 0 R" gives 5; a key with no digits after it gives
    // -1.
    const std::size_t at = text.rfind(key);
    if (at == text.npos) return -1;
    std::size_t i = at + key.size();
    while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\r')) ++i;
    long long value = -1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = (value < 0 ? 0 : value * 10) + (text[i] - '0');
    return value;
}

// A UTF-8 text as a PDF text string: UTF-16BE with its byte-order mark, in hexadecimal.
std::string TextString(std::string_view utf8) {
    std::string hex = "<FEFF";
    auto unit = [&hex](unsigned u) {
        char buffer[5];
        std::snprintf(buffer, sizeof buffer, "%04X", u & 0xFFFF);
        hex += buffer;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        unsigned code = c;
        std::size_t more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // Keeps the lead byte's payload bits: C3 A9 gives 3, then 3 * 64 + 29 hex = 00E9.
        if (more > 0) code = c & (0x3F >> more);
        for (std::size_t j = 1; j <= more && i + j < utf8.size(); ++j)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + j]) & 0x3F);
        i += more + 1;
        if (code >= 0x10000) {
            // Beyond 16 bits a surrogate pair is needed: 1F600 becomes D83D DE00.
            code -= 0x10000;
            unit(0xD800 + (code >> 10));
            unit(0xDC00 + (code & 0x3FF));
        } else {
            unit(code);
        }
    }
    return hex + ">";
}

}  // namespace

std::string PdfInfoUpdate(std::string_view tail, std::uint64_t fileSize,
                          const PdfDocumentInfo& info) {
    const std::size_t trailer = tail.rfind("trailer");
    if (trailer == tail.npos) return {};
    const std::string_view last = tail.substr(trailer);
    const long long size = NumberAfter(last, "/Size");
    const long long root = NumberAfter(last, "/Root");
    const long long previous = NumberAfter(last, "startxref");
    if (size <= 0 || root <= 0 || previous < 0) return {};
    long long number = NumberAfter(last, "/Info");
    long long newSize = size;
    // Object numbers run from 0 to Size - 1, so Size is the first free one: 12 gives object 12 and
    // a new Size of 13.
    if (number <= 0) number = newSize++;

    std::string update = "\n";
    // The leading newline is already counted: a file of 1000 bytes has the object at 1001.
    const std::uint64_t at = fileSize + update.size();
    update += std::to_string(number) + " 0 obj\n<<\n/Title " + TextString(info.title) +
              "\n/Author " + TextString(info.author) + "\n/Subject " + TextString(info.subject) +
              "\n/Creator " + TextString(info.creator) + "\n>>\nendobj\n";
    const std::uint64_t xref = fileSize + update.size();
    char entry[32];
    // A cross-reference entry must be exactly 20 bytes, hence the padded numbers and the space
    // before the newline.
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(at));
    update += "xref\n" + std::to_string(number) + " 1\n" + entry;
    update += "trailer\n<<\n/Size " + std::to_string(newSize) + "\n/Root " + std::to_string(root) +
              " 0 R\n/Info " + std::to_string(number) + " 0 R\n/Prev " + std::to_string(previous) +
              "\n>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return update;
}
