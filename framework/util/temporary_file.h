// Writing a text file so that a failure never leaves half of it: the new text goes to a
// file beside it, which is flushed and then renamed over the old one.
#pragma once

#include <afx.h>

#include <functional>

// `write` fills the new file (text mode: each "\n" becomes CR LF); false, with the old
// file untouched, when anything fails.
bool WriteTextFileReplacing(const CString& path, const std::function<void(CStdioFile& file)>& write);
