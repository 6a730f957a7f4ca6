/*
 * Implements the run-time class records and the debug helpers. Each AFX_CLASSINIT pushes its class
 * record onto the front of one linked list guarded by a mutex. FromName walks that list by name,
 * and IsDerivedFrom walks a record's base links. CDumpContext writes every value to the standard
 * error stream, turning numbers and pointers into text with corvale::text::Formatted first. A
 * failed assertion prints the file and line, then aborts.
 */
#include "platform/core/object.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/core/format.h"

namespace {

// The registered classes, newest first. Registration runs during start-up; lookups may
// come from any thread later.
struct ClassTable {
    std::mutex lock;
    CRuntimeClass* first = nullptr;
};

// A function-local static is built on first use, so the table exists even when an AFX_CLASSINIT in
// another translation unit runs first during static initialisation.
ClassTable& Classes() {
    static ClassTable table;
    return table;
}

}  // namespace

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), AFX_NO_SCHEMA, nullptr, nullptr,
                                       nullptr};
static const AFX_CLASSINIT _init_CObject(&CObject::classCObject);

CDumpContext afxDump;

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) {
    ClassTable& table = Classes();
    std::lock_guard<std::mutex> guard(table.lock);
    // Records go in newest first. If two records share a name, FromName finds the one registered
    // later.
    pNewClass->m_pNextClass = table.first;
    table.first = pNewClass;
}

CObject* CRuntimeClass::CreateObject() {
    if (m_pfnCreateObject == nullptr)
        return nullptr;
    return m_pfnCreateObject();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    // A class counts as derived from itself. The walk stops at CObject, whose base link is null.
    // For B derived from A, B's record reaches A's record in one step.
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
        if (c == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
    if (lpszClassName == nullptr)
        return nullptr;
    ClassTable& table = Classes();
    std::lock_guard<std::mutex> guard(table.lock);
    // The match is exact and case-sensitive. The lock is held for the whole walk, so lookups from
    // other threads never see a half-linked record.
    for (CRuntimeClass* c = table.first; c != nullptr; c = c->m_pNextClass) {
        if (std::strcmp(c->m_lpszClassName, lpszClassName) == 0)
            return c;
    }
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
    CRuntimeClass* c = FromName(lpszClassName);
    return c == nullptr ? nullptr : c->CreateObject();
}

CRuntimeClass* CObject::GetThisClass() { return &classCObject; }
// A class without DECLARE_DYNAMIC inherits this override and so reports itself as CObject.
CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }
void CObject::Serialize(CArchive&) {}
void CObject::AssertValid() const {}

void CObject::Dump(CDumpContext& dc) const {
    dc << "a " << GetRuntimeClass()->m_lpszClassName << " at " << static_cast<const void*>(this) << "\n";
}

// IMPLEMENT_DYNAMIC and IMPLEMENT_DYNCREATE store AFX_NO_SCHEMA, so their classes report FALSE
// here.
BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != AFX_NO_SCHEMA ? TRUE : FALSE; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject) {
    if (pObject != nullptr && pObject->IsKindOf(pClass))
        return pObject;
    return nullptr;
}

CDumpContext& CDumpContext::operator<<(LPCSTR text) {
    std::fputs(text == nullptr ? "(null)" : text, stderr);
    return *this;
}

CDumpContext& CDumpContext::operator<<(const void* pointer) {
    return *this << corvale::text::Formatted("$%p", pointer).c_str();
}

CDumpContext& CDumpContext::operator<<(const CObject* object) {
    if (object == nullptr)
        return *this << "NULL";
    object->Dump(*this);
    return *this;
}

// Routes through the pointer overload, so the object's own Dump does the writing.
CDumpContext& CDumpContext::operator<<(const CObject& object) { return *this << &object; }
CDumpContext& CDumpContext::operator<<(int value) { return *this << corvale::text::Formatted("%d", value).c_str(); }
CDumpContext& CDumpContext::operator<<(UINT value) { return *this << corvale::text::Formatted("%u", value).c_str(); }

CDumpContext& CDumpContext::operator<<(LONGLONG value) {
    return *this << corvale::text::Formatted("%I64d", value).c_str();
}

CDumpContext& CDumpContext::operator<<(ULONGLONG value) {
    return *this << corvale::text::Formatted("%I64u", value).c_str();
}

CDumpContext& CDumpContext::operator<<(double value) { return *this << corvale::text::Formatted("%g", value).c_str(); }

void CDumpContext::Flush() { std::fflush(stderr); }

void AfxAssertFailedLine(LPCSTR lpszFileName, int nLine) {
    // Never returns: a null file name prints as "?" and the process aborts.
    std::fprintf(stderr, "Assertion failed: %s(%d)\n", lpszFileName == nullptr ? "?" : lpszFileName, nLine);
    std::abort();
}

void AfxAssertValidObject(const CObject* pObject, LPCSTR lpszFileName, int nLine) {
    // A null pointer fails at the caller's file and line. Otherwise the object's own AssertValid
    // decides.
    if (pObject == nullptr)
        AfxAssertFailedLine(lpszFileName, nLine);
    else
        pObject->AssertValid();
}

void AfxTrace(LPCSTR lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    std::string text;
    // Formats with the caller's va_list. No newline is added, so the format must supply one.
    corvale::text::AppendFormatted(text, lpszFormat, args);
    va_end(args);
    std::fputs(text.c_str(), stderr);
}

// Only null is tested, and a zero-length range at null passes. Nothing checks that the memory is
// mapped or writable.
BOOL AfxIsValidAddress(const void* p, UINT_PTR nBytes, BOOL) { return p != nullptr || nBytes == 0; }

BOOL AfxIsValidString(LPCSTR psz, int) { return psz != nullptr; }
