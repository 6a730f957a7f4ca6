// The order of the document's list by URL: ascending by bytes (as CString::Compare
// orders them), equal URLs in no set order.
#pragma once

#include <functional>

#include "sitemap/link_entry.h"

// Puts `links` in URL order; only the pointers move. Between steps of a long list
// `betweenSteps` (when given) runs, to serve the window: the list then still holds every
// record once (in its old order) and must not change.
void SortLinkEntriesByUrl(CLinkEntryArray& links, const std::function<void()>& betweenSteps = nullptr);
