/*
 * Tests the conversion between an in-memory registry tree and the text of a registry export file.
 * WriteHiveText and ComposeHiveText turn a RegistryKey tree under a root name into that text.
 * ComposeHiveText also keeps the encoded text of large values so later compositions can reuse it.
 * ReadHiveText parses the text back into a tree; lines it cannot use are counted in damagedLines
 * instead of stopping the read. Each test builds a tree with the local helpers, writes it, reads
 * it back and compares the values.
 */
#include "platform/registry/hive_text.h"

#include <gtest/gtest.h>

#include "platform/registry/registry_constants.h"

namespace corvale::registry {
namespace {

// Turns text into value bytes and adds a terminating NUL unless terminated is false: "abc" gives
// {'a','b','c',0}, or {'a','b','c'} without the NUL.
std::vector<BYTE> Bytes(std::string_view text, bool terminated = true) {
    std::vector<BYTE> data(text.begin(), text.end());
    if (terminated)
        data.push_back(0);
    return data;
}

// Lays the value out low byte first, as a REG_DWORD is stored: 10 gives {0x0a, 0, 0, 0}.
std::vector<BYTE> Dword(DWORD v) {
    return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
}

// Walks a backslash path from root, reusing each subkey that already exists and adding a Stored
// one where none does, then returns the last key. Calling it twice with the same path creates
// nothing new.
RegistryKey& Path(RegistryKey& root, std::string_view path) {
    RegistryKey* key = &root;
    for (const std::string& name : SplitKeyPath(path)) {
        RegistryKey* next = key->FindSubkey(name);
        key = next ? next : &key->AddSubkey(name, KeyKind::Stored);
    }
    return *key;
}

TEST(HiveTextTest, WritesASmallTreeInTheExportForm) {
    RegistryKey root("HKEY_CURRENT_USER", KeyKind::Stored);
    RegistryKey& settings = Path(root, "Software\\Brackwen\\Corvale\\Settings");
    settings.SetValue("", REG_SZ, Bytes("default"));
    settings.SetValue("UserAgent", REG_SZ, Bytes("say \"hi\" C:\\dir\\"));
    settings.SetValue("m_iSaveTime", REG_DWORD, Dword(10));
    settings.SetValue("Blob", REG_BINARY, {0x01, 0xab, 0xff});
    settings.SetValue("Empty", REG_BINARY, {});
    settings.SetValue("Path", REG_EXPAND_SZ, Bytes("%TEMP%"));
    settings.SetValue("List", REG_MULTI_SZ, {'a', 0, 'b', 0, 0});
    settings.SetValue("Big", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0});
    settings.SetValue("Nothing", REG_NONE, {});
    settings.SetValue("Raw", REG_SZ, Bytes("no end", false));
    settings.SetValue("q\"uote\\d", REG_SZ, Bytes(""));
    Path(root, "Software\\Brackwen\\Corvale\\Recent File List");
    Path(root, "Software\\Alpha");

