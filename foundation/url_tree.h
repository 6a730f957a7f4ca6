// A node of a tree of the pages of one web site: the page's address, whether it was
// visited, the links found on it, its depth below the start page and the child nodes
// for the links that stay on the site.
#pragma once

#include "platform/core/array.h"
#include "platform/core/cstring.h"

class CXUrl {
  public:
    CXUrl(CString url, int depth);
    virtual ~CXUrl();
    CXUrl(const CXUrl&) = delete;
    CXUrl& operator=(const CXUrl&) = delete;

    int GetChildCount() const { return static_cast<int>(m_children.GetSize()); }
    CXUrl* GetChild(int index) const;
    // A new child for the link when its server is this node's (a leading "www." aside).
    void AddChildIfSameSite(CString link);
    CXUrl* FindUnvisited(CString url);
    bool Contains(CString url) const;
    // The first unvisited node in pre-order; every visited node passed adds one.
    CXUrl* FindFirstUnvisited(int& visitedPassed);
    bool HasUnvisited() const;
    void GetLinks(CStringArray& links) const;
    void CollectLinks(CStringArray& links) const;

    CString m_url;
    BYTE m_visited;
    CArray<CXUrl*, CXUrl*> m_children;
    CStringArray m_links;
    int m_depth;
};
