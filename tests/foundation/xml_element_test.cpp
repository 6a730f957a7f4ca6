/*
 * Checks the XML reader and writer. XMLdocument parses a text it does not copy into a list of
 * top-level XMLelement trees, and it can work in steps that hand finished elements back for reuse.
 * XMLelement also writes itself as indented XML, serializes to an archive, and answers queries
 * over trees of source elements. Reader tests feed strings through ParseText and compare names,
 * texts and attributes, including what is left after a failure. Tree tests build elements by hand
 * with AddChild and check searching, sorting, numbering and the adoption of loose elements.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/file_handle.h"
#include "foundation/xml_element.h"
#include "tests/support/temp_home.h"

namespace {

struct Parsed {
    std::unique_ptr<XMLdocument> document;
    bool ok;
};

Parsed ParseText(const std::string& text) {
    // The reader keeps a pointer to the text: keep a copy alive beside the document.
    static std::vector<std::unique_ptr<std::string>> keep;
    keep.push_back(std::make_unique<std::string>(text));
    auto document = std::make_unique<XMLdocument>(keep.back()->c_str(), static_cast<int>(text.size()));
    bool ok = document->Parse();
    return {std::move(document), ok};
}

TEST(XmlReader, ReadsElementsTextsAndAttributes) {
    auto p = ParseText("<a><b>x</b></a>");
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(1, p.document->m_arrElements.GetSize());
    XMLelement* a = p.document->m_arrElements[0];
    EXPECT_STREQ("a", a->m_sName);
    EXPECT_STREQ("", a->m_sText);
    ASSERT_EQ(1, a->m_arrChildren.GetSize());
    EXPECT_STREQ("x", a->LookupValue("b"));
    // A missing child gives the text <Not Found> rather than an empty string.
    EXPECT_STREQ("<Not Found>", a->LookupValue("c"));

    p = ParseText("<a x=\"1\" y = \" 2 \" z='3'><b/></a>");
    ASSERT_TRUE(p.ok);
    a = p.document->m_arrElements[0];
    ASSERT_EQ(3, a->m_arrAttributes.GetSize());
    // Spaces around = are allowed and values are trimmed; single quotes work like double ones.
    EXPECT_STREQ("2", a->m_arrAttributes[1]->m_sValue);
    EXPECT_STREQ("3", a->m_arrAttributes[2]->m_sValue);
    // A self-closed child sets m_bEmptyElement to 1.
    EXPECT_EQ(1, a->m_arrChildren[0]->m_bEmptyElement);
}

TEST(XmlReader, TextIsVerbatimAndReferencesAreDecoded) {
    struct Case {
        const char* xml;
        const char* text;
    };
    // Entity references are decoded, surrounding whitespace is trimmed, and comments are dropped.
    // Names may hold colons, dots, hyphens and underscores, and a closing tag with another name is
    // still accepted.
    const Case cases[] = {
        {"<a>x=1</a>", "x=1"},
        {"<loc>http://e.com/p?id=5&amp;k=a-b</loc>", "http://e.com/p?id=5&k=a-b"},
        {"<a>  one\n two </a>", "one\n two"},
        {"<a>&lt;&#233;&gt;</a>", "<\xC3\xA9>"},
        {"<a><!-- c -->y</a>", "y"},
        {"<x:a-b.c_d>n</x:a-b.c_d>", "n"},
        {"<a>x</c>", "x"},
        {"<a></a>", ""},
        // A CDATA section is text as it stands; references around it are decoded.
        {"<loc><![CDATA[http://e.com/?a=1&b=<2>]]></loc>", "http://e.com/?a=1&b=<2>"},
        {"<a> x &amp; <![CDATA[&amp;]]> y </a>", "x & &amp; y"},
        {"<a><![CDATA[]]></a>", ""},
        // The text is every run between the children, joined, then trimmed.
        {"<a> \r\n <b/> x <c/> </a>", "x"},
        {"<a>x<b/>y</a>", "xy"},
        {"<a>x <b/> y</a>", "x  y"},
        {"<a><![CDATA[x]]> <![CDATA[y]]></a>", "x y"},
        {"<a> <!-- c --> <![CDATA[ x]]></a>", "x"},
        {"<a>\v\f x\f</a>", "x"},
        {"<a> &amp; </a>", "&"},
        {"<a1.b-2>n</a1.b-2 >", "n"},
    };
    for (const Case& c : cases) {
        auto p = ParseText(c.xml);
        ASSERT_TRUE(p.ok) << c.xml;
        EXPECT_STREQ(c.text, p.document->m_arrElements[0]->m_sText) << c.xml;
    }
}

TEST(XmlReader, KeepsWhatWasCompleteBeforeAFailure) {
    struct Case {
        const char* xml;
        int elements;
    };
    // Each count is how many top-level elements were complete when reading stopped. A stray
    // closing tag, an unclosed CDATA section, an attribute without a value, a name not starting
    // with a letter, an empty closing name, blank input and a declaration all fail.
    const Case cases[] = {
        {"<url><loc>u1</loc></url><url><loc>u2</loc></url></urlset>", 2},
        {"<url><loc>u1</loc></url><url", 1},
        {"<url><loc>u1</loc></url><url x=", 1},
        {"<url><loc>u1</loc></url><url><loc><![CDATA[u2</loc></url>", 1},
        {"<a x></a>", 0},
        {"<1a/>", 0},
        {"<\xC3\xA9/>", 0},
        {"<a></ >", 0},
        {"", 0},
        {"   ", 0},
        {"<?xml version=\"1.0\"?><a/>", 0},
    };
    for (const Case& c : cases) {
        auto p = ParseText(c.xml);
        EXPECT_FALSE(p.ok) << c.xml;
        EXPECT_EQ(c.elements, p.document->m_arrElements.GetSize()) << c.xml;
    }
    auto p = ParseText("<url><loc>u1</loc></url><url><loc>u2</loc></url></urlset>");
    EXPECT_STREQ("u2", p.document->m_arrElements[1]->LookupValue("loc"));
    // The reader tells where it stopped, so a caller can say only part was read.
    EXPECT_EQ(static_cast<int>(std::strlen("<url><loc>u1</loc></url><url><loc>u2</loc></url>")),
              p.document->GetCompletedLength());
    EXPECT_LE(p.document->GetCompletedLength(), p.document->GetPosition());
}

// Everything an element read holds, children included, as one line.
std::string Describe(const XMLelement& element) {
    // Adds / for a self-closed element, then each attribute as name=value, then the text and each
    // child in turn. Each element ends with |, so nesting shows in the line.
    std::string out = std::string("<") + element.m_sName.GetString() + (element.m_bEmptyElement ? "/" : "");
    for (INT_PTR i = 0; i < element.m_arrAttributes.GetSize(); ++i)
        out += std::string(" ") + element.m_arrAttributes[i]->m_sName.GetString() + "=" +
               element.m_arrAttributes[i]->m_sValue.GetString();
    out += std::string(">") + element.m_sText.GetString();
    for (INT_PTR i = 0; i < element.m_arrChildren.GetSize(); ++i)
        out += Describe(*element.m_arrChildren[i]);
    return out + "|";
}

// Elements handed back between steps are reused for those read next, in other places
// and shapes: nothing of their first use shows.
TEST(XmlReader, RecycledElementsReadLikeNewOnes) {
    const std::string text =
        "<url a=\"1\" b='2'><loc>one &amp; two</loc><x><y/><z k=\"v\">deep</z></x></url>"
        "<e/>"
        "<url><loc><![CDATA[<cdata>]]></loc><lastmod>2026</lastmod><p/><p/><p/></url>"
        "<big><c1>a</c1><c2>b</c2><c3>c</c3><c4>d</c4><c5 q='r'/></big>"
        "<t>only text</t>"
        "<url a=\"3\"><loc>three</loc></url>";
    // A parse of the whole text at once gives the descriptions the stepped reading must match.
    XMLdocument whole(text.c_str(), text.size());
    ASSERT_TRUE(whole.Parse());
    std::vector<std::string> expected;
    for (INT_PTR i = 0; i < whole.m_arrElements.GetSize(); ++i)
        expected.push_back(Describe(*whole.m_arrElements[i]));

    XMLdocument stepped(text.c_str(), text.size());
    std::vector<std::string> read;
    for (;;) {
        // ParseSome returns no value while text remains and a value once the end is reached, which
        // must be true here.
        const std::optional<bool> done = stepped.ParseSome(1);
        for (INT_PTR i = 0; i < stepped.m_arrElements.GetSize(); ++i) {
            read.push_back(Describe(*stepped.m_arrElements[i]));
            // Each element is described before it goes back for reuse. The array is then emptied,
            // so each step lists only the elements it read.
            stepped.Recycle(stepped.m_arrElements[i]);
        }
        stepped.m_arrElements.RemoveAt(0, stepped.m_arrElements.GetSize());
        if (done) {
            EXPECT_TRUE(*done);
            break;
        }
    }
    EXPECT_EQ(expected, read);
}

TEST(XmlReader, DeepNestingFailsCleanly) {
    std::string deep;
    // 100000 unclosed opening tags go far past kMaxDepth, and the parse must report failure;
    // nesting exactly kMaxDepth deep still parses.
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    auto p = ParseText(deep);
    EXPECT_FALSE(p.ok);
    std::string fine;
    for (int i = 0; i < XMLdocument::kMaxDepth; ++i)
        fine += "<a>";
    for (int i = 0; i < XMLdocument::kMaxDepth; ++i)
        fine += "</a>";
    EXPECT_TRUE(ParseText(fine).ok);
}

class XmlFiles : public ::testing::Test {
protected:
    // Each fixture gets a fresh temporary folder, made when the fixture is constructed.
    std::string folder = corvale::test::MakeTempFolder("xml-");
    CString Path(const char* name) { return CString((folder + "/" + name).c_str()); }
};

TEST_F(XmlFiles, WriterEscapesSoThatReadingBackGivesTheSameTexts) {
    XMLelement a;
    a.m_sName = "urlset";
    // This text holds &, < and >, which the writer must escape; the non-ASCII bytes in the next
    // child are written as they are.
    a.AddChild("loc", "http://e.com/?a=1&b=<2>", false);
    a.AddChild("loc", "http://e.com/caf\xC3\xA9", false);
    a.AddChild("empty", "", false);
    {
        CFileHandle file(Path("out.xml"));
        file.Create();
        // The second argument is the indent. Children come out two spaces deeper, each element on
        // its own line, and an empty text still gets an opening and a closing tag.
        a.Write(file, "");
        file.Close();
    }
    CFileHandle file(Path("out.xml"));
    file.OpenRead();
    CString text = file.ReadText();
    EXPECT_STREQ(
        "<urlset>\n  <loc>http://e.com/?a=1&amp;b=&lt;2&gt;</loc>\n  <loc>http://e.com/caf\xC3\xA9</loc>\n"
        "  <empty></empty>\n</urlset>\n",
        text);
    // Parsing the written text back must give each child's original text, so the escaping and the
    // decoding undo each other.
    XMLdocument document(text, text.GetLength());
    ASSERT_TRUE(document.Parse());
    XMLelement* back = document.m_arrElements[0];
    ASSERT_EQ(3, back->m_arrChildren.GetSize());
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(a.m_arrChildren[i]->m_sText, back->m_arrChildren[i]->m_sText);
}

TEST_F(XmlFiles, ArchiveHasItsExactBytesAndRoundTrips) {
    XMLelement a;
    a.m_sName = "a";
    a.m_sText = "t";
    a.m_bEmptyElement = 1;
    XMLattribute* attribute = new XMLattribute;
    attribute->m_sName = "k";
    attribute->m_sValue = "v";
    a.m_arrAttributes.Add(attribute);
    a.AddChild("b", "", false);

    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        a.Serialize(ar);
        ar.Close();
    }
    // Pins the exact bytes Serialize writes for this element, so any change in its layout shows
    // here.
    const BYTE expected[] = {2, 1, 'a', 1, 't', 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 'k', 1, 'v',
                             1, 0, 0, 0, 2, 1, 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(sizeof(expected), static_cast<size_t>(memory.GetLength()));
    std::vector<BYTE> bytes(sizeof(expected));
    memory.SeekToBegin();
    memory.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    EXPECT_EQ(0, std::memcmp(expected, bytes.data(), sizeof(expected)));

    memory.SeekToBegin();
    // Loading reads the same bytes into a fresh element; the name, flag, attribute and child must
    // all come back.
    CArchive load(&memory, CArchive::load);
    XMLelement back;
    back.Serialize(load);
    EXPECT_STREQ("a", back.m_sName);
    EXPECT_EQ(1, back.m_bEmptyElement);
    ASSERT_EQ(1, back.m_arrAttributes.GetSize());
    EXPECT_STREQ("v", back.m_arrAttributes[0]->m_sValue);
    ASSERT_EQ(1, back.m_arrChildren.GetSize());
    EXPECT_STREQ("b", back.m_arrChildren[0]->m_sName);
}

TEST_F(XmlFiles, RemovePropertyDeletesSideFilesOnlyInsideARealShareFolder) {
    CString share = Path("share/");
    CreateDirectory(share, nullptr);
    auto touch = [](const CString& path) {
        CFileHandle file(path);
        file.Create();
        file.Close();
    };
    // One marker file sits inside the share folder and one beside it, outside.
    touch(share + "Select.txt");
    touch(Path("Select.txt"));

    XMLelement inside;
    inside.AddChild("share_path", share, false);
    inside.AddChild("selected", "1", false);
    // Removing the selected property also deletes Select.txt in the folder that share_path names.
    inside.RemoveProperty("selected", false);
    EXPECT_EQ(nullptr, inside.FindChild("selected"));
    EXPECT_FALSE(CFileHandle(share + "Select.txt").Exists());

    XMLelement climbing;
    // A share path that climbs out with .. must leave the outer file alone.
    climbing.AddChild("share_path", share + "../", false);
    climbing.AddChild("selected", "1", false);
    climbing.RemoveProperty("selected", false);
    EXPECT_TRUE(CFileHandle(Path("Select.txt")).Exists()) << "a share path with .. must not delete outside";

    XMLelement missing;
    // Without a share_path child no file is deleted.
    missing.AddChild("selected", "1", false);
    missing.RemoveProperty("selected", false);
    EXPECT_TRUE(CFileHandle(Path("Select.txt")).Exists());
}

TEST(XmlTree, SourceOutlineQueries) {
    XMLelement root;
    root.m_sName = "root";
    // Adds a source element with name and id children and returns it. The pointer stays usable
    // after later additions because the array holds element pointers.
    auto addSource = [](XMLelement& parent, const char* name, const char* id) {
        parent.AddChild("source", "", false);
        XMLelement* source = parent.m_arrChildren[parent.m_arrChildren.GetSize() - 1];
        source->AddChild("name", name, false);
        source->AddChild("id", id, false);
        return source;
    };
    addSource(root, "B", "2");
    XMLelement* a = addSource(root, "A", "1");
    XMLelement* inner = addSource(*a, "C", "3");

    EXPECT_EQ(inner, root.FindSourceById(3));
    int count = 0;
    EXPECT_EQ(3, root.CountSources(count));
    EXPECT_TRUE(root.IsInSourceTree(inner));
    XMLelementArray path;
    // The path runs from the element found up to the root, so the inner source is first and the
    // root last.
    ASSERT_TRUE(root.GetPathTo(path, inner));
    ASSERT_EQ(3, path.GetSize());
    EXPECT_EQ(inner, path[0]);
    EXPECT_EQ(&root, path[2]);

    root.SortSourcesByName();
    EXPECT_STREQ("A", root.m_arrChildren[0]->LookupValue("name"));
    // Numbering follows the sorted order: A becomes 1. A, and its child becomes 1.1. C.
    root.NumberSources("");
    EXPECT_STREQ("1. A", root.m_arrChildren[0]->LookupValue("name"));
    EXPECT_STREQ("1.1. C", inner->LookupValue("name"));
    EXPECT_STREQ(" <Not Found>", root.LookupValue("name"));

    int others = 0;
    // All three id elements are counted; others is an out-parameter not checked here.
    EXPECT_EQ(3, root.CountByNameWithOtherText("id", "4", others));

    XMLsearchOptions options;
    options.m_sText = "c";
    options.m_bSearch = true;
    XMLelementArray found;
    CStringArray paths;
    CUIntArray marks;
    // The search text c matches the name C, so this search ignores case; the mark recorded for the
    // hit is all ones.
    root.FindByName(options, found, paths, "", &marks);
    ASSERT_EQ(1, found.GetSize());
    EXPECT_EQ(inner, found[0]);
    EXPECT_EQ(static_cast<UINT>(-1), marks[0]);
}

TEST(XmlTree, AdoptChildrenBuildsTheTreeWithoutLoops) {
    XMLelement root;
    XMLelementArray pool;
    for (int i = 1; i <= 3; ++i) {
        XMLelement* e = new XMLelement;
        e->m_sName = "source";
        CString id;
        id.Format("%d", i);
        e->AddChild("id", id, false);
        e->AddChild("parent_id", i == 3 ? "1" : "0", false);
        pool.Add(e);
    }
    // Source 3 names 1 as its parent, so it goes under source 1, after that source's id and
    // parent_id children. The pool is emptied as its elements are adopted.
    root.AdoptChildren(pool, 0);
    EXPECT_EQ(0, pool.GetSize());
    ASSERT_EQ(2, root.m_arrChildren.GetSize());
    EXPECT_STREQ("2", root.m_arrChildren[0]->LookupValue("id"));
    EXPECT_STREQ("3", root.m_arrChildren[1]->m_arrChildren[2]->LookupValue("id"));
}

TEST(XmlTree, RecursiveEditsOfSourceItselfEnd) {
    XMLelement root;
    root.AddChild("source", "", false);
    root.AddChild("source", "x", true);
    // With the recursive flag set, adding and setting source must not keep reaching the elements
    // these calls just made; the tree ends with three source elements.
    root.SetValue("source", "y", true);
    int count = 0;
    EXPECT_EQ(3, root.CountByName("source", count));
}

}  // namespace
