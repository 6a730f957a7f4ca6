// The filter words: URLs holding one of them are dropped after a crawl. They are kept
// one a line in "filters.txt" in the program's folder.
#pragma once

#include "afx.h"
#include "afxtempl.h"

// Appends the words of a filter text: "," and ")" are deleted and "(" becomes "-" in
// the whole text, then every line that is not blank gives one word, trimmed.
void SplitFilterWords(CStringArray& words, CString text);

// The path of "filters.txt".
CString GetFilterWordsPath();

// Replaces `words` by the words of "filters.txt". When the file cannot be opened or
// read the list keeps what it held and the result is false; nothing is shown.
bool LoadFilterWords(CStringArray& words);
