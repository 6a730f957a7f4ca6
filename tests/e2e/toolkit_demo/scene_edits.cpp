// Edits: a panel with a prefixed edit, a numeric edit, a currency edit and a calculator
// edit whose button drops a pocket calculator, each labelled, and a line under them that
// shows the values the program reads back after each change.
#include <cstdio>

#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "toolkit/edits/calculator.h"
#include "toolkit/edits/currency_edit.h"
#include "toolkit/edits/extended_edit.h"
#include "toolkit/edits/numeric_edit.h"

namespace corvale::demo {
namespace {

enum : UINT { idCode = 1, idNumber = 2, idAmount = 3, idReadBack = 4, idPrice = 5 };

class CEditsPanel : public CWnd {
public:
    COXEdit m_code;
    COXNumericEdit m_number;
    COXCurrencyEdit m_amount;
    COXCalculatorEdit m_price;
    CStatic m_readBack;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) == EN_CHANGE && ::IsWindow(m_readBack.m_hWnd)) {
            char text[200];
            std::snprintf(text, sizeof text, "Read back: code \"%s\", number %.2f, amount %.2f, price %.2f",
                          static_cast<LPCTSTR>(m_code.GetInputData()), m_number.GetValue(), m_amount.GetValue(),
                          m_price.GetValue());
            m_readBack.SetWindowText(text);
        }
        return CWnd::OnCommand(wParam, lParam);
    }
};

class CEditsScene {
public:
    void Build(CFrameWnd& frame, SceneMarks& marks) {
        CEditsPanel& panel = m_panel;
        panel.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_BTNFACE)), "",
                       WS_CHILD | WS_VISIBLE, CRect(20, 20, 500, 260), &frame, 101);
        HFONT hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        auto label = [&](CStatic& wnd, const char* text, CRect rect) {
            wnd.Create(text, WS_CHILD | WS_VISIBLE | SS_LEFT, rect, &panel);
            wnd.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
        };
        auto edit = [&](COXEdit& wnd, const char* name, UINT id, int top) {
            wnd.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, CRect(160, top, 400, top + 24),
                       &panel, id);
            wnd.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
            marks.Mark(name, wnd);
        };
        label(m_codeLabel, "Order code:", CRect(20, 24, 150, 44));
        m_panel.m_code.SetMask("ORD-# /A");
        edit(m_panel.m_code, "code", idCode, 20);
        label(m_numberLabel, "Quantity:", CRect(20, 64, 150, 84));
        m_panel.m_number.SetNegativeTextColor(RGB(200, 0, 0), FALSE);
        edit(m_panel.m_number, "number", idNumber, 60);
        label(m_amountLabel, "Amount:", CRect(20, 104, 150, 124));
        edit(m_panel.m_amount, "amount", idAmount, 100);
        label(m_priceLabel, "Price (calculator):", CRect(20, 144, 150, 164));
        edit(m_panel.m_price, "price", idPrice, 140);
        marks.Mark("calculator", m_panel.m_price.m_popup);
        label(m_panel.m_readBack, "Read back:", CRect(20, 190, 470, 210));
        marks.Mark("readback", m_panel.m_readBack);
    }

private:
    CEditsPanel m_panel;
    CStatic m_codeLabel, m_numberLabel, m_amountLabel, m_priceLabel;
};

SceneRegistration g_registration("edits", [](CFrameWnd& frame, SceneMarks& marks) {
    auto scene = std::make_shared<CEditsScene>();
    scene->Build(frame, marks);
    return std::shared_ptr<void>(scene);
});

}  // namespace
}  // namespace corvale::demo
