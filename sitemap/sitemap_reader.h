// Reads sitemap XML (from a file or the clipboard) into the document: one record per
// url element, loc into the URL, lastmod into the date, changefreq into the period and
// priority into the priority; a missing child keeps the sitemap default.
#pragma once

#include "sitemap/corvale_doc.h"

// Replaces the document's list by the records of `text` and marks the document
// modified. Reading starts at the first url start tag; the complete url elements
// before a fault in the markup are kept. When the text holds no complete url element
// the document is left as it was and the result is false.
bool ReadSitemapXml(const CString& text, CCorvaleDoc& doc);
