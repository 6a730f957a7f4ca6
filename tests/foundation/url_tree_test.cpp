/*
 * Checks CXUrl, a tree of addresses in which a child is added only when it belongs to the node's
 * site. Each node carries a depth, a visited flag and the links gathered for it, and the searches
 * walk the tree in pre-order. MakeTree builds a small fixed tree with some nodes visited, shared
 * by several tests.
 */
#include "foundation/url_tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ToVector(const CStringArray& list) {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        out.emplace_back(list[i].GetString());
    return out;
}

TEST(CXUrl, ChildrenOnlyForTheSameSite) {
    CXUrl root("http://www.site.com/", 0);
    struct {
        const char* link;
        bool added;
    } cases[] = {
        {"http://site.com/a.html", true},
        {"https://www.site.com/b.html", true},
        {"http://other.com/c.html", false},
        {"not an address", false},
        {"http://site.com/a.html", true}, // no test for an existing child
    };
    int expected = 0;
    for (const auto& c : cases) {
        root.AddChildIfSameSite(c.link);
        expected += c.added ? 1 : 0;
        EXPECT_EQ(root.GetChildCount(), expected) << c.link;
    }
    EXPECT_EQ(root.GetChild(0)->m_depth, 1);
    EXPECT_STREQ(root.GetChild(0)->m_url, "http://site.com/a.html");
    // Indexes out of range on either side give null.
    EXPECT_EQ(root.GetChild(-1), nullptr);
    EXPECT_EQ(root.GetChild(root.GetChildCount()), nullptr);
}

// root (visited) -> a (visited) -> c ; root -> b
std::unique_ptr<CXUrl> MakeTree() {
    auto root = std::make_unique<CXUrl>("http://s.com/", 0);
    root->AddChildIfSameSite("http://s.com/a");
    root->AddChildIfSameSite("http://s.com/b");
    root->GetChild(0)->AddChildIfSameSite("http://s.com/c");
    root->m_visited = 1;
    root->m_links.Add("r1");
    root->GetChild(0)->m_visited = 1;
    root->GetChild(0)->m_links.Add("a1");
    root->GetChild(0)->m_links.Add("a2");
    root->GetChild(1)->m_links.Add("b-unvisited");
    root->GetChild(0)->GetChild(0)->m_links.Add("c-unvisited");
    return root;
}

TEST(CXUrl, SearchesInPreOrder) {
    auto root = MakeTree();
    int passed = 0;
    // The walk passes the visited root and a, then reaches c before b, counting those two visited
    // nodes.
    EXPECT_EQ(root->FindFirstUnvisited(passed), root->GetChild(0)->GetChild(0));
    EXPECT_EQ(passed, 2);
    // FindUnvisited skips a matching node that is already visited.
    EXPECT_EQ(root->FindUnvisited("http://s.com/a"), nullptr);
    EXPECT_EQ(root->FindUnvisited("http://s.com/b"), root->GetChild(1));
    EXPECT_TRUE(root->Contains("http://s.com/c"));
    // Address matching is case-sensitive.
    EXPECT_FALSE(root->Contains("http://s.com/C"));
    EXPECT_TRUE(root->HasUnvisited());
    root->GetChild(1)->m_visited = 1;
    root->GetChild(0)->GetChild(0)->m_visited = 1;
    EXPECT_FALSE(root->HasUnvisited());
    passed = 0;
    EXPECT_EQ(root->FindFirstUnvisited(passed), nullptr);
    // With nothing left unvisited, the walk passes all four nodes.
    EXPECT_EQ(passed, 4);
}

TEST(CXUrl, FirstUnvisitedBehindTwoVisitedNodes) {
    CXUrl root("http://s.com/", 0);
    root.AddChildIfSameSite("http://s.com/1");
    root.AddChildIfSameSite("http://s.com/2");
    root.m_visited = 1;
    root.GetChild(0)->m_visited = 1;
    int passed = 0;
    EXPECT_EQ(root.FindFirstUnvisited(passed), root.GetChild(1));
    EXPECT_EQ(passed, 2);
}

TEST(CXUrl, LinksOfVisitedNodes) {
    auto root = MakeTree();
    CStringArray links;
    links.Add("kept");
    // CollectLinks appends the links of visited nodes in pre-order after what the array holds; b
    // and c are unvisited, so their links stay out.
    root->CollectLinks(links);
    EXPECT_EQ(ToVector(links), (std::vector<std::string>{"kept", "r1", "a1", "a2"}));
    // GetLinks replaces the array's contents with one node's links instead of appending.
    root->GetChild(0)->GetLinks(links);
    EXPECT_EQ(ToVector(links), (std::vector<std::string>{"a1", "a2"}));
}

} // namespace
