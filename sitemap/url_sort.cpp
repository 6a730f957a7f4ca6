#include "sitemap/url_sort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

// URLs of one site share a long prefix ("https://www.example.org/section-"), so comparing
// two of them through their records reads two records and two texts far apart in memory
// and walks the same bytes every time. The sort works instead on small keys in one
// array: eight bytes of each URL from a depth at which they may differ, as a number whose
// order is the bytes' order. Keys that tie are sorted again on the next eight bytes, only
// among themselves, until the URLs are told apart or end.

namespace {

// How many keys one step of the sort handles: a few milliseconds' work.
constexpr std::size_t kStepKeys = 4096;
// The keys sorted in one go before the merges: as many as stay in the nearer caches.
constexpr std::size_t kRunKeys = 32768;
// Ties this few are sorted by whole URLs rather than by another round of keys.
constexpr std::size_t kFewTies = 16;
// How far ahead of a walk in the list's order its records and texts are asked for.
constexpr std::size_t kAhead = 16;

struct SortKey {
    std::uint64_t bytes;   // eight bytes of the URL from the depth sorted on, zeros past its end
    std::uint32_t index;   // the record's place in the list before sorting
    std::uint32_t length;  // the URL's length
};
static_assert(sizeof(std::uintptr_t) <= sizeof(std::uint64_t), "a key's bytes can hold a record's address");

bool ByBytes(const SortKey& a, const SortKey& b) { return a.bytes < b.bytes; }

std::uint64_t BytesAt(const char* url, std::uint32_t length, std::size_t depth) {
    unsigned char bytes[8] = {};
    if (length > depth)
        std::memcpy(bytes, url + depth, std::min<std::size_t>(8, length - depth));
    std::uint64_t key = 0;
    for (unsigned char byte : bytes)
        key = key << 8 | byte;
    return key;
}

// Asks for a URL's bytes from `depth` (or its end) ahead of their use: enough where the
// list is still in the order its records were made, their pages near one another.
void PrefetchUrl(const char* url, std::uint32_t length, std::size_t depth) {
    __builtin_prefetch(url + std::min<std::size_t>(depth, length));
}

// Reads the bytes of a URL from `depth` (or its end), so that a short loop of such
// reads has them all under way at once: ties lead to URLs all over the heap, where hints
// to fetch ahead serve little (see TouchLinkEntries).
void TouchUrl(const char* url, std::uint32_t length, std::size_t depth) {
    TouchByte(url + std::min<std::size_t>(depth, length));
    TouchByte(url + std::min<std::size_t>(depth + 15, length));
}

// Calls the caller's step once every kStepKeys keys' worth of work.
class CStepPacer {
public:
    explicit CStepPacer(const std::function<void()>& betweenSteps) : m_betweenSteps(betweenSteps) {}
    void Done(std::size_t keys) {
        m_done += keys;
        if (m_done < kStepKeys)
            return;
        m_done = 0;
        if (m_betweenSteps)
            m_betweenSteps();
    }

private:
    const std::function<void()>& m_betweenSteps;
    std::size_t m_done = 0;
};

class CUrlSorter {
public:
    CUrlSorter(CLinkEntryArray& links, const std::function<void()>& betweenSteps)
        : m_links(links), m_count(static_cast<std::size_t>(links.GetSize())), m_pacer(betweenSteps) {}

