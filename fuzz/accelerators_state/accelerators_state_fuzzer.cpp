// The stored shortcut keys are read back from the registry, where another copy of the
// program or the user may have left anything: the reader must refuse damaged values
// without changing the tables it holds.
#include <cstddef>
#include <cstdint>

#include "afxwin.h"
#include "toolkit/customize/shortkeys_organizer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CFrameWnd* pFrame = [] {
        auto* pNew = new CFrameWnd;
        ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'N', 100}, {FVIRTKEY, VK_F5, 101}};
        pNew->m_hAccelTable = ::CreateAcceleratorTableA(entries, 2);
        return pNew;
    }();
    COXShortkeysOrganizer organizer;
    organizer.Attach(pFrame);
    CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
    try {
        CArchive ar(&file, CArchive::load);
        organizer.Serialize(ar);
    } catch (CException* e) {
        e->Delete();
        if (organizer.FindAccelTable(nullptr)->m_accelerators.GetSize() != 2)
            __builtin_trap();
    }
    organizer.CreateAccelTable(nullptr);
    return 0;
}
