// Reads sitemap XML (from a file or the clipboard) into the document: one record per
// url element, loc into the URL, lastmod into the date, changefreq into the period and
// priority into the priority; a missing child keeps the sitemap default.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "foundation/xml_element.h"
#include "sitemap/corvale_doc.h"

// The largest sitemap file the program reads, ten times what the sitemap protocol
// allows a file: a larger one is refused before anything of it is read.
constexpr ULONGLONG kMaxSitemapFileBytes = 512ull * 1024 * 1024;

class CSitemapTextWindow;

// One reading of a sitemap text, kept apart from the document until the caller takes
// its records: reading starts at the first url start tag and keeps the url elements up
// to the end of the text or to the first fault in the markup. A url element whose URL
// is empty or holds a control character gives no record; addresses are kept escaped.
class CSitemapReading {
public:
    // Between two steps of a long text `keepReading` (when given) runs, to serve the
    // window; when it answers false the reading is abandoned: no record is kept. The
    // text must not change meanwhile.
    using KeepReading = std::function<bool()>;
    // Before each such step `showProgress` (when given) hears how far the reading came:
    // the records kept so far, and the bytes of the text read of all of them.
    using ShowProgress = std::function<void(INT_PTR records, std::size_t read, std::size_t total)>;
    explicit CSitemapReading(const CString& text, const KeepReading& keepReading = nullptr,
                             const ShowProgress& showProgress = nullptr);
    // The same for the sitemap file at `path` of about `size` bytes, read as text files
    // are read (each line ended by CR LF), a block of lines at a time: its text is never
    // held whole. A file that cannot be read to its end (or grows past the limit while
    // it is read) gives no record, as a text without a url element does.
    CSitemapReading(const CString& path, ULONGLONG size, const KeepReading& keepReading,
                    const ShowProgress& showProgress);
    ~CSitemapReading();
    CSitemapReading(const CSitemapReading&) = delete;
    CSitemapReading& operator=(const CSitemapReading&) = delete;

    INT_PTR GetCount() const { return m_records.GetSize(); }
    // True when reading went to the end of the text: only white space, comments and the
    // urlset's end tag followed the last url element.
    bool IsComplete() const { return m_bComplete; }
    // The line (from 1) of the text where reading stopped when it is not complete.
    std::size_t GetStopLine() const { return m_nStopLine; }
    // True when `keepReading` ended the reading before the text did.
    bool IsAbandoned() const { return m_bAbandoned; }
    // The url elements left out because their address held a control character.
    std::size_t GetDroppedCount() const { return m_nDropped; }
    // Lets go of the records read, a block at a time with `betweenSteps` called between
    // blocks: a long list of them takes a while to free.
    void DeleteRecords(const std::function<void()>& betweenSteps) { DeleteLinkEntries(m_records, betweenSteps); }
    // Replaces the document's list by the records read and marks it modified.
    void ReplaceLinksOf(CCorvaleDoc& doc);

private:
    void Read(CSitemapTextWindow& text, const KeepReading& keepReading, const ShowProgress& showProgress);
    // Makes the records of the url elements the reader has read so far and hands all
    // its elements back to it.
    void TakeRecordsFrom(XMLdocument& xml);
    // `rest` is the text from the last url elements read on, `linesBefore` the lines before it.
    void NoteWhereReadingStopped(std::string_view rest, std::size_t completed, std::size_t linesBefore);

    CLinkEntryArray m_records;
    bool m_bComplete = true;
    bool m_bAbandoned = false;
    std::size_t m_nStopLine = 0;
    std::size_t m_nDropped = 0;
};

// The Unicode form other than UTF-8 a text beginning with `head` is written in: "UTF-32"
// or "UTF-16" when it starts with that form's byte order mark or with the zero bytes
// that form gives an XML text's first character; null for any other text, which the
// reader takes as UTF-8.
const char* WideUnicodeFormOf(std::string_view head);

// The bytes of a sitemap file's start that EstimateSitemapReadingBytes looks at.
constexpr std::size_t kSitemapHeadBytes = 1024 * 1024;

// About how much memory reading a sitemap file of `fileSize` bytes takes, with its URLs
// listed in the edit page: the file's text, and for each url element (as many as the
// file's start `head` holds, in proportion) a record and a row of the grid, each with a
// copy of the element's texts. Files of short elements take the most: a million url
// elements of 44 bytes take over 600 MB.
ULONGLONG EstimateSitemapReadingBytes(std::string_view head, ULONGLONG fileSize);

// Replaces the document's list by the records of `text` (those before a fault in the
// markup included) and marks the document modified. When the text gives no record
// the document is left as it was and the result is false.
bool ReadSitemapXml(const CString& text, CCorvaleDoc& doc);