    void Sort() {
        m_urls.resize(m_count);
        m_keys.resize(m_count);
        m_after.resize(m_count);
        // One pass over the records, their texts far apart in memory, notes each URL and
        // its key at the depth a sample of the URLs shares; should some URL share less,
        // the keys are made again at that depth from the URLs noted.
        const std::size_t guess = SharedBySample();
        const std::size_t depth = ReadUrls(guess);
        if (depth < guess)
            MakeKeys(depth);
        m_spare.resize(m_count);
        SortByBytes(0, m_count);
        SortTies(depth);
        // The new order goes into the list in one move, after the last step. The keys'
        // bytes are done with and hold each place's record meanwhile: a new array of a
        // million pointers would be fresh memory, which costs more than the move.
        m_spare = {};
        CLinkEntry** links = m_links.GetData();
        for (SortKey& key : m_keys)
            key.bytes = reinterpret_cast<std::uintptr_t>(links[key.index]);
        for (std::size_t i = 0; i < m_count; ++i)
            links[i] = reinterpret_cast<CLinkEntry*>(m_keys[i].bytes);
    }

private:
    // How many bytes the first URL shares with a few hundred others spread over the list.
    std::size_t SharedBySample() const {
        CLinkEntry* const* links = m_links.GetData();
        const std::string_view first(links[0]->m_sUrl.GetString(), static_cast<std::size_t>(links[0]->m_sUrl.GetLength()));
        std::size_t shared = first.size();
        const std::size_t stride = std::max<std::size_t>(1, m_count / 256);
        for (std::size_t i = stride; i < m_count && shared > 0; i += stride)
            shared = SharedWith(first, links[i]->m_sUrl, shared);
        return shared;
    }

    static std::size_t SharedWith(std::string_view first, const CString& url, std::size_t most) {
        const char* bytes = url.GetString();
        most = std::min<std::size_t>(most, static_cast<std::size_t>(url.GetLength()));
        return static_cast<std::size_t>(std::mismatch(bytes, bytes + most, first.data()).first - bytes);
    }

    // Notes every URL and makes its key at `depth`; returns how many bytes all URLs
    // share, if fewer than `depth`.
    std::size_t ReadUrls(std::size_t depth) {
        CLinkEntry* const* links = m_links.GetData();
        const std::string_view first(links[0]->m_sUrl.GetString(), static_cast<std::size_t>(links[0]->m_sUrl.GetLength()));
        std::size_t shared = depth;
        for (std::size_t i = 0; i < m_count; ++i) {
            if (i + 2 * kAhead < m_count)
                __builtin_prefetch(&links[i + 2 * kAhead]->m_sUrl);
            if (i + kAhead < m_count) {
                const CString& ahead = links[i + kAhead]->m_sUrl;
                PrefetchUrl(ahead.GetString(), static_cast<std::uint32_t>(ahead.GetLength()), depth);
            }
            const CString& url = links[i]->m_sUrl;
            const auto length = static_cast<std::uint32_t>(url.GetLength());
            m_urls[i] = url.GetString();
            m_keys[i] = {BytesAt(m_urls[i], length, depth), static_cast<std::uint32_t>(i), length};
            m_after[i] = BytesAt(m_urls[i], length, depth + 8);
            if (shared > 0)
                shared = SharedWith(first, url, shared);
            if ((i + 1) % kStepKeys == 0)
                m_pacer.Done(kStepKeys);
        }
        return shared;
    }

    void MakeKeys(std::size_t depth) {
        for (std::size_t i = 0; i < m_count; ++i) {
            if (i + kAhead < m_count)
                PrefetchUrl(m_urls[i + kAhead], m_keys[i + kAhead].length, depth);
            m_keys[i].bytes = BytesAt(m_urls[i], m_keys[i].length, depth);
            m_after[i] = BytesAt(m_urls[i], m_keys[i].length, depth + 8);
            if ((i + 1) % kStepKeys == 0)
                m_pacer.Done(kStepKeys);
        }
    }

    // Sorts m_keys[first, last) by their bytes: runs of kRunKeys at a time, then merged
    // pairwise, with a step after each.
    void SortByBytes(std::size_t first, std::size_t last) {
        SortKey* keys = m_keys.data();
        for (std::size_t lo = first; lo < last; lo += kRunKeys) {
            const std::size_t hi = std::min(last, lo + kRunKeys);
            std::sort(keys + lo, keys + hi, ByBytes);
            m_pacer.Done(hi - lo);
        }
        // Each round of merges goes from one array into the other, a run without a
        // partner copied across, so that the keys cross memory once a round.
        SortKey* from = keys;
        SortKey* into = m_spare.data();
        for (std::size_t width = kRunKeys; first + width < last; width *= 2) {
            for (std::size_t lo = first; lo < last; lo += 2 * width) {
                const std::size_t mid = std::min(last, lo + width);
                const std::size_t hi = std::min(last, lo + 2 * width);
                std::merge(from + lo, from + mid, from + mid, from + hi, into + lo, ByBytes);
                m_pacer.Done(hi - lo);
            }
            std::swap(from, into);
        }
        if (from != keys)
            std::copy(from + first, from + last, keys + first);
    }

