// Colouring runs over whatever text a user opens or types. Whatever the bytes, styling
// must stay inside the text, give every byte a style the markup lexer knows, keep fold
// levels at or above the base, and give the same result whether it starts at the top or carries on
// from the state a line ended in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/editor/document.h"
#include "platform/editor/markup_lexer.h"

namespace {

using corvale::editor::Document;
using corvale::editor::LexMarkup;
using corvale::editor::MarkupOptions;

constexpr unsigned char kHighestMarkupStyle = SCE_H_VALUE;

void Check(bool condition) {
    if (!condition) std::abort();
}

// The document with the text at the very end of its storage: the gap goes to the front,
// so any read past the last byte leaves the buffer.
void Fill(Document& document, const char* text, Sci_Position length) {
    document.InsertText(0, text, length);
    document.InsertText(0, "x", 1);
    document.DeleteText(0, 1);
}

struct Result {
    std::vector<unsigned char> styles;
    std::vector<int> foldLevels;
};

Result ResultOf(const Document& document) {
    Result result;
    for (Sci_Position i = 0; i < document.Length(); ++i) result.styles.push_back(document.StyleAt(i));
    for (int line = 0; line < document.LineCount(); ++line) result.foldLevels.push_back(document.FoldLevel(line));
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    MarkupOptions options;
    options.html = (data[0] & 1) != 0;
    options.fold = (data[0] & 2) != 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const auto length = static_cast<Sci_Position>(size - 1);

    Document whole;
    Fill(whole, text, length);
    Check(whole.Length() == length);
    LexMarkup(whole, 0, whole.LineCount() - 1, options);
    const Result expected = ResultOf(whole);
    for (unsigned char style : expected.styles) Check(style <= kHighestMarkupStyle);
    for (int level : expected.foldLevels) Check(level >= SC_FOLDLEVELBASE);

    // Line by line, each call carrying on from the line before.
    Document byLine;
    Fill(byLine, text, length);
    for (int line = 0; line < byLine.LineCount(); ++line) LexMarkup(byLine, line, line, options);
    const Result incremental = ResultOf(byLine);
    Check(incremental.styles == expected.styles);
    Check(incremental.foldLevels == expected.foldLevels);
    return 0;
}
