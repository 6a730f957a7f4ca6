// A frame around one view of a given class, over a document the test keeps: opened as
// the program opens a view, closed (the frame deletes itself) as the user closes it.
#pragma once

#include <afxwin.h>

#include "framework/app/based_document.h"
#include "platform/user/message_queue.h"

namespace corvale::framework::testing {

class ViewFrame {
public:
    ~ViewFrame() { Close(); }
    // The frame with its view made and updated; false when it could not be made.
    bool Open(CRuntimeClass* viewClass, const char* title) {
        m_doc.m_bAutoDelete = FALSE;
        CCreateContext context;
        context.m_pCurrentDoc = &m_doc;
        context.m_pNewViewClass = viewClass;
        m_frame = new CFrameWnd;
        if (!m_frame->Create(nullptr, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 700, 500), nullptr,
                             nullptr, 0, &context)) {
            m_frame = nullptr;
            return false;
        }
        m_frame->InitialUpdateFrame(&m_doc, TRUE);
        m_frame->RecalcLayout();
        corvale::user::PumpPending();
        return true;
    }
    void Close() {
        if (m_frame) {
            m_frame->DestroyWindow();
            m_frame = nullptr;
            corvale::user::PumpPending();
        }
    }
    CFrameWnd* Frame() const { return m_frame; }
    CWnd* View() const { return m_frame->GetDescendantWindow(AFX_IDW_PANE_FIRST); }

private:
    CBasedDocument m_doc;
    CFrameWnd* m_frame = nullptr;
};

}  // namespace corvale::framework::testing
