// The site-link collector's rule for one link found on a page of the site.
#pragma once

#include <afxwin.h>

// The absolute link to keep, or false when the link is skipped: resolved against the
// page address, its last "/" or "\" removed, files of the skipped extensions and mail
// addresses left out, kept only inside the site (scheme, host without case, port, and
// a path under the site's), and cut before its last "?".
bool FilterSiteLink(const CString& sPage, const CString& sSite, const CString& sLink, CString& sKept);
