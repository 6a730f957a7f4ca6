// The shell's namespace over the file system: a desktop at the root whose one child is
// the file system's root folder, and below it every folder and file. An item ID list
// item is {WORD cb including itself; the item's name and its terminating zero}; an
// absolute list starts with the root folder's item "/". GetUIObjectOf offers the context
// menu of one object (platform/shell/context_menu.h).
#pragma once

#include "platform/com/unknown.h"
#include "platform/shell/special_folders.h"

// {000214E6-0000-0000-C000-000000000046}
extern const IID IID_IShellFolder;
// {000214F2-0000-0000-C000-000000000046}
extern const IID IID_IEnumIDList;

interface IBindCtx;
typedef IBindCtx* LPBC;

#define SHCONTF_FOLDERS 0x0020
#define SHCONTF_NONFOLDERS 0x0040
#define SHCONTF_INCLUDEHIDDEN 0x0080

#define SHGDN_NORMAL 0x0000
#define SHGDN_INFOLDER 0x0001
#define SHGDN_FOREDITING 0x1000
#define SHGDN_FORADDRESSBAR 0x4000
#define SHGDN_FORPARSING 0x8000

#define STRRET_WSTR 0x0000
#define STRRET_OFFSET 0x0001
#define STRRET_CSTR 0x0002

typedef struct _STRRET {
    UINT uType;
    union {
        LPWSTR pOleStr;
        UINT uOffset;
        char cStr[MAX_PATH];
    };
} STRRET, *LPSTRRET;

interface IEnumIDList : public IUnknown {
    STDMETHOD(Next)(ULONG celt, LPITEMIDLIST* rgelt, ULONG* pceltFetched) PURE;
    STDMETHOD(Skip)(ULONG celt) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IEnumIDList** ppenum) PURE;

protected:
    ~IEnumIDList() = default;
};
typedef IEnumIDList* LPENUMIDLIST;

interface IShellFolder : public IUnknown {
    STDMETHOD(ParseDisplayName)(HWND hwnd, LPBC pbc, LPWSTR pszDisplayName, ULONG* pchEaten, LPITEMIDLIST* ppidl,
                                ULONG* pdwAttributes) PURE;
    STDMETHOD(EnumObjects)(HWND hwnd, DWORD grfFlags, IEnumIDList** ppenumIDList) PURE;
    STDMETHOD(BindToObject)(LPCITEMIDLIST pidl, LPBC pbc, REFIID riid, void** ppv) PURE;
    STDMETHOD(BindToStorage)(LPCITEMIDLIST pidl, LPBC pbc, REFIID riid, void** ppv) PURE;
    // Folders before files, then names without regard to case: the order is the
    // signed low 16 bits of the result.
    STDMETHOD(CompareIDs)(LPARAM lParam, LPCITEMIDLIST pidl1, LPCITEMIDLIST pidl2) PURE;
    STDMETHOD(CreateViewObject)(HWND hwndOwner, REFIID riid, void** ppv) PURE;
    STDMETHOD(GetAttributesOf)(UINT cidl, LPCITEMIDLIST* apidl, ULONG* rgfInOut) PURE;
    STDMETHOD(GetUIObjectOf)(HWND hwndOwner, UINT cidl, LPCITEMIDLIST* apidl, REFIID riid, UINT* rgfReserved,
                             void** ppv) PURE;
    STDMETHOD(GetDisplayNameOf)(LPCITEMIDLIST pidl, DWORD uFlags, LPSTRRET pName) PURE;
    STDMETHOD(SetNameOf)(HWND hwnd, LPCITEMIDLIST pidl, LPCWSTR pszName, DWORD uFlags, LPITEMIDLIST* ppidlOut) PURE;

protected:
    ~IShellFolder() = default;
};
typedef IShellFolder* LPSHELLFOLDER;

HRESULT SHGetDesktopFolder(IShellFolder** folder);
