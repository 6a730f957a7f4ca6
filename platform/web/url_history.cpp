/*
 * Keeps the list of visited pages and serves it through the URL-history object that the class
 * registry creates. Each call reloads the whole index under one mutex, changes a copy and writes
 * it back, so the file holds all lasting state and the history object keeps none of its own. An
 * enumerator takes a snapshot of the visits when created and hands out copies of its texts in task
 * memory, which the caller frees. Both objects count references the same way and delete themselves
 * on their last Release.
 */
#include "platform/web/url_history.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/com/class_registry.h"
#include "platform/com/guid.h"
#include "platform/com/task_memory.h"
#include "platform/core/codepage.h"
#include "platform/web/store_index.h"

const CLSID CLSID_CUrlHistory = {0x3C374A40, 0xBAE4, 0x11CF, {0xBF, 0x7D, 0x00, 0xAA, 0x00, 0x69, 0x46, 0xEE}};
const IID IID_IUrlHistoryStg = {0x3C374A41, 0xBAE4, 0x11CF, {0xBF, 0x7D, 0x00, 0xAA, 0x00, 0x69, 0x46, 0xEE}};
const IID IID_IUrlHistoryStg2 = {0xAFA0DC11, 0xC313, 0x11D0, {0x83, 0x1A, 0x00, 0xC0, 0x4F, 0xD5, 0xAE, 0x38}};
const IID IID_IEnumSTATURL = {0x3C374A42, 0xBAE4, 0x11CF, {0xBF, 0x7D, 0x00, 0xAA, 0x00, 0x69, 0x46, 0xEE}};

