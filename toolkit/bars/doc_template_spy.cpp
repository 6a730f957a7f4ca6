/*
 * Compares a document template's document, frame and view classes with given ones, either as
 * run-time class pointers or as run-time class names. A null pointer or name on the asking side
 * matches anything; the template's classes are read through the spy's static accessors.
 */
#include "toolkit/bars/doc_template_spy.h"

#include <cstring>

namespace {

// A null name matches whatever the template holds, even a null class. A given name never matches a
// null class. Names are compared byte for byte with strcmp, so case counts.
BOOL SameName(const CRuntimeClass* pClass, LPCTSTR lpszName) {
    if (lpszName == nullptr)
        return TRUE;
    return pClass != nullptr && std::strcmp(pClass->m_lpszClassName, lpszName) == 0;
}

} // namespace

BOOL COXDocTemplateSpy::MatchClasses(const CDocTemplate* pTemplate, const CRuntimeClass* pDocClass,
                                     const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass) {
    // Pointer identity is tested, so a class derived from the one asked for does not match.
    return (pDocClass == nullptr || pDocClass == DocClass(pTemplate)) &&
           (pFrameClass == nullptr || pFrameClass == FrameClass(pTemplate)) &&
           (pViewClass == nullptr || pViewClass == ViewClass(pTemplate));
}

BOOL COXDocTemplateSpy::MatchClassNames(const CDocTemplate* pTemplate, LPCTSTR lpszDocClass, LPCTSTR lpszFrameClass,
                                        LPCTSTR lpszViewClass) {
    return SameName(DocClass(pTemplate), lpszDocClass) && SameName(FrameClass(pTemplate), lpszFrameClass) &&
           SameName(ViewClass(pTemplate), lpszViewClass);
}
