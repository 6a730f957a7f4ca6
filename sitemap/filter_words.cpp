#include "sitemap/filter_words.h"

#include "foundation/file_handle.h"
#include "foundation/text_files.h"

#include <utility>

void SplitFilterWords(CStringArray& words, CString text) {
    // Brackets and commas never reach a word: "(old),x" filters "-oldx".
    text.Remove(',');
    text.Replace('(', '-');
    text.Remove(')');
    SplitTextToArray(words, std::move(text), "\n");
}

CString GetFilterWordsPath() {
    return GetProgramFolder() + "filters.txt";
}

bool LoadFilterWords(CStringArray& words) {
    CString text;
    try {
        CFileHandle file(GetFilterWordsPath());
        file.OpenRead();
        text = file.ReadText();
        file.Close();
    } catch (const CString&) {
        return false;  // a missing or unreadable file keeps the words already loaded
    }
    words.RemoveAll();
    // The text goes on without a copy: a filter file may be large.
    SplitFilterWords(words, std::move(text));
    return true;
}