namespace corvale::web {
namespace {

constexpr const char* kHistoryIndex = "\\Local Settings\\History\\History.IE5\\index.dat";

// lastUpdatedUs moves only when the title changes; lastVisitedUs moves on every visit.
struct Visit {
    std::string url;
    std::string title;
    std::int64_t lastVisitedUs = 0;
    std::int64_t lastUpdatedUs = 0;
};

std::mutex& HistoryLock() {
    static std::mutex lock;
    return lock;
}

// Records with fewer than four fields or an empty address are dropped; the fields are address,
// title, last visit and last update.
std::vector<Visit> LoadHistory() {
    std::vector<Visit> visits;
    for (const StoreRecord& record : ReadStoreIndex(StoreIndexPath(kHistoryIndex))) {
        if (record.size() < 4 || record[0].empty()) continue;
        visits.push_back({record[0], record[1], StoreNumberValue(record[2]), StoreNumberValue(record[3])});
    }
    return visits;
}

void SaveHistory(const std::vector<Visit>& visits) {
    std::vector<StoreRecord> records;
    records.reserve(visits.size());
    for (const Visit& visit : visits)
        records.push_back({visit.url, visit.title, StoreNumber(visit.lastVisitedUs), StoreNumber(visit.lastUpdatedUs)});
    WriteStoreIndex(StoreIndexPath(kHistoryIndex), records);
}

std::string Narrow(LPCOLESTR text) { return text ? text::Utf16ToUtf8(std::u16string_view(text)) : std::string(); }

// A copy in task memory, as STATURL texts are handed out.
LPWSTR TaskText(const std::string& text) {
    std::u16string wide = text::Utf8ToUtf16(text);
    auto* block = static_cast<LPWSTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(WCHAR)));
    // On allocation failure the null block is returned as is, which FillStat treats as failure.
    if (block) std::memcpy(block, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
    return block;
}

// Fills the caller's STATURL; false when a text could not be allocated (nothing is
// left allocated then).
bool FillStat(const Visit& visit, DWORD queryFlags, LPSTATURL stat) {
    // Both pointers are cleared first, so a skipped or failed text reads as null rather than as
    // whatever the caller left there; cbSize is not touched.
    stat->pwcsUrl = nullptr;
    stat->pwcsTitle = nullptr;
    if (!(queryFlags & STATURL_QUERYFLAG_NOURL) && !(stat->pwcsUrl = TaskText(visit.url))) return false;
    if (!(queryFlags & STATURL_QUERYFLAG_NOTITLE) && !visit.title.empty() &&
        !(stat->pwcsTitle = TaskText(visit.title))) {
        CoTaskMemFree(stat->pwcsUrl);
        stat->pwcsUrl = nullptr;
        return false;
    }
    stat->ftLastVisited = StoreFileTime(visit.lastVisitedUs);
    stat->ftLastUpdated = StoreFileTime(visit.lastUpdatedUs);
    stat->ftExpires = StoreFileTime(0);
    stat->dwFlags = STATURLFLAG_ISTOPLEVEL;
    return true;
}

// For an existing address, a visit with an empty or unchanged title moves only lastVisitedUs; a
// new title replaces the old one and moves lastUpdatedUs too. Empty addresses are ignored.
void AddVisit(const std::string& url, const std::string& title) {
    if (url.empty()) return;
    const std::int64_t now = StoreNowUs();
    std::lock_guard<std::mutex> hold(HistoryLock());
    std::vector<Visit> visits = LoadHistory();
    auto found = std::find_if(visits.begin(), visits.end(), [&](const Visit& v) { return v.url == url; });
    if (found == visits.end()) {
        visits.push_back({url, title, now, now});
    } else {
        found->lastVisitedUs = now;
        if (!title.empty() && title != found->title) {
            found->title = title;
            found->lastUpdatedUs = now;
        }
    }
    SaveHistory(visits);
}

// Reference counting shared by the two objects of this file.
template <typename Interface>
class CountedObject : public Interface {
public:
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_references; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~CountedObject() = default;

private:
    // Starts at 1, so whoever creates an object owns its first reference without an AddRef.
    std::atomic<ULONG> m_references{1};
};

class HistoryEnumerator : public CountedObject<IEnumSTATURL> {
public:
    // Owns its own copy of the visits; later changes to the index do not reach it.
    HistoryEnumerator(std::vector<Visit> visits, std::size_t next) : m_visits(std::move(visits)), m_next(next) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (riid != IID_IUnknown && riid != IID_IEnumSTATURL) return E_NOINTERFACE;
        *object = static_cast<IEnumSTATURL*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP Next(ULONG celt, LPSTATURL rgelt, ULONG* fetched) override {
        // A single item may be requested without a count pointer; several need one to report how
        // many came back.
        if (!rgelt || (celt > 1 && !fetched)) return E_INVALIDARG;
        ULONG done = 0;
        while (done < celt && m_next < m_visits.size()) {
            // Query flags of 0 ask for both texts. On an allocation failure the texts of items
            // already filled are freed and none are reported.
            if (!FillStat(m_visits[m_next], 0, &rgelt[done])) {
                for (ULONG i = 0; i < done; ++i) {
                    CoTaskMemFree(rgelt[i].pwcsUrl);
                    CoTaskMemFree(rgelt[i].pwcsTitle);
                }
                if (fetched) *fetched = 0;
                return E_OUTOFMEMORY;
            }
            ++done;
            ++m_next;
        }
        if (fetched) *fetched = done;
        // With three visits and m_next at 1, Next(5) fills two, sets *fetched to 2 and returns
        // S_FALSE.
        return done == celt ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG celt) override {
        const std::size_t left = m_visits.size() - m_next;
        // With two visits left, Skip(5) moves to the end and returns S_FALSE.
        m_next += std::min<std::size_t>(celt, left);
        return celt <= left ? S_OK : S_FALSE;
    }
    STDMETHODIMP Reset() override {
        m_next = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(IEnumSTATURL** copy) override {
        if (!copy) return E_POINTER;
        *copy = new HistoryEnumerator(m_visits, m_next);
        return S_OK;
    }
    // The filter is accepted and has no effect on what Next returns.
    STDMETHODIMP SetFilter(LPCOLESTR, DWORD) override { return S_OK; }

private:
    std::vector<Visit> m_visits;
    std::size_t m_next;
};

class UrlHistory : public CountedObject<IUrlHistoryStg2> {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (riid != IID_IUnknown && riid != IID_IUrlHistoryStg && riid != IID_IUrlHistoryStg2) return E_NOINTERFACE;
        *object = static_cast<IUrlHistoryStg2*>(this);
        AddRef();
        return S_OK;
    }
    // The flags are not read; a null title is recorded as an empty one, which leaves an existing
    // title in place.
    STDMETHODIMP AddUrl(LPCOLESTR url, LPCOLESTR title, DWORD) override {
        if (!url || !*url) return E_INVALIDARG;
        AddVisit(Narrow(url), Narrow(title));
        return S_OK;
    }
    STDMETHODIMP DeleteUrl(LPCOLESTR url, DWORD) override {
        if (!url) return E_INVALIDARG;
        const std::string key = Narrow(url);
        std::lock_guard<std::mutex> hold(HistoryLock());
        std::vector<Visit> visits = LoadHistory();
        // Every visit with exactly that address goes, duplicates included; E_FAIL when there is
        // none.
        auto kept = std::remove_if(visits.begin(), visits.end(), [&](const Visit& v) { return v.url == key; });
        if (kept == visits.end()) return E_FAIL;
        visits.erase(kept, visits.end());
        SaveHistory(visits);
        return S_OK;
    }
    STDMETHODIMP QueryUrl(LPCOLESTR url, DWORD flags, LPSTATURL stat) override {
        if (!url) return E_INVALIDARG;
        const std::string key = Narrow(url);
        std::vector<Visit> visits;
        {
            std::lock_guard<std::mutex> hold(HistoryLock());
            visits = LoadHistory();
        }
        auto found = std::find_if(visits.begin(), visits.end(), [&](const Visit& v) { return v.url == key; });
        if (found == visits.end()) return E_FAIL;
        // A null stat makes this a check for presence only.
        if (stat && !FillStat(*found, flags, stat)) return E_OUTOFMEMORY;
        return S_OK;
    }
    STDMETHODIMP BindToObject(LPCOLESTR, REFIID, void** object) override {
        if (object) *object = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP EnumUrls(IEnumSTATURL** enumerator) override {
        if (!enumerator) return E_POINTER;
        std::lock_guard<std::mutex> hold(HistoryLock());
        *enumerator = new HistoryEnumerator(LoadHistory(), 0);
        return S_OK;
    }
    STDMETHODIMP AddUrlAndNotify(LPCOLESTR url, LPCOLESTR title, DWORD flags, BOOL writeHistory, IOleCommandTarget*,
                                 IUnknown*) override {
        // With writeHistory FALSE nothing is stored; the address is still checked, so an empty one
        // fails as it would with AddUrl.
        if (!writeHistory) return url && *url ? S_OK : E_INVALIDARG;
        return AddUrl(url, title, flags);
    }
    STDMETHODIMP ClearHistory() override {
        std::lock_guard<std::mutex> hold(HistoryLock());
        // Writes an empty index rather than deleting the file; either reads back as no visits.
        SaveHistory({});
        return S_OK;
    }
};

// The history object is created through the class registry, as the program asks for it.
const bool g_registered = [] {
    com::RegisterInProcessClass(CLSID_CUrlHistory, [](IUnknown* outer, REFIID riid, void** object) -> HRESULT {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* history = new UrlHistory();
        // QueryInterface adds the caller's reference and Release then drops the creation
        // reference, so the object survives only when the interface was found; a failed query
        // deletes it.
        HRESULT hr = history->QueryInterface(riid, object);
        history->Release();
        return hr;
    });
    return true;
}();

}  // namespace

void RecordVisitedUrl(const std::string& url, const std::string& title) { AddVisit(url, title); }

}  // namespace corvale::web
