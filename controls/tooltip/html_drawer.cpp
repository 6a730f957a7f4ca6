// The markup interpreter: output preparation, fragments, lines, tags, rules, images.
#include "controls/tooltip/html_drawer.h"

#include <algorithm>

#include "controls/tooltip/markup_limits.h"

CPPHtmlDrawer::CPPHtmlDrawer() {
    InitNamedColors();
    LoadDefaultLinkCursor();
    SetDefaultCssStyles();
}

CPPHtmlDrawer::~CPPHtmlDrawer() {
    FreeResourceModule();
    if (m_bOwnLinkCursor && m_hLinkCursor)
        ::DestroyCursor(m_hLinkCursor);
}

CString CPPHtmlDrawer::MarkupLiteral(LPCTSTR text) {
    CString literal;
    for (const char* p = text ? text : ""; *p; ++p) {
        literal += *p;
        if (*p == '<')
            literal += '<';
    }
    return literal;
}

// The link cursor is the system's hand; it is shared, so the drawer never destroys it.
void CPPHtmlDrawer::LoadDefaultLinkCursor() {
    m_hLinkCursor = ::LoadCursor(nullptr, IDC_HAND);
    m_bOwnLinkCursor = FALSE;
}

void CPPHtmlDrawer::FreeResourceModule() {
    if (m_bFreeInstDll && m_hInstDll)
        ::FreeLibrary(m_hInstDll);
    m_hInstDll = nullptr;
    m_bFreeInstDll = FALSE;
}
