/*
 * Checks reading and writing of property lists in the XML and binary formats. Values are written
 * to bytes and parsed back, and the result must equal the original, down to number signs and raw
 * data. Other tests build files by hand that are cut short, nested too deep, expanding through
 * shared objects or holding broken text, and expect them to be refused or mended without a crash.
 * The file tests add that a value which cannot be written leaves the old file as it was.
 */
#include "kit/base/PropertyList.h"
#include "kit/base/Files.h"

#include "BinaryPlist.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <random>
#include <utility>
#include <vector>

namespace property_list_test {

using kit::PropertyListFormat;
using kit::Value;

namespace {

// Covers both ends of the 64-bit range, empty containers and texts, and data with a NUL in it. It
// holds no null, because a value with a null in it is refused on writing.
Value nestedValue() {
    Value value = {
        {"标题", "优惠券 ¥9.9 包邮"},
        {"id", int64_t{3000000000}},
        {"negative", int64_t{-42}},
        {"smallest", INT64_MIN},
        {"huge", UINT64_MAX},
        {"price", 12.3},
        {"third", 1.0 / 3},
        {"on", true},
        {"off", false},
        {"empty", Value::object()},
        {"tags", {"女装", "", Value::array(), {{"k", 1}}}},
        {"icon", Value::binary({0x89, 'P', 'N', 'G', 0x00, 0xFF})},
        {"nothing", Value::binary({})},
    };
    return value;
}

} // namespace

TEST(PropertyList, NestedChineseValueRoundTripsInBothFormats) {
    for (PropertyListFormat format : {PropertyListFormat::Xml, PropertyListFormat::Binary}) {
        std::optional<std::string> bytes = kit::serializePropertyList(nestedValue(), format);
        ASSERT_TRUE(bytes.has_value());
        // Compares two truths, so it checks both ways: binary output starts with the header and
        // XML output does not.
        EXPECT_EQ(bytes->substr(0, 6) == "bplist", format == PropertyListFormat::Binary);
        std::optional<Value> back = kit::parsePropertyList(*bytes);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, nestedValue()) << back->dump();
        // Signedness survives, not only the bits.
        EXPECT_TRUE((*back)["huge"].is_number_unsigned());
        EXPECT_EQ((*back)["smallest"].get<int64_t>(), INT64_MIN);
    }
    // A text alone is a whole property list; the root need not be a dictionary.
    EXPECT_EQ(*kit::parsePropertyList(*kit::serializePropertyList("文字")), "文字");
}

TEST(PropertyList, NegativeZeroKeepsItsSignInBothFormats) {
    // Among other reals and texts that look like them, so that each real keeps its own value.
    Value value = {{"a", -0.0},
                   {"b", {0.0, -0.0, 1.5, "<real>0.0</real>", -2.0}},
                   {"c", {{"d", 0.0}, {"e", -0.0}}},
                   {"f", Value::binary({0x3c, 0x72})}};
    for (PropertyListFormat format : {PropertyListFormat::Xml, PropertyListFormat::Binary}) {
        std::optional<Value> back = kit::parsePropertyList(*kit::serializePropertyList(value, format));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, value) << back->dump();
        // The comparison above takes -0.0 and 0.0 as equal, so the signs need this check of their
        // own.
        std::vector<std::pair<Value, bool>> signs = {{(*back)["a"], true},
                                                     {(*back)["b"][0], false},
                                                     {(*back)["b"][1], true},
                                                     {(*back)["c"]["d"], false},
                                                     {(*back)["c"]["e"], true}};
        for (const auto& [where, negative] : signs) {
            EXPECT_EQ(std::signbit(where.get<double>()), negative) << where.dump();
        }
    }
}

// Stored files are compared byte for byte (fixtures, the fuzz checks): equal data items, however
// many, give the same bytes each time and after a reading.
TEST(PropertyList, EqualValuesGiveEqualBinaryBytes) {
    // A binary list packs lengths up to 14 into the marker byte and writes longer ones after it,
    // so 20 takes the other path.
    for (size_t dataSize : {size_t{0}, size_t{1}, size_t{4}, size_t{20}}) {
        SCOPED_TRACE(dataSize);
        Value list = Value::array();
        for (int i = 0; i < 2000; ++i) {
            list.push_back({{"thumb", Value::binary(std::vector<uint8_t>(dataSize, 'a'))}, {"n", i % 7}});
        }
        std::optional<std::string> bytes = kit::serializePropertyList(list);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(kit::serializePropertyList(list), bytes);
        std::optional<Value> back = kit::parsePropertyList(*bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, list);
        // What was read is written again, so reading must not change the value in a way that shows
        // in the bytes.
        EXPECT_EQ(kit::serializePropertyList(*back), bytes);
    }
}

