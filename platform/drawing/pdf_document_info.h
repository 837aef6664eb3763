#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The document information of a PDF (what a viewer shows as its properties), set by an
// incremental update appended to a finished PDF: a new information dictionary under the number
// of the old one, its cross-reference section and a trailer that points back to the previous
// one. Texts are UTF-8 and are written as UTF-16 strings.
struct PdfDocumentInfo {
    std::string title;
    std::string author;
    std::string subject;
    std::string creator;
};

// The bytes to append to a PDF of fileSize bytes whose last bytes are tail (they must hold its
// last trailer and startxref). Empty when tail holds no trailer with /Root and startxref.
std::string PdfInfoUpdate(std::string_view tail, std::uint64_t fileSize,
                          const PdfDocumentInfo& info);
