// Writing a file so that a failure never leaves half of it: the new text goes to a
// file beside it, which replaces it once complete.
#pragma once

#include <afx.h>

// A new, empty file in the folder of `path`; empty when none can be made.
CString TemporaryBeside(const CString& path);
// Renames `temporary` over `path`; on failure the temporary file is removed.
bool ReplaceWith(const CString& temporary, const CString& path);