    // Subkeys come out sorted by name, and every key on the path gets a section line even with no
    // values; the root itself gets none here. Values keep the order they were set in. Text ending
    // in a NUL is written quoted, with quotes and backslashes escaped, and the default value is
    // written as @. A DWORD is written as eight hex digits. Every other type, including a REG_SZ
    // without its NUL, is written as hex bytes with its type number in brackets, except
    // REG_BINARY.
    const std::string expected = "Windows Registry Editor Version 5.00\n"
                                 "\n[HKEY_CURRENT_USER\\Software]\n"
                                 "\n[HKEY_CURRENT_USER\\Software\\Alpha]\n"
                                 "\n[HKEY_CURRENT_USER\\Software\\Brackwen]\n"
                                 "\n[HKEY_CURRENT_USER\\Software\\Brackwen\\Corvale]\n"
                                 "\n[HKEY_CURRENT_USER\\Software\\Brackwen\\Corvale\\Recent File List]\n"
                                 "\n[HKEY_CURRENT_USER\\Software\\Brackwen\\Corvale\\Settings]\n"
                                 "@=\"default\"\n"
                                 "\"UserAgent\"=\"say \\\"hi\\\" C:\\\\dir\\\\\"\n"
                                 "\"m_iSaveTime\"=dword:0000000a\n"
                                 "\"Blob\"=hex:01,ab,ff\n"
                                 "\"Empty\"=hex:\n"
                                 "\"Path\"=hex(2):25,54,45,4d,50,25,00\n"
                                 "\"List\"=hex(7):61,00,62,00,00\n"
                                 "\"Big\"=hex(b):01,00,00,00,00,00,00,00\n"
                                 "\"Nothing\"=hex(0):\n"
                                 "\"Raw\"=hex(1):6e,6f,20,65,6e,64\n"
                                 "\"q\\\"uote\\\\d\"=\"\"\n";
    EXPECT_EQ(expected, WriteHiveText(root, "HKEY_CURRENT_USER"));
}

TEST(HiveTextTest, LongHexDataContinuesOnIndentedLinesWithinEightyColumns) {
    RegistryKey root("HKEY_CURRENT_USER", KeyKind::Stored);
    std::vector<BYTE> data(100);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<BYTE>(i);
    // 100 bytes written as "xx," take about 300 characters, far more than one 80-column line, so
    // the data has to wrap.
    Path(root, "K").SetValue("Font", REG_BINARY, data);
    std::string text = WriteHiveText(root, "HKEY_CURRENT_USER");

    std::size_t start = text.find("\"Font\"");
    ASSERT_NE(std::string::npos, start);
    int lines = 0;
    // Walks from the value's first line: each line must fit in 80 columns, and every line after
    // the first must start with two spaces. The walk ends at the first line without a trailing
    // backslash, which is the value's last line.
    for (std::size_t pos = start; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end - pos);
        EXPECT_LE(line.size(), 80u) << line;
        if (lines > 0) {
            EXPECT_EQ("  ", line.substr(0, 2)) << line;
        }
        ++lines;
        pos = end + 1;
        if (line.back() != '\\')
            break;
    }
    EXPECT_GT(lines, 1);

    // Reading the wrapped text back must join the continuation lines into the same 100 bytes.
    ParsedHive parsed = ReadHiveText(text, "HKEY_CURRENT_USER");
    EXPECT_EQ(0, parsed.damagedLines);
    const RegistryValue* font = parsed.root->FindSubkey("K")->FindValue("Font");
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(data, font->data);
}

