// A generated site's URLs as a crawl finds them, for the benchmarks of large lists.
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "sitemap/corvale_doc.h"

namespace bench {

// Adds `count` URLs to `doc` in the order a crawl finds them: shuffled, of varied
// length, all under one long prefix. With filter words, one URL in `filteredShare`
// holds one of them.
inline void AddCrawledUrls(CCorvaleDoc& doc, int count, const CStringArray* filterWords = nullptr,
                           int filteredShare = 50) {
    std::mt19937 random(static_cast<unsigned>(count));
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), random);
    const bool withWords = filterWords && filterWords->GetSize() > 0;
    for (int n : order) {
        std::string url = "https://www.example.org/section-" + std::to_string(n % 97) + "/page-" + std::to_string(n);
        if (withWords && n % filteredShare == 0)
            url += std::string("/") + (*filterWords)[n / filteredShare % filterWords->GetSize()].GetString();
        url.append(static_cast<std::size_t>(n % 40), static_cast<char>('a' + n % 26));
        doc.AddLink(url.c_str());
    }
}

}  // namespace bench
