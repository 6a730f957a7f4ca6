#include "sitemap/filter_words.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "foundation/text_files.h"
#include "framework/util/settings_file.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Commas and closing brackets are taken out of a word, so they count as nothing.
bool IsDropped(char c) { return c == ',' || c == ')'; }

bool IsSkippedAtEnds(char c) { return IsBlank(c) || IsDropped(c); }

// Cuts filter words out of whole lines into a list that already has room for them: each
// word is written once, where it stays, straight from the text it was cut from.
class WordCutter {
public:
    explicit WordCutter(CStringArray& words) : m_words(words), m_next(words.GetSize()) {}

    // Makes room for `count` more words than the list has cut so far.
    void Expect(INT_PTR count) {
        if (m_words.GetSize() < m_next + count)
            m_words.SetSize(m_next + count);
    }

    // One line, without its line end: "(" becomes "-", "," and ")" go, and what is left
    // is trimmed; a line left blank gives no word.
    void CutLine(const char* begin, const char* end) {
        while (begin < end && IsSkippedAtEnds(*begin))
            ++begin;
        while (end > begin && IsSkippedAtEnds(end[-1]))
            --end;
        if (begin == end)
            return;
        if (m_next == m_words.GetSize())
            m_words.SetSize(m_next + 1 + m_next / 2);  // the file grew since it was counted
        CString& word = m_words[m_next++];
        const std::string_view text(begin, static_cast<std::size_t>(end - begin));
        if (text.find_first_of(",()") == std::string_view::npos) {
            word.SetString(begin, static_cast<int>(text.size()));
            return;
        }
        // Written once, in one pass, whatever it drops or changes.
        char* out = word.GetBufferSetLength(static_cast<int>(text.size()));
        int kept = 0;
        for (const char c : text) {
            if (!IsDropped(c))
                out[kept++] = c == '(' ? '-' : c;
        }
        word.ReleaseBuffer(kept);
    }

    // Every line of `text`; the last one needs no line end.
    void CutLines(std::string_view text) {
        for (;;) {
            const std::size_t end = text.find('\n');
            if (end == std::string_view::npos) {
                CutLine(text.data(), text.data() + text.size());
                return;
            }
            CutLine(text.data(), text.data() + end);
            text.remove_prefix(end + 1);
        }
    }

    // The list ends after the last word cut.
    void Finish() { m_words.SetSize(m_next); }

private:
    CStringArray& m_words;
    INT_PTR m_next;
};

INT_PTR CountLines(std::string_view text) {
    return 1 + static_cast<INT_PTR>(std::count(text.begin(), text.end(), '\n'));
}

// The file is read this much at a time, into one block used again and again: a large
// filter file then costs its words, not a copy of its whole text as well.
constexpr DWORD kReadBlock = 1 << 20;
// A list of words many times longer than any site's filter needs.
constexpr ULONGLONG kMaxFilterFileBytes = 64u << 20;

// Reads the open file from its start in blocks, handing `take` each block's text. The
// text ends at the first NUL byte, as a text read whole would. False when a read fails.
template <typename Take>
bool ReadBlocks(HANDLE file, std::vector<char>& block, Take take) {
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return false;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, block.data(), kReadBlock, &got, nullptr))
            return false;
        std::string_view text(block.data(), got);
        const std::size_t nul = text.find('\0');
        const bool last = got == 0 || nul != std::string_view::npos;
        take(text.substr(0, nul), last);
        if (last)
            return true;
    }
}

// Appends the words of the open file to `words`; on a failed read the list is as it was.
bool AppendFileWords(HANDLE file, CStringArray& words) {
    const INT_PTR first = words.GetSize();
    std::vector<char> block(kReadBlock);
    // Counted first, so that the list is made once at its size rather than grown and
    // moved step by step: the file is in the system's cache for the second reading.
    INT_PTR lines = 1;
    if (!ReadBlocks(file, block, [&lines](std::string_view text, bool) { lines += CountLines(text) - 1; }))
        return false;
    WordCutter cutter(words);
    std::string carried;  // the start of a line the block ended in
    const bool read = [&] {
        try {
            cutter.Expect(lines);
            return ReadBlocks(file, block, [&](std::string_view text, bool last) {
                const std::size_t lastEnd = text.rfind('\n');
                if (lastEnd == std::string_view::npos) {
                    carried.append(text);
                } else {
                    // The whole lines of the block, the last without its line end.
                    std::string_view lines = text.substr(0, lastEnd);
                    if (!carried.empty()) {
                        const std::size_t firstEnd = lines.find('\n');
                        carried.append(lines.substr(0, firstEnd));
                        cutter.CutLine(carried.data(), carried.data() + carried.size());
                        lines = firstEnd == std::string_view::npos ? std::string_view() : lines.substr(firstEnd + 1);
                    }
                    cutter.CutLines(lines);
                    carried.assign(text.substr(lastEnd + 1));
                }
                if (last)
                    cutter.CutLine(carried.data(), carried.data() + carried.size());
            });
        } catch (...) {
            words.SetSize(first);
            throw;
        }
    }();
    if (!read) {
        words.SetSize(first);
        return false;
    }
    cutter.Finish();
    return true;
}

}  // namespace

void SplitFilterWords(CStringArray& words, CString text) {
    const std::string_view all(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    const INT_PTR first = words.GetSize();
    WordCutter cutter(words);
    try {
        cutter.Expect(CountLines(all));
        cutter.CutLines(all);
    } catch (...) {
        words.SetSize(first);  // a failure leaves the list as it was
        throw;
    }
    cutter.Finish();
}

CString GetFilterWordsPath() {
    return GetProgramFolder() + "filters.txt";
}

bool LoadFilterWords(CStringArray& words) {
    HANDLE file = OpenSettingsFile(GetFilterWordsPath(), kMaxFilterFileBytes);
    if (file == INVALID_HANDLE_VALUE)
        return false;  // a missing or unreadable file keeps the words already loaded
    // The new words go after the old ones, which stay until the whole file has been read.
    const INT_PTR old = words.GetSize();
    bool read = false;
    try {
        read = AppendFileWords(file, words);
    } catch (...) {
        CloseHandle(file);
        throw;
    }
    CloseHandle(file);
    if (read && old > 0)
        words.RemoveAt(0, old);
    return read;
}