TEST(HiveTextTest, ALargeValueIsEncodedOnceAndWrittenAsItIsUntilItChanges) {
    RegistryKey root("HKEY_CURRENT_USER", KeyKind::Stored);
    RegistryKey& key = Path(root, "Software\\Large");
    std::vector<BYTE> blob(100000);
    for (std::size_t i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<BYTE>(i * 7);
    // Every 97th character becomes a backslash or a quote in turn (index 0 is a backslash, 97 a
    // quote, 194 a backslash), so escaping is needed all through the text.
    std::string quoted(100000, 'q');
    for (std::size_t i = 0; i < quoted.size(); i += 97)
        quoted[i] = i % 2 ? '"' : '\\';
    key.SetValue("Blob", REG_BINARY, blob);
    key.SetValue("Text", REG_SZ, Bytes(quoted));
    key.SetValue("Small", REG_DWORD, Dword(1));

    const HiveText first = ComposeHiveText(root, "HKEY_CURRENT_USER");
    // The first composition encodes all three values: 100000 blob bytes, 100001 text bytes
    // including the NUL, and 4 DWORD bytes.
    EXPECT_EQ(blob.size() + quoted.size() + 1 + 4, first.EncodedValueBytes());
    const HiveText second = ComposeHiveText(root, "HKEY_CURRENT_USER");
    // Only the small value's 4 bytes count on the second run, so the large values' text is reused
    // from the first composition, and the joined output must come out identical.
    EXPECT_EQ(4u, second.EncodedValueBytes()) << "only the small value is encoded again";
    EXPECT_EQ(first.Joined(), second.Joined());
    EXPECT_EQ(second.Size(), second.Joined().size());
    ParsedHive parsed = ReadHiveText(second.Joined(), "HKEY_CURRENT_USER");
    EXPECT_EQ(0, parsed.damagedLines);
    const RegistryKey* read = parsed.root->Find({"Software", "Large"});
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(blob, read->FindValue("Blob")->data);
    EXPECT_EQ(Bytes(quoted), read->FindValue("Text")->data);

    // A changed value is written as it is now; a text made before stays as it was.
    const std::string before = first.Joined();
    key.SetValue("Blob", REG_BINARY, {0x01});
    const std::string after = ComposeHiveText(root, "HKEY_CURRENT_USER").Joined();
    // The new one-byte blob must appear as a whole line with a newline on each side, so reusing
    // the old 100000-byte encoding would fail this check.
    EXPECT_NE(std::string::npos, after.find("\n\"Blob\"=hex:01\n")) << after.substr(0, 200);
    EXPECT_EQ(before, first.Joined());
}

TEST(HiveTextTest, EveryValueTypeReadsBackExactly) {
    struct Case {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;
    };
    // The cases include text with no final NUL, with a NUL inside and with line breaks, a DWORD of
    // only two bytes, an unknown type number, and a value name that holds quotes, a backslash and
    // a line break. Each must come back with the same name, type and bytes.
    const std::vector<Case> cases = {
        {"text", REG_SZ, Bytes("plain")},
        {"empty text", REG_SZ, Bytes("")},
        {"unterminated text", REG_SZ, Bytes("abc", false)},
        {"text with NUL inside", REG_SZ, {'a', 0, 'b', 0}},
        {"text with line breaks", REG_SZ, Bytes("one\r\ntwo")},
        {"UTF-8 text", REG_SZ, Bytes("caf\xC3\xA9 \xE2\x82\xAC")},
        {"text of quotes", REG_SZ, Bytes("\"\\\\\"")},
        {"expandable", REG_EXPAND_SZ, Bytes("%HOME%\\x")},
        {"list", REG_MULTI_SZ, {'x', 0, 'y', 'z', 0, 0}},
        {"dword", REG_DWORD, Dword(0xDEADBEEF)},
        {"short dword", REG_DWORD, {1, 2}},
        {"binary", REG_BINARY, {0, 1, 2, 0xFE, 0xFF}},
        {"empty binary", REG_BINARY, {}},
        {"qword", REG_QWORD, {8, 7, 6, 5, 4, 3, 2, 1}},
        {"none", REG_NONE, {9}},
        {"odd type", 0x1234, {1}},
        {"", REG_SZ, Bytes("the default")},
        {"name \"with\" \\ and\nbreak", REG_DWORD, Dword(1)},
    };
    RegistryKey root("HKEY_LOCAL_MACHINE", KeyKind::Stored);
    RegistryKey& key = Path(root, "Software\\Types");
    for (const Case& c : cases)
        key.SetValue(c.name, c.type, c.data);

    ParsedHive parsed = ReadHiveText(WriteHiveText(root, "HKEY_LOCAL_MACHINE"), "HKEY_LOCAL_MACHINE");
    EXPECT_EQ(0, parsed.damagedLines);
    RegistryKey* read = parsed.root->Find({"Software", "Types"});
    ASSERT_NE(nullptr, read);
    // Checking the count first keeps the indexed loop inside Values(). Because the loop compares
    // by position, the values must also come back in the order they were set.
    ASSERT_EQ(cases.size(), read->Values().size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const RegistryValue& value = read->Values()[i];
        EXPECT_EQ(cases[i].name, value.name);
        EXPECT_EQ(cases[i].type, value.type) << cases[i].name;
        EXPECT_EQ(cases[i].data, value.data) << cases[i].name;
    }
}

TEST(HiveTextTest, DamagedLinesAreSkippedAndEveryOtherValueKept) {
    const std::string text = "Windows Registry Editor Version 5.00\r\n"
                             "\r\n"
                             "[HKEY_CURRENT_USER\\Software\\A]\r\n"
                             "\"good1\"=dword:00000001\r\n"
                             "\"bad dword\"=dword:xyz\r\n"
                             "\"unclosed=\"text\r\n"
                             "garbage line\r\n"
                             "\"bad hex\"=hex:0g,01\r\n"
                             "\"no equals\" \"x\"\r\n"
                             "\"good2\"=\"two\"\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Broken\r\n"
                             "\"lost\"=dword:00000009\r\n"
                             "[HKEY_CURRENT_USER\\Software\\B]\r\n"
                             "\"good3\"=hex:01,02\r\n"
                             "\"unclosed text\"=\"abc\r\n"
                             "\"good4\"=dword:4\r\n";
    ParsedHive parsed = ReadHiveText(text, "HKEY_CURRENT_USER");
    // The seven damaged lines are: the bad DWORD, the name followed by text instead of an equals
    // sign, the garbage line, the bad hex, the line without an equals sign, the section without
    // its closing bracket, and the text without a closing quote. "good4" is accepted with a single
    // hex digit.
    EXPECT_EQ(7, parsed.damagedLines);
    RegistryKey* a = parsed.root->Find({"Software", "A"});
    RegistryKey* b = parsed.root->Find({"Software", "B"});
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    // "lost" follows the broken section line. It is dropped without being counted and is not put
    // into A, so A keeps only its two good values.
    EXPECT_EQ(2u, a->Values().size());
    ASSERT_NE(nullptr, a->FindValue("good1"));
    ASSERT_NE(nullptr, a->FindValue("good2"));
    EXPECT_EQ(Bytes("two"), a->FindValue("good2")->data);
    EXPECT_EQ(2u, b->Values().size());
    EXPECT_EQ(Dword(4), b->FindValue("good4")->data);
    EXPECT_EQ(nullptr, parsed.root->Find({"Software", "Broken"}));
}

TEST(HiveTextTest, SectionsOfAnotherRootAndDeletionFormsAreIgnored) {
    const std::string text = "REGEDIT4\n"
                             "[HKEY_LOCAL_MACHINE\\Software\\Other]\n"
                             "\"x\"=dword:00000001\n"
                             "[-HKEY_CURRENT_USER\\Software\\Gone]\n"
                             "[hkey_current_user\\Software\\Mine]\n"
                             "\"y\"=dword:00000002\n"
                             "\"z\"=-\n"
                             "; a comment\n";
    // These are all passed over without counting as damaged: the REGEDIT4 header, a section under
    // another root together with its values, a section line starting with a minus, and a line
    // starting with a semicolon. The root name matches without regard to case.
    ParsedHive parsed = ReadHiveText(text, "HKEY_CURRENT_USER");
    EXPECT_EQ(0, parsed.damagedLines);
    EXPECT_EQ(nullptr, parsed.root->FindSubkey("Software")->FindSubkey("Other"));
    EXPECT_EQ(nullptr, parsed.root->FindSubkey("Software")->FindSubkey("Gone"));
    RegistryKey* mine = parsed.root->Find({"Software", "Mine"});
    ASSERT_NE(nullptr, mine);
    // Only "y" is kept, because the "z"=- line adds no value.
    EXPECT_EQ(1u, mine->Values().size());
}

TEST(HiveTextTest, MemoryOnlyKeysAreNotWritten) {
    RegistryKey root("HKEY_CURRENT_USER", KeyKind::Stored);
    // A Volatile key with its value and a System key are left out of the text, while their Stored
    // parent is still written.
    Path(root, "Software").AddSubkey("Session", KeyKind::Volatile).SetValue("v", REG_DWORD, Dword(1));
    root.AddSubkey("Hardware", KeyKind::System);
    std::string text = WriteHiveText(root, "HKEY_CURRENT_USER");
    EXPECT_EQ(std::string::npos, text.find("Session"));
    EXPECT_EQ(std::string::npos, text.find("Hardware"));
    EXPECT_NE(std::string::npos, text.find("[HKEY_CURRENT_USER\\Software]"));
}

TEST(HiveTextTest, TruncatedContinuationIsDamagedNotMisread) {
    const std::string text = "Windows Registry Editor Version 5.00\n"
                             "[HKEY_CURRENT_USER\\K]\n"
                             "\"keep\"=dword:00000001\n"
                             "\"cut\"=hex:01,02,\\\n"
                             "  03,0";
    ParsedHive parsed = ReadHiveText(text, "HKEY_CURRENT_USER");
    // The last line breaks off in the middle of a byte and never ends. The whole "cut" value is
    // one damaged line, while "keep" before it is kept.
    EXPECT_EQ(1, parsed.damagedLines);
    // Keys and values are found without regard to case: "k" finds K, and "KEEP" finds keep.
    RegistryKey* key = parsed.root->FindSubkey("k");
    ASSERT_NE(nullptr, key);
    EXPECT_NE(nullptr, key->FindValue("KEEP"));
    EXPECT_EQ(nullptr, key->FindValue("cut"));
}

TEST(HiveTextTest, ABackslashBeforeASectionOrValueLineDoesNotSwallowIt) {
    const std::string text = "Windows Registry Editor Version 5.00\n"
                             "[HKEY_CURRENT_USER\\K]\n"
                             "\"v\"=hex:01,02\\\n"
                             "[HKEY_CURRENT_USER\\L]\n"
                             "\"w\"=hex:0a,\\\n"
                             "\"x\"=dword:00000002\n"
                             "\"y\"=hex:03,\\\n"
                             "  04\n";
    // A trailing backslash does not pull in a following section or value line. "v" keeps its two
    // bytes with the backslash dropped. "w" ends in a comma with nothing after it and is the one
    // damaged line. Only "y" is continued, by its indented line.
    ParsedHive parsed = ReadHiveText(text, "HKEY_CURRENT_USER");
    RegistryKey* k = parsed.root->FindSubkey("K");
    RegistryKey* l = parsed.root->FindSubkey("L");
    ASSERT_NE(nullptr, k);
    ASSERT_NE(nullptr, l) << "the section after the backslash is read";
    ASSERT_NE(nullptr, k->FindValue("v"));
    EXPECT_EQ((std::vector<BYTE>{1, 2}), k->FindValue("v")->data);
    EXPECT_EQ(nullptr, l->FindValue("w")) << "data that ends in a comma is damaged";
    ASSERT_NE(nullptr, l->FindValue("x"));
    EXPECT_EQ(Dword(2), l->FindValue("x")->data);
    ASSERT_NE(nullptr, l->FindValue("y"));
    EXPECT_EQ((std::vector<BYTE>{3, 4}), l->FindValue("y")->data);
    EXPECT_EQ(1, parsed.damagedLines);
}

TEST(HiveTextTest, KeysDeeperOrWithLongerNamesThanTheSystemAllowsAreDamagedLines) {
    std::string text = "Windows Registry Editor Version 5.00\n";
    std::string path = "HKEY_CURRENT_USER";
    // 3,000 levels, each section a level deeper: those past 512 levels are refused.
    for (int level = 1; level <= 3000; ++level) {
        path += "\\k";
        text += "\n[" + path + "]\n\"v\"=dword:00000001\n";
    }
    // A 256-character name is one over the limit; the 255-character name next to it must still be
    // accepted.
    const std::string longName(256, 'n');
    text += "\n[HKEY_CURRENT_USER\\" + longName + "]\n\"w\"=dword:00000002\n";
    text += "\n[HKEY_CURRENT_USER\\" + longName.substr(1) + "]\n\"w\"=dword:00000003\n";
    ParsedHive parsed = ReadHiveText(text, "HKEY_CURRENT_USER");
    // Each refused section line; the values under it have no key to go to and are dropped.
    EXPECT_EQ(parsed.damagedLines, (3000 - 512) + 1) << "the refused section lines";
    const RegistryKey* key = parsed.root.get();
    int depth = 0;
    // Counts the chain of "k" keys below the root. It must stop at 512, so no refused section left
    // a key behind.
    while (const RegistryKey* next = key->FindSubkey("k")) {
        key = next;
        ++depth;
    }
    EXPECT_EQ(depth, 512);
    EXPECT_EQ(parsed.root->FindSubkey(longName), nullptr);
    EXPECT_NE(parsed.root->FindSubkey(longName.substr(1)), nullptr) << "255 characters are allowed";
}

} // namespace
} // namespace corvale::registry
