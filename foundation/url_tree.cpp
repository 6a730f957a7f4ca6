/*
 * Builds and searches a tree of the pages of one site. AddChildIfSameSite grows the tree only with
 * links whose server matches this node's, and each node owns and deletes its children. The
 * searches run pre-order: a node, then each child in the order added. A nonzero m_visited marks a
 * page as visited, and the unvisited searches and CollectLinks test it.
 */
#include "foundation/url_tree.h"

#include "platform/net/url_parse.h"

namespace {

// The server of an address without its "www." parts; false when the address does not parse.
bool SiteServer(const CString& url, CString& server) {
    DWORD service = 0;
    CString object;
    INTERNET_PORT port = 0;
    if (!AfxParseURL(url, service, server, object, port))
        return false;
    server.Replace("www.", "");
    return true;
}

} // namespace

CXUrl::CXUrl(CString url, int depth) : m_url(url), m_visited(0), m_depth(depth) {}

CXUrl::~CXUrl() {
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i)
        delete m_children[i];
    m_children.RemoveAll();
    m_links.RemoveAll();
}

CXUrl* CXUrl::GetChild(int index) const {
    if (index < 0 || index >= m_children.GetSize())
        return nullptr;
    return m_children[index];
}

void CXUrl::AddChildIfSameSite(CString link) {
    CString ownServer;
    CString linkServer;
    // A link or own address that does not parse is dropped without a child being added.
    if (!SiteServer(m_url, ownServer) || !SiteServer(link, linkServer))
        return;
    // Each call with a matching link adds a new child, even when the tree already holds that
    // address; Contains lets the caller test first.
    if (ownServer == linkServer)
        m_children.Add(new CXUrl(link, m_depth + 1));
}

CXUrl* CXUrl::FindUnvisited(CString url) {
    // A visited node with the address does not stop the search: its subtree is still searched for
    // an unvisited match.
    if (m_url == url && m_visited == 0)
        return this;
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i) {
        if (CXUrl* found = m_children[i]->FindUnvisited(url))
            return found;
    }
    return nullptr;
}

bool CXUrl::Contains(CString url) const {
    if (m_url == url)
        return true;
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i) {
        if (m_children[i]->Contains(url))
            return true;
    }
    return false;
}

CXUrl* CXUrl::FindFirstUnvisited(int& visitedPassed) {
    if (m_visited == 0)
        return this;
    // Counts only nodes whose whole subtree was searched or that were passed on the way down. For
    // a visited root whose first child is unvisited, the count goes up by one.
    ++visitedPassed;
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i) {
        if (CXUrl* found = m_children[i]->FindFirstUnvisited(visitedPassed))
            return found;
    }
    return nullptr;
}

bool CXUrl::HasUnvisited() const {
    if (m_visited == 0)
        return true;
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i) {
        if (m_children[i]->HasUnvisited())
            return true;
    }
    return false;
}

// Replaces the caller's list with this node's own links only.
void CXUrl::GetLinks(CStringArray& links) const {
    links.RemoveAll();
    links.Copy(m_links);
}

// Appends, without clearing, the links of every visited node in the subtree. The children are
// walked even below an unvisited node.
void CXUrl::CollectLinks(CStringArray& links) const {
    if (m_visited != 0)
        links.Append(m_links);
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i)
        m_children[i]->CollectLinks(links);
}