TEST(PropertyList, DamagedBytesGiveNoValue) {
    std::string binary = *kit::serializePropertyList(nestedValue());
    std::string xml = *kit::serializePropertyList(nestedValue(), PropertyListFormat::Xml);
    // The cuts leave nothing, part of the header, exactly the header, half the file, and all but
    // one byte. The last matters since a binary list is read from the trailer at its end.
    for (size_t size : {size_t{0}, size_t{5}, size_t{8}, binary.size() / 2, binary.size() - 1}) {
        EXPECT_FALSE(kit::parsePropertyList(binary.substr(0, size))) << size;
    }
    for (size_t size : {xml.size() / 3, xml.size() / 2, xml.size() - 10}) {
        EXPECT_FALSE(kit::parsePropertyList(xml.substr(0, size))) << size;
    }
    for (const char* text : {"not a plist", "{\"a\": 1}", "<plist version=\"1.0\"><dict><key>a</key></plist>"}) {
        EXPECT_FALSE(kit::parsePropertyList(text)) << text;
    }
    // Random and bit-flipped bytes may parse to something, but must never crash.
    std::mt19937 random(7);
    // Odd rounds turn one bit of a valid file, which gets deep into the parser; even rounds are 0
    // to 299 random bytes. The fixed seed gives the same inputs on each run, so a crash can be
    // repeated.
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = round % 2 ? binary : std::string(random() % 300, '\0');
        if (round % 2) {
            bytes[random() % bytes.size()] ^= static_cast<char>(1 << (random() % 8));
        } else {
            for (char& c : bytes) {
                c = static_cast<char>(random());
            }
        }
        (void)kit::parsePropertyList(bytes);
    }
}

TEST(PropertyList, DeeplyNestedFilesAreRefusedNotOverflowed) {
    // Deep enough that a reader calling itself once per level would run out of stack.
    const int depth = 200000;
    std::string xml = "<plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i) {
        xml += "<array>";
    }
    for (int i = 0; i < depth; ++i) {
        xml += "</array>";
    }
    xml += "</plist>";
    EXPECT_FALSE(kit::parsePropertyList(xml));

    // A binary list of arrays each holding the next, with 4-byte references.
    std::string binary = "bplist00";
    std::vector<uint32_t> offsets;
    // Appends a number to the binary file, highest byte first: 258 in 4 bytes becomes 00 00 01 02.
    auto bigEndian = [&](uint64_t number, int size) {
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) {
            binary += static_cast<char>((number >> shift) & 0xFF);
        }
    };
    for (uint32_t i = 0; i < depth; ++i) {
        offsets.push_back(static_cast<uint32_t>(binary.size()));
        // 0xA1 marks an array of one entry, 0xA0 an empty one. Array i takes 5 bytes, its marker
        // and the number of array i + 1, so it starts at 8 + 5 * i; the last is a single byte.
        binary += static_cast<char>(i + 1 < depth ? 0xA1 : 0xA0);
        if (i + 1 < depth) {
            bigEndian(i + 1, 4);
        }
    }
    // The offset table starts where the objects end, at 8 + 199999 * 5 + 1 = 1000004.
    size_t table = binary.size();
    for (uint32_t offset : offsets) {
        bigEndian(offset, 4);
    }
    // The 32-byte trailer: six zero bytes, the sizes of an offset and of a reference (4 each),
    // then the object count, the number of the root object and the start of the table, 8 bytes
    // each.
    binary += std::string(6, '\0') + "\x04\x04";
    bigEndian(depth, 8);
    bigEndian(0, 8);
    bigEndian(table, 8);
    EXPECT_FALSE(kit::parsePropertyList(binary));

    // Writing has a depth limit as well, and a far smaller depth than the files above is already
    // past it.
    Value deep = Value::array();
    for (int i = 0; i < 1000; ++i) {
        deep = Value::array({deep});
    }
    EXPECT_FALSE(kit::serializePropertyList(deep));
}

TEST(PropertyList, SharedObjectsThatWouldExpandFarBeyondTheFileAreRefused) {
    using testing_support::doublingPlist;
    // A few shared levels are fine and read as the copies they stand for.
    Value expected = "x";
    // Each level holds the one before it twice, so six levels come to 2^6 = 64 copies of "x".
    for (int level = 0; level < 6; ++level) {
        expected = Value::array({expected, expected});
    }
    EXPECT_EQ(kit::parsePropertyList(doublingPlist(6)), expected);

    // Twenty-four levels, a billion copies deeper down: refused before anything is copied.
    for (int levels : {24, 40, 120}) {
        std::string bytes = doublingPlist(levels);
        // The file stays small while its content doubles per level: 24 levels stand for 16,777,216
        // texts, 40 for over a trillion. File size alone cannot tell such a file from a harmless
        // one.
        EXPECT_LT(bytes.size(), 1000u);
        EXPECT_FALSE(kit::parsePropertyList(bytes)) << levels;
    }
    // Few objects, but a long text copied a thousand times.
    EXPECT_TRUE(kit::parsePropertyList(doublingPlist(3, std::string(4000, 't'))));
    // 2^10 copies of 4000 bytes make 4,096,000 bytes and are refused; the 2^3 copies above make
    // 32,000 and are read. The limit therefore counts bytes of text, not just objects.
    EXPECT_FALSE(kit::parsePropertyList(doublingPlist(10, std::string(4000, 't'))));
}

