// Access to the classes a document template makes, to find the template that can make a
// saved document, frame and view again.
#pragma once

#include "afxwin.h"

class COXDocTemplateSpy : public CDocTemplate {
public:
    // TRUE when each given class is the template's (a null class matches any).
    static BOOL MatchClasses(const CDocTemplate* pTemplate, const CRuntimeClass* pDocClass,
                             const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass);
    // The same by run-time class name, compared as text (a null name matches any).
    static BOOL MatchClassNames(const CDocTemplate* pTemplate, LPCTSTR lpszDocClass, LPCTSTR lpszFrameClass,
                                LPCTSTR lpszViewClass);

    static CRuntimeClass* DocClass(const CDocTemplate* pTemplate) { return pTemplate->*(&COXDocTemplateSpy::m_pDocClass); }
    static CRuntimeClass* FrameClass(const CDocTemplate* pTemplate) {
        return pTemplate->*(&COXDocTemplateSpy::m_pFrameClass);
    }
    static CRuntimeClass* ViewClass(const CDocTemplate* pTemplate) {
        return pTemplate->*(&COXDocTemplateSpy::m_pViewClass);
    }

private:
    // Never made: the template is only looked into.
    COXDocTemplateSpy() = delete;
};
