#include "sitemap/url_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "sitemap/corvale_doc.h"

namespace {

// A list of records made from `urls`, sorted, and read back as URLs.
class SortedList {
public:
    explicit SortedList(const std::vector<std::string>& urls) {
        for (const std::string& url : urls)
            m_links.Add(new CLinkEntry(CString(url.data(), static_cast<int>(url.size()))));
        m_before = Records();
    }
    ~SortedList() { DeleteLinkEntries(m_links); }

    void Sort() {
        SortLinkEntriesByUrl(m_links, [&] {
            ++m_steps;
            ASSERT_EQ(m_before, Records()) << "between steps the list holds every record once";
        });
        EXPECT_EQ(m_before, Records()) << "records move as pointers";
    }
    std::vector<std::string> Urls() const {
        std::vector<std::string> urls;
        for (INT_PTR i = 0; i < m_links.GetSize(); ++i)
            urls.emplace_back(m_links[i]->m_sUrl.GetString(), static_cast<std::size_t>(m_links[i]->m_sUrl.GetLength()));
        return urls;
    }
    int Steps() const { return m_steps; }

private:
    std::vector<const CLinkEntry*> Records() const {
        std::vector<const CLinkEntry*> records(m_links.GetData(), m_links.GetData() + m_links.GetSize());
        std::sort(records.begin(), records.end());
        return records;
    }

    CLinkEntryArray m_links;
    std::vector<const CLinkEntry*> m_before;
    int m_steps = 0;
};

// Byte order, as CString::Compare gives it (std::string compares bytes unsigned too).
std::vector<std::string> InByteOrder(std::vector<std::string> urls) {
    std::sort(urls.begin(), urls.end());
    return urls;
}

std::string Bytes(const char* text, std::size_t length) { return std::string(text, length); }

// Words over a few letters, among them NUL, 0x7F and bytes above it, so that URLs end,
// tie and differ at and around every place where one key's bytes end and the next's start.
std::vector<std::string> Variants(const std::string& shared, std::size_t count, unsigned seed) {
    static const std::string letters = Bytes("a\0\x7F\xC3\xA9z/", 7);
    std::mt19937 random(seed);
    std::vector<std::string> urls;
    for (std::size_t i = 0; i < count; ++i) {
        std::string url = shared;
        if (!shared.empty() && random() % 8 == 0)
            url.resize(random() % shared.size());  // now and then one shares less
        const std::size_t length = random() % 40;
        for (std::size_t c = 0; c < length; ++c)
            url += letters[random() % letters.size()];
        urls.push_back(url);
        if (random() % 4 == 0)
            urls.push_back(url);  // duplicates
    }
    return urls;
}

TEST(UrlSortTest, GivesByteOrderWhereUrlsEndTieOrDifferAroundEachKey) {
    const std::string prefix = "https://www.example.org/section-";
    struct Case {
        const char* what;
        std::vector<std::string> urls;
    };
    std::vector<std::string> prefixesOfOneAnother;
    for (std::size_t length = 0; length <= 40; ++length) {
        prefixesOfOneAnother.push_back(std::string(length, 'q'));
        prefixesOfOneAnother.push_back(std::string(length, '\0'));
        prefixesOfOneAnother.push_back(prefix + std::string(length, '\0'));
        prefixesOfOneAnother.push_back(prefix + std::string(length, 'q'));
    }
    std::vector<std::string> allEqual(5000, prefix + "same/page");
    std::vector<std::string> oneSharesLess(5000);
    for (std::size_t i = 0; i < oneSharesLess.size(); ++i)
        oneSharesLess[i] = prefix + std::to_string(i * 7919 % 5000);
    oneSharesLess[1] = "https://www.example.org/other";  // off every sampled place
    oneSharesLess[2] = "";
    const Case cases[] = {
        {"prefixes of one another, with and without NULs", prefixesOfOneAnother},
        {"short words", Variants("", 3000, 1)},
        {"words after a shared prefix", Variants(prefix, 5000, 2)},
        {"words after a shared prefix of several keys", Variants(prefix + prefix + prefix, 5000, 3)},
        {"one URL repeated", allEqual},
        {"one URL shares less than the sample did", oneSharesLess},
        {"empty and one-byte URLs", {"", "b", "", Bytes("\0", 1), "a", "", "\xFF", "A"}},
    };
    for (const Case& c : cases) {
        SortedList list(c.urls);
        list.Sort();
        EXPECT_EQ(InByteOrder(c.urls), list.Urls()) << c.what;
    }
}

TEST(UrlSortTest, ALongListWithLongTiesIsSortedInSteps) {
    // Ties too many to be sorted whole, across several rounds of keys. The longer list
    // is merged from an odd number of sorted runs, and so are its largest ties, which
    // start well inside the list.
    const std::string shared = "https://www.example.org/catalogue/products/by-colour/";
    for (const int count : {60000, 2 * 32768 + 17}) {
        std::vector<std::string> urls;
        std::mt19937 random(7);
        for (int i = 0; i < count; ++i)
            urls.push_back(shared + std::string(static_cast<std::size_t>(random() % 30), 'x') + std::to_string(random() % 50000));
        SortedList list(urls);
        list.Sort();
        EXPECT_EQ(InByteOrder(urls), list.Urls()) << count << " URLs";
        EXPECT_GT(list.Steps(), 10) << "a list this long is sorted in steps";
    }
}

}  // namespace
