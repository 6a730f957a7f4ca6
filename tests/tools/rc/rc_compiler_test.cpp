/*
 * Tests of the resource-script compiler. Each test compiles script text, finds the resource it
 * wants by numeric type and name, and compares either the exact output bytes or the CompileError
 * thrown with its line and message. Byte checks go through Hex, so a failure prints both buffers
 * as readable hex. Further tests cover the steps that join the output of several scripts:
 * MergeStringBlocks for string blocks and NumberImagesAfter for icon and cursor images.
 * GenerateSource, which turns resources into registration code, is tested too.
 */
#include "tools/rc/rc_compiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/rc/rc_error.h"

namespace corvale::rc {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<CompiledResource> Compile(const std::string& text) {
    // Every script is named inline.rc, which is the file name errors report. CORVALE_RC_TEST_DATA
    // goes into the options for the files the scripts name.
    return CompileText(text, "inline.rc", CompileOptions{{CORVALE_RC_TEST_DATA}});
}

const CompiledResource* Find(const std::vector<CompiledResource>& all, std::uint16_t type, std::uint16_t name) {
    for (const CompiledResource& r : all)
        if (r.type.id == type && r.type.name.empty() && r.name.id == name && r.name.name.empty()) return &r;
    return nullptr;
}

std::string Hex(const Bytes& b) {
    // Each byte becomes two upper-case hex digits and a space, so {0x0A, 0xFF} gives "0A FF ". buf
    // holds those three characters plus the terminator.
    std::string out;
    char buf[4];
    for (std::uint8_t v : b) {
        std::snprintf(buf, sizeof(buf), "%02X ", v);
        out += buf;
    }
    return out;
}

TEST(RcCompiler, SmallMenuTemplateHasTheExactBytes) {
    auto all = Compile(
        "1 MENU\n"
        "BEGIN\n"
        "  POPUP \"&F\"\n"
        "  BEGIN\n"
        "    MENUITEM \"A\", 100\n"
        "    MENUITEM SEPARATOR\n"
        "  END\n"
        "  MENUITEM \"B\", 101, GRAYED\n"
        "END\n");
    // Type 4 is where this compiler puts both MENU scripts here and MENUEX scripts in a later
    // test.
    const CompiledResource* menu = Find(all, 4, 1);
    ASSERT_NE(menu, nullptr);
    Bytes expected = {
        0x00, 0x00, 0x00, 0x00,                          // version, header size
        0x10, 0x00, 0x26, 0x00, 0x46, 0x00, 0x00, 0x00,  // popup "&F"
        0x00, 0x00, 0x64, 0x00, 0x41, 0x00, 0x00, 0x00,  // "A", 100
        0x80, 0x00, 0x00, 0x00, 0x00, 0x00,              // separator, end of the popup
        0x81, 0x00, 0x65, 0x00, 0x42, 0x00, 0x00, 0x00,  // "B", 101, grayed, end of the bar
    };
    // Comparing hex strings rather than vectors shows the differing bytes on failure.
    EXPECT_EQ(Hex(menu->data), Hex(expected));
}

TEST(RcCompiler, SmallDialogTemplateHasTheExactBytes) {
    auto all = Compile(
        "2 DIALOG 1, 2, 30, 40\n"
        "STYLE WS_POPUP\n"
        "CAPTION \"D\"\n"
        "BEGIN\n"
        "  CONTROL \"K\", 5, \"Button\", BS_PUSHBUTTON, 3, 4, 20, 10\n"
        "END\n");
    const CompiledResource* dialog = Find(all, 5, 2);
    ASSERT_NE(dialog, nullptr);
    Bytes expected = {
        0x00, 0x00, 0xC0, 0x80,  // WS_POPUP | WS_CAPTION
        0x00, 0x00, 0x00, 0x00,  // extended style
        0x01, 0x00,              // one control
        0x01, 0x00, 0x02, 0x00, 0x1E, 0x00, 0x28, 0x00,
        0x00, 0x00,              // no menu
        0x00, 0x00,              // the dialog class
        0x44, 0x00, 0x00, 0x00,  // "D"
        0x00, 0x00,              // to a 4-byte boundary
        0x00, 0x00, 0x00, 0x50,  // WS_CHILD | WS_VISIBLE
        0x00, 0x00, 0x00, 0x00,
        0x03, 0x00, 0x04, 0x00, 0x14, 0x00, 0x0A, 0x00,
        0x05, 0x00,              // id
        0xFF, 0xFF, 0x80, 0x00,  // the button atom
        0x4B, 0x00, 0x00, 0x00,  // "K"
        0x00, 0x00,              // no creation data
    };
    EXPECT_EQ(Hex(dialog->data), Hex(expected));
}

TEST(RcCompiler, DialogExWritesFontWeightAndDoubleWordIds) {
    auto all = Compile(
        "3 DIALOGEX 0, 0, 10, 10\n"
        "STYLE WS_POPUP\n"
        "FONT 8, \"A\", 700, 1, 0\n"
        "BEGIN\n"
        "  LTEXT \"T\", 70000, 0, 0, 5, 5\n"
        "END\n");
    const CompiledResource* dialog = Find(all, 5, 3);
    ASSERT_NE(dialog, nullptr);
    const Bytes& d = dialog->data;
    ASSERT_GE(d.size(), 60u);
    EXPECT_EQ(d[0] | d[1] << 8, 1);           // version
    EXPECT_EQ(d[2] | d[3] << 8, 0xFFFF);      // signature
    // DS_SETFONT appears without being named, because the script has a FONT statement.
    EXPECT_EQ(d[12] | d[13] << 8 | d[14] << 16 | d[15] << 24, 0x80000040);  // WS_POPUP | DS_SETFONT
    // 26: menu, 28: class, 30: empty title, 32: point size, weight, italic, charset, face.
    EXPECT_EQ(d[32], 8);
    EXPECT_EQ(d[34] | d[35] << 8, 700);
    EXPECT_EQ(d[36], 1);
    EXPECT_EQ(d[38], 'A');
    // The control starts at 44 (after "A\0" at 38..41, aligned); its id at 44+20.
    EXPECT_EQ(d[64] | d[65] << 8 | d[66] << 16 | d[67] << 24, 70000);
}

// Two scripts whose strings share a block of 16 give one block with both.
TEST(RcCompiler, StringsOfOneBlockFromTwoScriptsAreJoined) {
    // 26582 / 16 + 1 is block 1662 and 26582 % 16 is slot 6. 26585 falls in the same block at slot
    // 9.
    std::vector<CompiledResource> all = Compile("STRINGTABLE\nBEGIN\n 26582 \"Browse\"\nEND\n");
    const auto second = Compile("STRINGTABLE\nBEGIN\n 26585 \"Delete\"\nEND\n");
    all.insert(all.end(), second.begin(), second.end());
    MergeStringBlocks(all);
    ASSERT_EQ(1u, all.size());
    const CompiledResource* block = Find(all, 6, 26582 / 16 + 1);
    ASSERT_NE(nullptr, block);
    // Slots 0..5 empty, "Browse" in slot 6, slots 7 and 8 empty, "Delete" in slot 9.
    Bytes expected;
    // An empty slot is a zero length word. A text slot is its length word and then each character
    // as a low byte with a zero high byte.
    auto empty = [&](int slots) { expected.insert(expected.end(), static_cast<std::size_t>(2 * slots), 0); };
    auto text = [&](const std::string& string) {
        expected.push_back(static_cast<std::uint8_t>(string.size()));
        expected.push_back(0);
        for (char c : string) {
            expected.push_back(static_cast<std::uint8_t>(c));
            expected.push_back(0);
        }
    };
    empty(6);
    text("Browse");
    empty(2);
    text("Delete");
    // 6 + 1 + 2 + 1 + 6 fills all 16 slots of the block.
    empty(6);
    EXPECT_EQ(Hex(expected), Hex(block->data));

    // Both scripts define 26585, so joining them must throw.
    std::vector<CompiledResource> twice = Compile("STRINGTABLE\nBEGIN\n 26585 \"Delete\"\nEND\n");
    twice.insert(twice.end(), second.begin(), second.end());
    EXPECT_THROW(MergeStringBlocks(twice), CompileError);
}

TEST(RcCompiler, AnErrorNamesItsLine) {
    try {
        Compile("1 MENU\nBEGIN\n  MENUITEM \"A\" 100\nEND\n");
        FAIL() << "a missing comma must be an error";
    } catch (const CompileError& e) {
        EXPECT_EQ(e.line(), 3);
        EXPECT_EQ(e.file(), "inline.rc");
        // what() carries the form file(line): error: message.
        EXPECT_NE(std::string(e.what()).find("inline.rc(3): error: ',' expected"), std::string::npos) << e.what();
    }
}

TEST(RcCompiler, FaultsAreErrors) {
    struct Case {
        const char* script;
        int line;
        const char* message;
    } cases[] = {
        {"1 MENU\nBEGIN\n  MENUITEM \"A\", UNDEFINED_ID\nEND\n", 3, "undefined name 'UNDEFINED_ID'"},
        {"STRINGTABLE\nBEGIN\n 1 \"a\"\n 1 \"b\"\nEND\n", 4, "defined twice"},
        {"1 MENU\nBEGIN\n  MENUITEM \"A\", 1\n", 3, "END missing"},
        {"1 BITMAP \"missing.bmp\"\n", 1, "cannot find the file"},
        {"1 BITMAP \"page.htm\"\n", 1, "is not a BMP file"},
        {"#if 1\n1 MENU BEGIN END\n", 1, "#if without #endif"},
        {"\n#error stop here\n", 2, "#error stop here"},
        {"1 ACCELERATORS\nBEGIN\n  \"^1\", 5\nEND\n", 3, "followed by a letter"},
        {"1 DIALOG 0,0,1,1\nBEGIN\n  BOGUS \"x\", 1, 0, 0, 1, 1\nEND\n", 3, "unknown control statement"},
        {"STRINGTABLE\nBEGIN\n 1 \"open\n", 3, "string not closed"},
    };
    // Each case must throw with its line and with the given fragment in the message.
    for (const Case& c : cases) {
        try {
            Compile(c.script);
            ADD_FAILURE() << "no error for: " << c.script;
        } catch (const CompileError& e) {
            EXPECT_EQ(e.line(), c.line) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(RcCompiler, PreprocessorKeepsOnlyTheTakenBranches) {
    auto all = Compile(
        "#define FIRST 10\n"
        "#define SECOND (FIRST + 1)\n"
        "#if 0\n"
        "1 MENU BEGIN MENUITEM \"skipped\", 1 END\n"
        "#elif defined(FIRST) && FIRST > 5\n"
        "2 MENU BEGIN MENUITEM \"taken\", SECOND END\n"
        "#else\n"
        "3 MENU BEGIN MENUITEM \"not taken\", 1 END\n"
        "#endif\n"
        "#ifndef FIRST\n"
        "4 MENU BEGIN MENUITEM \"no\", 1 END\n"
        "#endif\n"
        "/* a comment\n spanning lines */ 5 MENU BEGIN MENUITEM \"five\", 5 // trailing\n END\n");
    // Menus 1, 3 and 4 are in branches not taken. Menu 5 follows a block comment and carries a
    // trailing line comment that are both dropped.
    EXPECT_EQ(Find(all, 4, 1), nullptr);
    EXPECT_EQ(Find(all, 4, 3), nullptr);
    EXPECT_EQ(Find(all, 4, 4), nullptr);
    ASSERT_NE(Find(all, 4, 5), nullptr);
    const CompiledResource* taken = Find(all, 4, 2);
    ASSERT_NE(taken, nullptr);
    // FIRST is 10, so the #elif branch is taken and SECOND becomes (10 + 1) = 11. A top-level
    // item's id sits at byte 6, after the 4-byte header and the 2-byte flags.
    EXPECT_EQ(taken->data[6], 11);  // the item id, from the nested macro
}

TEST(RcCompiler, IncludedHeadersGiveTheirDefinitions) {
    // The header defines IDR_MAIN as 128 and ID_FILE_OPEN as 0xE101.
    auto all = Compile("#include \"test_ids.h\"\nIDR_MAIN MENU BEGIN MENUITEM \"Open\", ID_FILE_OPEN END\n");
    const CompiledResource* menu = Find(all, 4, 128);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->data[6] | menu->data[7] << 8, 0xE101);
}

TEST(RcCompiler, StylesAddAndRemoveWithNot) {
    auto all = Compile(
        "1 DIALOG 0,0,1,1\nBEGIN\n"
        "  PUSHBUTTON \"A\", 1, 0, 0, 1, 1, NOT WS_TABSTOP | WS_DISABLED\n"
        "  CONTROL \"B\", 2, STATIC, SS_CENTER | NOT WS_VISIBLE, 0, 0, 1, 1\n"
        "END\n");
    const Bytes& d = Find(all, 5, 1)->data;
    auto dword = [&](std::size_t at) { return static_cast<std::uint32_t>(d[at] | d[at + 1] << 8 | d[at + 2] << 16 | d[at + 3] << 24); };
    // Header: 18 bytes, menu 2, class 2, title 2 = 24; first item at 24.
    EXPECT_EQ(dword(24), 0x58000000u);  // WS_CHILD | WS_VISIBLE | WS_DISABLED, no tab stop
    // First item: 18 bytes + class 4 + "A" 4 + extra 2 = 28 -> second item at 52.
    EXPECT_EQ(dword(52), 0x40000001u);  // WS_CHILD | SS_CENTER, not visible
}

TEST(RcCompiler, AComboBoxKindIsReplacedNotAddedTo) {
    struct Case {
        const char* style;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"", 0x50010001u},                               // default: simple, tab stop
        {", CBS_DROPDOWN", 0x50010002u},                 // a drop-down keeps its edit
        {", CBS_DROPDOWN | CBS_SORT", 0x50010102u},
        {", CBS_DROPDOWNLIST | WS_VSCROLL", 0x50210003u},
    };
    for (const Case& c : cases) {
        // As in the previous test, the first item's style word sits at byte 24. Only a CBS_ kind
        // in the script replaces the simple default; ORing the values would turn CBS_SIMPLE (1)
        // with CBS_DROPDOWN (2) into 3, which is CBS_DROPDOWNLIST.
        auto all = Compile(std::string("1 DIALOG 0,0,1,1\nBEGIN\n  COMBOBOX 5, 0, 0, 1, 1") + c.style + "\nEND\n");
        const Bytes& d = Find(all, 5, 1)->data;
        const std::uint32_t style = static_cast<std::uint32_t>(d[24] | d[25] << 8 | d[26] << 16 | d[27] << 24);
        EXPECT_EQ(style, c.expected) << "COMBOBOX" << c.style;
    }
}

TEST(RcCompiler, StringsAreWrittenInBlocksOfSixteen) {
    // Ids 1 and 2 land in block 1, and id 17 in block 2 at slot 1, since 17 / 16 + 1 = 2. A
    // doubled quote inside a string is one literal quote, and the comma after 17 is optional.
    auto all = Compile("STRINGTABLE\nBEGIN\n  1 \"ab\"\n  17, \"c\"\nEND\nSTRINGTABLE BEGIN 2 \"\"\"q\"\"\" END\n");
    const CompiledResource* first = Find(all, 6, 1);
    const CompiledResource* second = Find(all, 6, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Block 1: slot 0 empty, slot 1 "ab", slot 2 "\"q\"", 13 empty slots.
    Bytes expected = {0, 0, 2, 0, 'a', 0, 'b', 0, 3, 0, '"', 0, 'q', 0, '"', 0};
    expected.resize(expected.size() + 13 * 2, 0);
    EXPECT_EQ(Hex(first->data), Hex(expected));
    // Slot 1 of block 2 starts at byte 2: length 1 and then 'c'.
    EXPECT_EQ(second->data[2], 1);
    EXPECT_EQ(second->data[4], 'c');
}

TEST(RcCompiler, AcceleratorRecordsMarkTheLast) {
    auto all = Compile(
        "1 ACCELERATORS\nBEGIN\n"
        "  \"o\", 10, VIRTKEY, CONTROL\n"
        "  \"^S\", 11\n"
        "  \"a\", 12, ALT\n"
        "  VK_F4, 13, VIRTKEY, ALT, SHIFT, NOINVERT\n"
        "END\n");
    // Each script line gives one eight-byte row.
    Bytes expected = {
        0x09, 0x00, 'O', 0x00, 10, 0x00, 0x00, 0x00,  // virtual key of the upper-case letter
        0x00, 0x00, 0x13, 0x00, 11, 0x00, 0x00, 0x00,  // ^S is the control character
        0x10, 0x00, 'a', 0x00, 12, 0x00, 0x00, 0x00,
        0x97, 0x00, 0x73, 0x00, 13, 0x00, 0x00, 0x00,  // last: 0x80 | ALT | SHIFT | NOINVERT | VIRTKEY
    };
    EXPECT_EQ(Hex(Find(all, 9, 1)->data), Hex(expected));
}

TEST(RcCompiler, ToolbarRecordListsButtonsAndSeparators) {
    auto all = Compile("5 TOOLBAR 16, 15\nBEGIN\n BUTTON 100\n SEPARATOR\n BUTTON 101\nEND\n");
    // The sizes 16 and 15 appear, then a count of three entries and the ids in order, the
    // separator written as a zero id.
    Bytes expected = {1, 0, 16, 0, 15, 0, 3, 0, 100, 0, 0, 0, 101, 0};
    EXPECT_EQ(Hex(Find(all, 241, 5)->data), Hex(expected));
}

TEST(RcCompiler, MenuExItemsCarryTypeStateAndEndMarks) {
    auto all = Compile(
        "1 MENUEX\nBEGIN\n"
        "  POPUP \"P\", 0, 0, 0\n  BEGIN\n    MENUITEM \"I\", 7, MFT_STRING, MFS_CHECKED\n  END\n"
        "END\n");
    Bytes expected = {
        1, 0, 4, 0, 0, 0, 0, 0,                      // version 1, offset 4, help id
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,          // popup: type, state, id
        0x81, 0x00, 'P', 0, 0, 0, 0, 0,              // popup and last, "P", padding
        0, 0, 0, 0,                                  // help id
        0, 0, 0, 0, 8, 0, 0, 0, 7, 0, 0, 0,          // item: type, MFS_CHECKED, 7
        0x80, 0x00, 'I', 0, 0, 0, 0, 0,              // last, "I", padding
    };
    EXPECT_EQ(Hex(Find(all, 4, 1)->data), Hex(expected));
}

TEST(RcCompiler, CustomTypesByNameAndNamedResources) {
    auto all = Compile("220 AVI \"clip.avi\"\nLOGO RCDATA BEGIN 1, 2L, \"ab\" END\n");
    const CompiledResource* avi = nullptr;
    const CompiledResource* logo = nullptr;
    for (const CompiledResource& r : all) {
        // A type named by a word keeps its name, and its data is the bytes of the named file. A
        // named RCDATA stays under type 10 with the string name LOGO.
        if (r.type.name == "AVI" && r.name.id == 220) avi = &r;
        if (r.type.id == 10 && r.name.name == "LOGO") logo = &r;
    }
    ASSERT_NE(avi, nullptr);
    EXPECT_EQ(avi->data.size(), 12u);
    ASSERT_NE(logo, nullptr);
    // 1 is written as a word and 2L as a double word, and "ab" is written without a terminator.
    EXPECT_EQ(Hex(logo->data), Hex(Bytes{1, 0, 2, 0, 0, 0, 'a', 'b'}));
}

TEST(RcCompiler, DialogInitialisationBlocksKeepEveryByte) {
    // As the dialog editor writes them: control, message, length as two words, the text
    // packed in words (odd lengths padded), and a closing 0.
    auto all = Compile(
        "#define IDC_LIST 1001\n"
        "#define IDC_COMBO 1002\n"
        "101 DLGINIT\n"
        "BEGIN\n"
        "    IDC_COMBO, 0x403, 4, 0\n"
        "0x6e4f, 0x0065, \n"
        "    IDC_LIST, 0x401, 3, 0\n"
        "0x7754, \"\\000\" \n"
        "    0\n"
        "END\n");
    // The words 0x6e4f and 0x0065 are stored low byte first, which puts "One" and its terminator
    // into the record.
    const CompiledResource* init = Find(all, 240, 101);
    ASSERT_NE(init, nullptr);
    const Bytes expected = {
        0xEA, 0x03, 0x03, 0x04, 0x04, 0x00, 0x00, 0x00, 'O', 'n', 'e', 0x00,  // combo: "One"
        0xE9, 0x03, 0x01, 0x04, 0x03, 0x00, 0x00, 0x00, 'T', 'w', 0x00,       // list: "Tw"
        0x00, 0x00,                                                            // the end
    };
    EXPECT_EQ(Hex(init->data), Hex(expected));
}

TEST(RcCompiler, GeneratedSourceRegistersEveryResource) {
    auto all = Compile("1 TOOLBAR 1, 1 BEGIN BUTTON 2 END\nX HTML \"page.htm\"\n");
    std::string source = GenerateSource(all);
    // A numeric key is written with a null name, and a named one with id 0 and the string.
    EXPECT_NE(source.find("RegisterResource(corvale::user::ResourceKey{241, nullptr}, corvale::user::ResourceKey{1, nullptr}"),
              std::string::npos);
    EXPECT_NE(source.find("corvale::user::ResourceKey{0, \"X\"}"), std::string::npos);
}

}  // namespace
}  // namespace corvale::rc

namespace corvale::rc {
namespace {

// Two scripts each number their icon images from 1; put together, the second's images
// follow the first's and its group points at its own picture, as one program's resources
// hold each image once.
TEST(RcCompiler, IconsOfTwoScriptsKeepImagesOfTheirOwn) {
    std::vector<CompiledResource> first = Compile("700 ICON \"dot.png\"\n701 CURSOR \"pointer.cur\"\n");
    std::vector<CompiledResource> second = Compile("800 ICON \"app.ico\"\n801 CURSOR \"pointer.cur\"\n");
    // Both counters start at 0; after the first script each is 1, its single image.
    std::uint16_t nextIcon = 0, nextCursor = 0;
    NumberImagesAfter(first, nextIcon, nextCursor);
    const std::uint16_t iconsOfFirst = nextIcon, cursorsOfFirst = nextCursor;
    EXPECT_EQ(1, iconsOfFirst);
    EXPECT_EQ(1, cursorsOfFirst);
    const CompiledResource* firstImage = Find(first, 3, 1);
    ASSERT_NE(nullptr, firstImage);
    const Bytes firstPicture = firstImage->data;
    // The second script's numbering continues from the counters the first call left.
    NumberImagesAfter(second, nextIcon, nextCursor);
    EXPECT_GT(nextIcon, iconsOfFirst);
    EXPECT_EQ(2, nextCursor);
    // The second script's groups name only numbers after the first's, each of an image it holds.
    for (std::uint16_t groupType : {std::uint16_t{14}, std::uint16_t{12}}) {
        const CompiledResource* group = Find(second, groupType, groupType == 14 ? 800 : 801);
        ASSERT_NE(nullptr, group) << groupType;
        // The group's entry count is at bytes 4 and 5. Entries of 14 bytes follow a 6-byte header,
        // each ending with the image number in its last two bytes.
        const std::size_t count = group->data[4] | group->data[5] << 8;
        ASSERT_GE(count, 1u);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint16_t number =
                static_cast<std::uint16_t>(group->data[6 + 14 * i + 12] | group->data[6 + 14 * i + 13] << 8);
            EXPECT_GT(number, groupType == 14 ? iconsOfFirst : cursorsOfFirst) << groupType;
            EXPECT_NE(nullptr, Find(second, groupType == 14 ? 3 : 1, number)) << groupType << " " << number;
        }
    }
    // The second script no longer has an image 1, so it was renumbered, while the first script's
    // image 1 keeps its bytes.
    EXPECT_EQ(nullptr, Find(second, 3, 1));
    EXPECT_EQ(firstPicture, Find(first, 3, 1)->data);
}

}  // namespace
}  // namespace corvale::rc
