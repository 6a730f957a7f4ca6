#include "platform/web/store_index.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_home.h"

namespace {

using corvale::web::ReadStoreIndex;
using corvale::web::StoreRecord;
using corvale::web::WriteStoreIndex;

std::vector<StoreRecord> Records(const std::string& writer, int count) {
    std::vector<StoreRecord> records;
    for (int i = 0; i < count; ++i)
        records.push_back({writer, std::to_string(i), "value\twith a tab"});
    return records;
}

// Two writers of one store at once (two copies of the program keeping their cookies or
// history) each write a file of their own and rename it into place: every write
// succeeds, and a reader meanwhile finds one writer's records whole, never an empty,
// cut or mixed store.
TEST(StoreIndexTest, TwoWritersAtOnceLeaveOneWholeStore) {
    const std::string folder = corvale::test::MakeTempFolder("corvale-store-");
    const std::string path = folder + "/index.dat";
    const std::vector<StoreRecord> first = Records("first", 3000);
    const std::vector<StoreRecord> second = Records("second", 2000);
    ASSERT_TRUE(WriteStoreIndex(path, first));

    std::atomic<int> writersLeft{2};
    std::atomic<int> failedWrites{0};
    auto writer = [&](const std::vector<StoreRecord>& records) {
        for (int i = 0; i < 60; ++i)
            if (!WriteStoreIndex(path, records))
                ++failedWrites;
        --writersLeft;
    };
    int badReads = 0;
    std::thread one(writer, std::cref(first));
    std::thread two(writer, std::cref(second));
    while (writersLeft > 0) {
        const std::vector<StoreRecord> seen = ReadStoreIndex(path);
        if (seen != first && seen != second)
            ++badReads;
    }
    one.join();
    two.join();
    EXPECT_EQ(failedWrites, 0);
    EXPECT_EQ(badReads, 0);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"index.dat"}) << "no temporary file is left";
    std::filesystem::remove_all(folder);
}

}  // namespace
