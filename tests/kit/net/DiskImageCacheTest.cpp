#include "TempFolder.h"

#include "kit/base/Digest.h"
#include "kit/base/Files.h"
#include "kit/net/DiskImageCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace disk_image_cache_test {

namespace {

// The cache over a folder of its own, with every reading of the folder counted.
struct CountedCache {
    testing_support::TempFolder temp;
    std::filesystem::path folder = temp.path() / "ImageCache";
    std::atomic<int> listings{0};
    // Runs once, inside the first reading of the folder, after its names were read.
    std::function<void()> whileListing;
    kit::DiskImageCache cache{folder, [this](const std::filesystem::path& path) {
                                  ++listings;
                                  auto names = kit::listFolder(path);
                                  if (auto during = std::exchange(whileListing, nullptr)) {
                                      during();
                                  }
                                  return names;
                              }};

    // A copy stored as the loader stores one: a download renamed into place, or a picture the app
    // kept, written from its bytes.
    bool store(const std::string& key, size_t bytes, double now, bool downloaded) {
        std::string content(bytes, 'c');
        if (downloaded) {
            auto file = cache.newDownloadFile(key);
            std::ofstream(file->path(), std::ios::binary) << content;
            return cache.keepDownload(*file, key, now);
        }
        auto copy = cache.beginCopy(key);
        return copy && cache.finishCopy(*copy, content, now);
    }

    // A copy an earlier run left, last read at `used`.
    void leaveEarlierCopy(const std::string& key, size_t bytes, double used) {
        kit::makePrivateFolder(folder);
        auto path = folder / kit::md5Hex(key);
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'e');
        timespec times[2] = {{time_t(used), 0}, {time_t(used), 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }

    std::set<std::string> copiesOnDisk() const {
        std::set<std::string> names;
        for (const auto& name : kit::listFolder(folder)) {
            names.insert(name);
        }
        return names;
    }

    int64_t weightOnDisk() const {
        int64_t weight = 0;
        for (const auto& name : kit::listFolder(folder)) {
            weight += int64_t(std::filesystem::file_size(folder / name));
        }
        return weight;
    }
};

std::set<std::string> copyNames(std::vector<std::string>::const_iterator from,
                                std::vector<std::string>::const_iterator to) {
    std::set<std::string> names;
    std::transform(from, to, std::inserter(names, names.end()),
                   [](const std::string& key) { return kit::md5Hex(key); });
    return names;
}

std::string goodsKey(int n) {
    return "http://shop.invalid/goods/" + std::to_string(n) + ".jpg";
}

} // namespace

// An earlier run filled the cache to its limit; this one stores copies past it, some read again on
// the way. Every new copy makes room, yet the folder is read once, for what the earlier run left.
TEST(DiskImageCache, AFullCacheKeepsItsMostRecentlyUsedCopiesWithinItsLimitReadingItsFolderOnce) {
    struct Case {
        int64_t limit;
        size_t copyBytes;
        int pastLimit;
    };
    const Case cases[] = {
        {64 * 1024, 4 * 1024, 200},    // sixteen copies of a kind
        {100 * 1024, 30 * 1024, 60},   // room to spare beside three
        {8 * 1024, 8 * 1024, 30},      // room for one alone
        {256 * 1024, 1024, 600},       // many small ones
        {1024 * 1024, 100 * 1024, 40}, // goods pictures
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "limit " << test.limit << ", copies of " << test.copyBytes << ", "
                                        << test.pastLimit << " past the limit");
        CountedCache counted;
        const int fit = int(test.limit / int64_t(test.copyBytes));
        std::vector<std::string> byUse; // least recently used first
        for (int n = 0; n < fit; ++n) {
            byUse.push_back("http://shop.invalid/earlier/" + std::to_string(n) + ".jpg");
            counted.leaveEarlierCopy(byUse.back(), test.copyBytes, 1000 + n);
        }
        double now = 1'000'000;
        // One of them shown again before anything else.
        counted.cache.markUsed(byUse.front(), ++now);
        std::rotate(byUse.begin(), byUse.begin() + 1, byUse.end());
        counted.cache.setLimit(test.limit);

        for (int n = 0; n < fit + test.pastLimit; ++n) {
            ASSERT_TRUE(counted.store(goodsKey(n), test.copyBytes, ++now, n % 2 == 0));
            byUse.push_back(goodsKey(n));
            if (n % 3 == 0) {
                // The copy kept longest without a read is shown again.
                auto read = byUse.end() - fit;
                counted.cache.markUsed(*read, ++now);
                std::rotate(read, read + 1, byUse.end());
            }
        }

        EXPECT_EQ(counted.listings, 1) << "the folder is read for the earlier run's copies, not at every new one";
        EXPECT_LE(counted.weightOnDisk(), test.limit);
        EXPECT_EQ(counted.copiesOnDisk(), copyNames(byUse.end() - fit, byUse.end()))
            << "the most recently used are kept";
    }
}

