// CCmdTarget and message maps. A message map is a static table of entries, one per
// handled message or command, chained to the base class's table. Each entry holds a
// small thunk generated for the handler's exact signature, so a handler is always
// called through its own type: no member-function pointer is ever cast to another.
#pragma once

#include "platform/core/object.h"
#include "platform/core/wintypes.h"
#include "platform/mfc/afx_ids.h"
#include "platform/user/api.h"

class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;

// What a message carries on its way to a thunk.
struct AFX_MSGCALL {
    UINT nID = 0;          // command or control id
    UINT nCode = 0;        // notification code
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    void* pExtra = nullptr;   // CCmdUI* or AFX_NOTIFY*
    LRESULT lResult = 0;      // what the message returns
};

// A thunk calls one handler; FALSE when an "_EX" handler declined the message.
using AFX_MSGTHUNK = BOOL (*)(CCmdTarget* target, AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;              // window message, or WM_COMMAND / WM_NOTIFY for commands
    UINT nCode;                 // control notification code or CN_ code
    UINT nID;                   // first control id (0 for window messages)
    UINT nLastID;               // last control id of a range
    const UINT* pnRegistered;   // registered message: the variable holding its number
    AFX_MSGTHUNK pfn;           // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Filled when a caller only asks whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    AFX_MSGTHUNK pfn;
};

#define afx_msg

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget();
    ~CCmdTarget() override;

    // Offers a command (nCode CN_COMMAND, CN_UPDATE_COMMAND_UI, a control notification
    // code, or MAKELONG(code, WM_NOTIFY)) to this object's own map. With pHandlerInfo
    // set it only reports whether a handler exists.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    // Looks up this object's map chain for an entry and calls it.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP_ENTRY* entries, UINT nMsg, UINT nCode,
                                                     UINT nID);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// The object a command's enabled, checked and text state is asked for: a menu item,
// a toolbar button, a status pane or a dialog control.
class CCmdUI {
public:
    CCmdUI();
    virtual ~CCmdUI() = default;

    UINT m_nID;
    UINT m_nIndex;
    CMenu* m_pMenu;
    CMenu* m_pSubMenu;
    CMenu* m_pParentMenu;
    CWnd* m_pOther;
    BOOL m_bEnableChanged;
    BOOL m_bContinueRouting;
    UINT m_nIndexMax;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget to update this item; an item nobody handles is disabled when
    // bDisableIfNoHndler is set (ids of the system menu range are left alone). TRUE
    // when a handler took it.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// Thunks, one per handler signature. C is the class whose map holds the entry; F is
// the handler, already converted to a member of C.
namespace afx_thunk {

template <class C, void (C::*F)()>
BOOL Command(CCmdTarget* t, AFX_MSGCALL&) {
    (static_cast<C*>(t)->*F)();
    return TRUE;
}
template <class C, BOOL (C::*F)()>
BOOL CommandEx(CCmdTarget* t, AFX_MSGCALL&) {
    return (static_cast<C*>(t)->*F)();
}
template <class C, void (C::*F)(UINT)>
BOOL CommandRange(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)(c.nID);
    return TRUE;
}
template <class C, BOOL (C::*F)(UINT)>
BOOL CommandRangeEx(CCmdTarget* t, AFX_MSGCALL& c) {
    return (static_cast<C*>(t)->*F)(c.nID);
}
template <class C, void (C::*F)(CCmdUI*)>
BOOL UpdateUI(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)(static_cast<CCmdUI*>(c.pExtra));
    return TRUE;
}
template <class C, void (C::*F)(NMHDR*, LRESULT*)>
BOOL Notify(CCmdTarget* t, AFX_MSGCALL& c) {
    auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
    (static_cast<C*>(t)->*F)(n->pNMHDR, n->pResult);
    return TRUE;
}
template <class C, BOOL (C::*F)(NMHDR*, LRESULT*)>
BOOL NotifyEx(CCmdTarget* t, AFX_MSGCALL& c) {
    auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
    return (static_cast<C*>(t)->*F)(n->pNMHDR, n->pResult);
}
template <class C, void (C::*F)(UINT, NMHDR*, LRESULT*)>
BOOL NotifyRange(CCmdTarget* t, AFX_MSGCALL& c) {
    auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
    (static_cast<C*>(t)->*F)(c.nID, n->pNMHDR, n->pResult);
    return TRUE;
}
template <class C, BOOL (C::*F)(UINT, NMHDR*, LRESULT*)>
BOOL NotifyRangeEx(CCmdTarget* t, AFX_MSGCALL& c) {
    auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
    return (static_cast<C*>(t)->*F)(c.nID, n->pNMHDR, n->pResult);
}
template <class C, LRESULT (C::*F)(WPARAM, LPARAM)>
BOOL Message(CCmdTarget* t, AFX_MSGCALL& c) {
    c.lResult = (static_cast<C*>(t)->*F)(c.wParam, c.lParam);
    return TRUE;
}

}  // namespace afx_thunk

#define DECLARE_MESSAGE_MAP()                          \
protected:                                             \
    static const AFX_MSGMAP* GetThisMessageMap();      \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                              \
        using ThisClass [[maybe_unused]] = theClass;                               \
        using TheBaseClass = baseClass;                                            \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                  \
        {0, 0, 0, 0, nullptr, nullptr}};                                                   \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap;                                                                \
    }