TEST(PropertyList, BrokenTextIsMendedOnReadingSoThatReadingIsAFixedPoint) {
    // {"\xEB": "v"} as a 53-byte binary list: the key is not UTF-8.
    std::string bytes = testing_support::binaryPlist({"\xD1\x01\x02", "\x51\xEB", "\x51v"});
    // 8 bytes of header, 7 of objects and 32 of trailer leave 6 for the offset table, two for each
    // of the three objects. The first object, 0xD1 0x01 0x02, is a dictionary of one pair whose
    // key is object 1 and value object 2.
    ASSERT_EQ(bytes.size(), 53u);
    std::optional<Value> read = kit::parsePropertyList(bytes);
    ASSERT_TRUE(read.has_value());
    // The bad byte 0xEB becomes U+FFFD, the replacement character, which is EF BF BD in UTF-8.
    EXPECT_EQ(*read, Value({{"\xEF\xBF\xBD", "v"}}));
    EXPECT_EQ(kit::parsePropertyList(*kit::serializePropertyList(*read)), read);

    // The literal is split after \x53 because a hex escape takes in each hex digit that follows,
    // and 'a' is one.
    std::optional<Value> text = kit::parsePropertyList(testing_support::binaryPlist({"\x53"
                                                                                     "a\xC0\xAF"}));
    // Each bad byte gets its own replacement character, so C0 AF gives two.
    EXPECT_EQ(text, Value("a\xEF\xBF\xBD\xEF\xBF\xBD"));
}

TEST(PropertyList, ValueHoldingNullIsNotWrittenAndOldFileStays) {
    testing_support::TempFolder folder;
    auto path = folder.path() / "Preferences" / "app.plist";
    ASSERT_TRUE(kit::writePropertyList(path, {{"kept", 1}}, PropertyListFormat::Binary));
    std::string before = *kit::readFile(path);

    // A null as the root, a null deep inside, and a text with a NUL in the middle, which needs its
    // length given to keep all 3 bytes.
    for (const Value& bad : {Value(), Value{{"a", {1, nullptr}}}, Value{{"nul", std::string("a\0b", 3)}}}) {
        EXPECT_FALSE(kit::serializePropertyList(bad)) << bad.dump();
        EXPECT_FALSE(kit::writePropertyList(path, bad, PropertyListFormat::Xml));
    }
    // The failed writes asked for XML over a binary file, so unchanged bytes show that the old
    // file was not touched.
    EXPECT_EQ(*kit::readFile(path), before);
    EXPECT_EQ(*kit::readPropertyList(path), Value({{"kept", 1}}));
    // The folder holds just the one file, so a failed write leaves no temporary file behind.
    EXPECT_EQ(kit::listFolder(path.parent_path()), std::vector<std::string>{"app.plist"});
}

TEST(PropertyList, DatesReadAsSecondsSince1970AndBrokenTextIsMended) {
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>start</key><date>2015-03-01T08:30:00Z</date>
  <key>epoch</key><date>2001-01-01T00:00:00Z</date>
</dict></plist>)";
    std::optional<Value> dates = kit::parsePropertyList(xml);
    ASSERT_TRUE(dates.has_value());
    EXPECT_DOUBLE_EQ((*dates)["start"].get<double>(), 1425198600.0);
    // The binary format counts its dates from this very moment, so a reader that mixed up the two
    // starting points would give 0 here.
    EXPECT_DOUBLE_EQ((*dates)["epoch"].get<double>(), 978307200.0);
    // The binary form keeps the date too.
    std::optional<Value> binaryDates = kit::parsePropertyList(*kit::serializePropertyList(*dates));
    EXPECT_EQ(binaryDates, dates);

    std::optional<std::string> bytes = kit::serializePropertyList({{"t", "ab\xE4\xB8"}});
    ASSERT_TRUE(bytes.has_value());
    // E4 B8 is a three-byte character missing its last byte; it is mended byte by byte, into two
    // replacement characters and not one.
    EXPECT_EQ((*kit::parsePropertyList(*bytes))["t"], "ab\xEF\xBF\xBD\xEF\xBF\xBD");
}

} // namespace property_list_test