    std::string_view Url(const SortKey& key) const { return std::string_view(m_urls[key.index], key.length); }

    // Orders every run of equal keys, sorted on the bytes from `depth`, among itself.
    void SortTies(std::size_t depth) {
        struct Run {
            std::size_t first, last, depth;
        };
        std::vector<Run> pending;
        auto noteRuns = [&](std::size_t first, std::size_t last, std::size_t runDepth) {
            for (std::size_t lo = first; lo < last;) {
                std::size_t hi = lo + 1;
                while (hi < last && m_keys[hi].bytes == m_keys[lo].bytes)
                    ++hi;
                if (hi - lo > 1)
                    pending.push_back({lo, hi, runDepth});
                lo = hi;
            }
        };
        noteRuns(0, m_count, depth);
        while (!pending.empty()) {
            const Run run = pending.back();
            pending.pop_back();
            SortKey* first = m_keys.data() + run.first;
            SortKey* last = m_keys.data() + run.last;
            const std::size_t next = run.depth + 8;
            m_pacer.Done(run.last - run.first);
            if (std::all_of(first, last, [&](const SortKey& key) { return key.length <= next; })) {
                // Every URL ended within the tied bytes, which are zeros past each end:
                // each is the start of the longer ones, or equal to those as long.
                std::sort(first, last, [](const SortKey& a, const SortKey& b) { return a.length < b.length; });
                continue;
            }
            if (run.last - run.first <= kFewTies) {
                std::sort(first, last, [&](const SortKey& a, const SortKey& b) { return Url(a) < Url(b); });
                continue;
            }
            if (run.depth == depth) {
                // The first ties take the bytes noted with the first keys, not the URLs'.
                for (SortKey* key = first; key != last; ++key) {
                    if (key + kAhead < last)
                        __builtin_prefetch(&m_after[key[kAhead].index]);
                    key->bytes = m_after[key->index];
                }
            } else {
                for (SortKey* key = first; key != last; ++key) {
                    // The keys lead to the URLs through the list of URLs.
                    if ((key - first) % kLinkEntriesTouchedTogether == 0)
                        for (SortKey* ahead = key; ahead != std::min(last, key + kLinkEntriesTouchedTogether);
                             ++ahead)
                            TouchUrl(m_urls[ahead->index], ahead->length, next);
                    key->bytes = BytesAt(m_urls[key->index], key->length, next);
                    if ((key - first + 1) % kStepKeys == 0)
                        m_pacer.Done(kStepKeys);
                }
            }
            SortByBytes(run.first, run.last);
            noteRuns(run.first, run.last, next);
        }
    }

    CLinkEntryArray& m_links;
    const std::size_t m_count;
    CStepPacer m_pacer;
    std::vector<const char*> m_urls;
    std::vector<SortKey> m_keys;
    std::vector<std::uint64_t> m_after;  // each URL's eight bytes after those of its first key
    std::vector<SortKey> m_spare;
};

}  // namespace

void SortLinkEntriesByUrl(CLinkEntryArray& links, const std::function<void()>& betweenSteps) {
    if (links.GetSize() < 2)
        return;
    // Keys count records and URL bytes in 32 bits: a list beyond that (never met in
    // memory) is sorted by whole URLs.
    if (static_cast<unsigned long long>(links.GetSize()) > UINT32_MAX) {
        std::sort(links.GetData(), links.GetData() + links.GetSize(),
                  [](const CLinkEntry* a, const CLinkEntry* b) { return a->m_sUrl.Compare(b->m_sUrl) < 0; });
        return;
    }
    CUrlSorter(links, betweenSteps).Sort();
}