// The folder is read off the lock that a starting download takes: another thread starts a download,
// stores, reads and removes copies meanwhile, and what it did counts as it was done, whatever the
// reading found (a copy placed after the names were read is weighed, one removed is not).
TEST(DiskImageCache, CopiesAreStoredWhileItsFolderIsReadAndWeighedAsTheyWere) {
    CountedCache counted;
    constexpr size_t CopyBytes = 1024;
    constexpr int Fit = 8;
    for (int n = 0; n < Fit; ++n) {
        counted.leaveEarlierCopy(goodsKey(n), CopyBytes, 1000 + n);
    }
    std::future<bool> meanwhile;
    bool doneWhileReading = false;
    counted.whileListing = [&] {
        meanwhile = std::async(std::launch::async, [&] {
            auto download = counted.cache.newDownloadFile(goodsKey(200));
            counted.cache.remove(goodsKey(1));
            counted.cache.markUsed(goodsKey(0), 5000);
            return download && counted.store(goodsKey(100), CopyBytes, 5001, true) &&
                   counted.store(goodsKey(101), CopyBytes, 5002, false);
        });
        // Bounded only so that a reading under the lock fails the test instead of hanging it.
        doneWhileReading = meanwhile.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    };
    counted.cache.setLimit(Fit * CopyBytes);
    ASSERT_TRUE(meanwhile.get());

    EXPECT_TRUE(doneWhileReading) << "a download starts and copies land while the folder is read";
    EXPECT_EQ(counted.listings, 1);
    EXPECT_EQ(counted.weightOnDisk(), int64_t(Fit * CopyBytes));
    std::vector<std::string> kept = {goodsKey(0), goodsKey(100), goodsKey(101)};
    for (int n = 3; n < Fit; ++n) {
        kept.push_back(goodsKey(n));
    }
    EXPECT_EQ(counted.copiesOnDisk(), copyNames(kept.begin(), kept.end()))
        << "the least recently used of the earlier run's copies made room";
}

// Copies gone by another way than a trim (a logout removes the whole caches' folder, the cache is
// cleared, a copy is removed by hand) weigh nothing: new copies take their room.
TEST(DiskImageCache, CopiesRemovedBehindItsBackLeaveTheirRoomToNewOnes) {
    constexpr size_t CopyBytes = 2048;
    constexpr int Fit = 10;
    struct Case {
        const char* name;
        std::function<void(CountedCache&)> remove;
    };
    const Case cases[] = {
        {"the caches' folder removed",
         [](CountedCache& counted) {
             kit::removePath(counted.folder);
         }},
        {"the copies cleared",
         [](CountedCache& counted) {
             counted.cache.clear();
         }},
        {"a copy removed by hand",
         [](CountedCache& counted) {
             kit::removePath(counted.folder / kit::md5Hex(goodsKey(3)));
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CountedCache counted;
        counted.cache.setLimit(Fit * CopyBytes);
        double now = 1000;
        for (int n = 0; n < Fit; ++n) {
            ASSERT_TRUE(counted.store(goodsKey(n), CopyBytes, ++now, n % 2 == 0));
        }
        test.remove(counted);
        std::vector<std::string> fresh;
        for (int n = 100; n < 100 + Fit; ++n) {
            fresh.push_back(goodsKey(n));
            ASSERT_TRUE(counted.store(fresh.back(), CopyBytes, ++now, n % 2 == 0));
        }
        EXPECT_EQ(counted.copiesOnDisk(), copyNames(fresh.begin(), fresh.end()));
    }
}

// Decoding threads store and read copies at once while the folder is first read and the limit
// set: the weights stay true (exactly the copies that fit are kept) and the earlier run's copies,
// used least recently, are the ones that go.
TEST(DiskImageCache, CopiesStoredFromManyThreadsAtOnceKeepTheirWeightsTrue) {
    CountedCache counted;
    constexpr size_t CopyBytes = 512;
    constexpr int Fit = 24, Threads = 4, PerThread = 150;
    for (int n = 0; n < 2 * Fit; ++n) {
        counted.leaveEarlierCopy("http://shop.invalid/earlier/" + std::to_string(n), CopyBytes, 1000 + n);
    }
    std::atomic<int> stored{0};
    std::atomic<int64_t> clock{1'000'000};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            for (int n = 0; n < PerThread; ++n) {
                // Now and then a copy another thread stores too, replacing it.
                std::string key = n % 10 == 0 ? goodsKey(n) : goodsKey(t * PerThread + n + 10'000);
                counted.store(key, CopyBytes, double(++clock), n % 2 == 0);
                counted.cache.markUsed(goodsKey(t * PerThread + n / 2 + 10'000), double(++clock));
                ++stored;
            }
        });
    }
    while (stored < Threads * 10) {
        std::this_thread::yield();
    }
    counted.cache.setLimit(Fit * CopyBytes);
    for (auto& thread : threads) {
        thread.join();
    }

    EXPECT_EQ(counted.listings, 1);
    auto kept = counted.copiesOnDisk();
    EXPECT_EQ(kept.size(), size_t(Fit));
    for (int n = 0; n < 2 * Fit; ++n) {
        EXPECT_FALSE(kept.count(kit::md5Hex("http://shop.invalid/earlier/" + std::to_string(n))));
    }
}

} // namespace disk_image_cache_test
