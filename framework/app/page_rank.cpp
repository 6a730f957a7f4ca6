/*
 * Builds a page-rank query for a URL, signs it with a checksum over the query's bytes, and reads
 * the rank out of the answer of the host named in the settings. A citation index is read the same
 * way from another host. The checksum takes the query as signed byte codes, mixes them twelve
 * bytes at a time, and folds in the remaining bytes with a fall-through switch. Without a
 * configured host no request is made.
 */
#include "framework/app/page_rank.h"

#include <cctype>

#include "framework/app/based_app.h"

namespace {

constexpr DWORD kGoldenRatio = 0x9E3779B9;
constexpr DWORD kInitialValue = 0xE6359A60;

// The settings that name the services; empty: no service, no request.
constexpr const char* kPageRankHostKey = "PageRankHost";
constexpr const char* kCitationHostKey = "CitationIndexHost";

DWORD Word(const CArray<int, int>& k, int p) {
    return static_cast<DWORD>(k[p]) + (static_cast<DWORD>(k[p + 1]) << 8) + (static_cast<DWORD>(k[p + 2]) << 16) +
           (static_cast<DWORD>(k[p + 3]) << 24);
}

// A URL that names its scheme ("https://", "HTTP://", "ftp://") keeps it.
bool HasScheme(const CString& url) {
    const int colon = url.Find("://");
    if (colon <= 0)
        return false;
    for (int i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return std::isalpha(static_cast<unsigned char>(url[0])) != 0;
}

CString ServiceHost(LPCTSTR key) {
    CWinApp* app = AfxGetApp();
    CString host = app ? app->GetProfileString("Settings", key, "") : CString();
    // Trailing slashes are removed so the paths appended after the host start with exactly one
    // slash.
    host.TrimRight('/');
    return host;
}

}  // namespace

CArray<int, int>* StringToCharCodes(const CString& text, CArray<int, int>& codes) {
    codes.SetSize(text.GetLength());
    for (int i = 0; i < text.GetLength(); ++i)
        codes[i] = static_cast<signed char>(text[i]);
    return &codes;
}

void PageRankMix(DWORD& a, DWORD& b, DWORD& c) {
    a -= b; a -= c; a ^= c >> 13;
    b -= c; b -= a; b ^= a << 8;
    c -= a; c -= b; c ^= b >> 13;
    a -= b; a -= c; a ^= c >> 12;
    b -= c; b -= a; b ^= a << 16;
    c -= a; c -= b; c ^= b >> 5;
    a -= b; a -= c; a ^= c >> 3;
    b -= c; b -= a; b ^= a << 10;
    c -= a; c -= b; c ^= b >> 15;
}

int PageRankChecksum(const CArray<int, int>& k, int length) {
    DWORD a = kGoldenRatio;
    DWORD b = kGoldenRatio;
    DWORD c = kInitialValue;
    int p = 0;
    int n = length;
    // k must hold at least length codes, because each block reads twelve of them.
    while (n >= 12) {
        a += Word(k, p);
        b += Word(k, p + 4);
        c += Word(k, p + 8);
        PageRankMix(a, b, c);
        p += 12;
        n -= 12;
    }
    c += static_cast<DWORD>(length);
    // A negative code spreads ones above its byte: -61 shifted by 8 adds 0xFFFFC300.
    auto at = [&](int offset, int shift) { return static_cast<DWORD>(k[p + offset]) << shift; };
    switch (n) {
    case 11: c += at(10, 24); [[fallthrough]];
    case 10: c += at(9, 16); [[fallthrough]];
    case 9: c += at(8, 8); [[fallthrough]];
    case 8: b += at(7, 24); [[fallthrough]];
    case 7: b += at(6, 16); [[fallthrough]];
    case 6: b += at(5, 8); [[fallthrough]];
    case 5: b += at(4, 0); [[fallthrough]];
    case 4: a += at(3, 24); [[fallthrough]];
    case 3: a += at(2, 16); [[fallthrough]];
    case 2: a += at(1, 8); [[fallthrough]];
    case 1: a += at(0, 0); [[fallthrough]];
    default: break;
    }
    PageRankMix(a, b, c);
    return static_cast<int>(c);
}

CString PercentEncode(const CString& text) {
    CString encoded;
    for (int i = 0; i < text.GetLength(); ++i) {
        // The cast keeps isalnum defined for bytes above 0x7F, which are then encoded, for example
        // 0xE9 as %E9 and a space as %20.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
            encoded += static_cast<char>(c);
        else
            encoded.AppendFormat("%%%02X", c);
    }
    return encoded;
}

CString CBasedApp::GetPageRank(LPCTSTR url, bool valueOnly) {
    CString address = url;
    if (!HasScheme(address))
        address = "http://" + address;
    const CString q = "info:" + address;
    CArray<int, int> codes;
    StringToCharCodes(q, codes);
    CString checksum;
    checksum.Format("%d", PageRankChecksum(codes, q.GetLength()));

    const CString host = ServiceHost(kPageRankHostKey);
    CString answer;
    if (!host.IsEmpty())
        answer = GetUrlContent(host + "/search?client=navclient-auto&ch=6" + checksum + "&features=Rank&q=" +
                                   PercentEncode(q),
                               "");
    CString rank;
    // n/a means no answer came, while an answer without Rank_ means rank 0.
    if (answer.IsEmpty()) {
        rank = "n/a";  // no service, or it could not be reached
    } else {
        const int found = answer.Find("Rank_");
        if (found < 0) {
            rank = "0";
        } else {
            const int end = answer.Find('\n', found);
            if (end >= 0) {
                const CString piece = answer.Mid(found, end - found);
                // The rank is what follows the last colon before the line end: "Rank_1:1:5" gives
                // "5". With no line end after Rank_, the rank stays empty.
                rank = piece.Mid(piece.ReverseFind(':') + 1);
            }
        }
    }
    return valueOnly ? rank : "   Page Rank : " + rank;
}

CString CBasedApp::GetCitationIndex(LPCTSTR url) {
    const CString host = ServiceHost(kCitationHostKey);
    if (host.IsEmpty())
        return "NA";
    // The URL is appended as given, without percent-encoding.
    const CString answer = GetUrlContent(host + "/yca/cy/ch/" + url, "");
    if (answer.IsEmpty())
        return "NA";
    const CString marker = "<p class=\"errmsg\">";
    const int start = answer.Find(marker);
    if (start < 0)
        return "NA";
    const int end = answer.Find("</b>", start + marker.GetLength());
    if (end < 0)
        return "NA";
    const CString between = answer.Mid(start + marker.GetLength(), end - start - marker.GetLength());
    // The index is the last space-separated word before </b>, with &#151; removed. Every missing
    // piece before this point gives NA.
    CString index = between.Mid(between.ReverseFind(' ') + 1);
    index.Replace("&#151;", "");
    index.Remove(' ');
    return index;
}