// The handler converted to a member of the mapping class with the expected signature:
// a handler of the wrong signature fails to compile here.
#define AFX_MEMBER(signature, memberFxn) static_cast<signature>(memberFxn)

#define ON_COMMAND(id, memberFxn)                                                             \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), nullptr,                                 \
     &afx_thunk::Command<ThisClass, AFX_MEMBER(void (ThisClass::*)(), memberFxn)>},
#define ON_COMMAND_EX(id, memberFxn)                                                          \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), nullptr,                                 \
     &afx_thunk::CommandRangeEx<ThisClass, AFX_MEMBER(BOOL (ThisClass::*)(UINT), memberFxn)>},
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                               \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), nullptr,                             \
     &afx_thunk::CommandRange<ThisClass, AFX_MEMBER(void (ThisClass::*)(UINT), memberFxn)>},
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                            \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), nullptr,                             \
     &afx_thunk::CommandRangeEx<ThisClass, AFX_MEMBER(BOOL (ThisClass::*)(UINT), memberFxn)>},
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                   \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), nullptr,                       \
     &afx_thunk::UpdateUI<ThisClass, AFX_MEMBER(void (ThisClass::*)(CCmdUI*), memberFxn)>},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                     \
    {WM_COMMAND, CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(idLast), nullptr,                   \
     &afx_thunk::UpdateUI<ThisClass, AFX_MEMBER(void (ThisClass::*)(CCmdUI*), memberFxn)>},

// Control notifications that arrive as WM_COMMAND.
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                \
    {WM_COMMAND, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), nullptr,                        \
     &afx_thunk::Command<ThisClass, AFX_MEMBER(void (ThisClass::*)(), memberFxn)>},
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                  \
    {WM_COMMAND, (UINT)(wNotifyCode), (UINT)(id), (UINT)(idLast), nullptr,                    \
     &afx_thunk::CommandRange<ThisClass, AFX_MEMBER(void (ThisClass::*)(UINT), memberFxn)>},

// WM_NOTIFY from a child.
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                 \
    {WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), nullptr,                         \
     &afx_thunk::Notify<ThisClass, AFX_MEMBER(void (ThisClass::*)(NMHDR*, LRESULT*), memberFxn)>},
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                              \
    {WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(id), nullptr,                         \
     &afx_thunk::NotifyRangeEx<ThisClass, AFX_MEMBER(BOOL (ThisClass::*)(UINT, NMHDR*, LRESULT*), memberFxn)>},
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                   \
    {WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(idLast), nullptr,                     \
     &afx_thunk::NotifyRange<ThisClass, AFX_MEMBER(void (ThisClass::*)(UINT, NMHDR*, LRESULT*), memberFxn)>},
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn)                                \
    {WM_NOTIFY, (UINT)(wNotifyCode), (UINT)(id), (UINT)(idLast), nullptr,                     \
     &afx_thunk::NotifyRangeEx<ThisClass, AFX_MEMBER(BOOL (ThisClass::*)(UINT, NMHDR*, LRESULT*), memberFxn)>},

// Notifications reflected back to the control that sent them.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                             \
    {WM_NOTIFY + WM_REFLECT_BASE, (UINT)(wNotifyCode), 0, 0, nullptr,                         \
     &afx_thunk::Notify<ThisClass, AFX_MEMBER(void (ThisClass::*)(NMHDR*, LRESULT*), memberFxn)>},
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                          \
    {WM_NOTIFY + WM_REFLECT_BASE, (UINT)(wNotifyCode), 0, 0, nullptr,                         \
     &afx_thunk::NotifyEx<ThisClass, AFX_MEMBER(BOOL (ThisClass::*)(NMHDR*, LRESULT*), memberFxn)>},
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                            \
    {WM_COMMAND + WM_REFLECT_BASE, (UINT)(wNotifyCode), 0, 0, nullptr,                        \
     &afx_thunk::Command<ThisClass, AFX_MEMBER(void (ThisClass::*)(), memberFxn)>},
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                         \
    {WM_COMMAND + WM_REFLECT_BASE, (UINT)(wNotifyCode), 0, 0, nullptr,                        \
     &afx_thunk::CommandEx<ThisClass, AFX_MEMBER(BOOL (ThisClass::*)(), memberFxn)>},

// Any message with its raw parameters.
#define ON_MESSAGE(message, memberFxn)                                                        \
    {(UINT)(message), 0, 0, 0, nullptr,                                                       \
     &afx_thunk::Message<ThisClass, AFX_MEMBER(LRESULT (ThisClass::*)(WPARAM, LPARAM), memberFxn)>},
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                    \
    {0xC000, 0, 0, 0, &(nMessageVariable),                                                    \
     &afx_thunk::Message<ThisClass, AFX_MEMBER(LRESULT (ThisClass::*)(WPARAM, LPARAM), memberFxn)>},
#define ON_THREAD_MESSAGE(message, memberFxn) ON_MESSAGE(message, memberFxn)

// Button, edit, list box and combo box notifications.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
