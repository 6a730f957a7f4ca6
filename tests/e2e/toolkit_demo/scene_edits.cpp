// Edits: a panel with a prefixed edit, a numeric edit, a currency edit, a calculator edit
// whose button drops a pocket calculator, a length in units, a list edit and an IP-address
// edit, each labelled, and a line under them that shows the values the program reads back
// after each change.
#include <cstdio>

#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "toolkit/edits/calculator.h"
#include "toolkit/edits/currency_edit.h"
#include "toolkit/edits/extended_edit.h"
#include "toolkit/edits/ip_edit.h"
#include "toolkit/edits/list_edit.h"
#include "toolkit/edits/numeric_edit.h"
#include "toolkit/edits/physical_edit.h"

namespace corvale::demo {
namespace {

enum : UINT { idCode = 1, idNumber = 2, idAmount = 3, idReadBack = 4, idPrice = 5, idLength = 6, idFrequency = 7, idAddress = 8 };

LPCTSTR const kLengthNames[] = {"mm", "m", "in"};
const PhysicalUnitConversion kLengths[] = {{0, 0.001, 0}, {0, 1, 0}, {0, 0.0254, 0}};
const PhysicalUnitTable kLengthTable = {3, 1, kLengthNames, kLengths, "Not a length: %1"};

class CEditsPanel : public CWnd {
public:
    COXEdit m_code;
    COXNumericEdit m_number;
    COXCurrencyEdit m_amount;
    COXCalculatorEdit m_price;
    COXPhysicalEdit m_length{&kLengthTable, 1, TRUE};
    COXListEdit m_frequency;
    COXIPEdit m_address;
    CStatic m_readBack;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) == EN_CHANGE && ::IsWindow(m_readBack.m_hWnd)) {
            char text[200];
            CString frequency, address;
            m_frequency.GetWindowText(frequency);
            address = m_address.GetText();
            std::snprintf(text, sizeof text,
                          "Read back: code \"%s\", number %.2f, amount %.2f, price %.2f, length %.3f m, \"%s\", %s",
                          static_cast<LPCTSTR>(m_code.GetInputData()), m_number.GetValue(), m_amount.GetValue(),
                          m_price.GetValue(), m_length.GetValue(1), static_cast<LPCTSTR>(frequency),
                          static_cast<LPCTSTR>(address));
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
                       WS_CHILD | WS_VISIBLE, CRect(20, 20, 760, 420), &frame, 101);
        HFONT hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        auto label = [&](CStatic& wnd, const char* text, CRect rect) {
            wnd.Create(text, WS_CHILD | WS_VISIBLE | SS_LEFT, rect, &panel);
            wnd.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
        };
        auto edit = [&](auto& wnd, const char* name, UINT id, int top) {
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
        label(m_lengthLabel, "Length (units):", CRect(20, 184, 150, 204));
        edit(m_panel.m_length, "length", idLength, 180);
        m_panel.m_length.SetValue(1.25, 1);
        label(m_frequencyLabel, "Frequency (list):", CRect(20, 224, 150, 244));
        edit(m_panel.m_frequency, "frequency", idFrequency, 220);
        CStringArray frequencies;
        for (LPCTSTR text : {"Daily", "Weekly", "Monthly"})
            frequencies.Add(text);
        m_panel.m_frequency.SetItems(frequencies, &panel);
        marks.Mark("frequencylist", m_panel.m_frequency.m_list);
        label(m_addressLabel, "Server address:", CRect(20, 264, 150, 284));
        edit(m_panel.m_address, "address", idAddress, 260);
        label(m_panel.m_readBack, "Read back:", CRect(20, 320, 730, 340));
        marks.Mark("readback", m_panel.m_readBack);
    }

private:
    CEditsPanel m_panel;
    CStatic m_codeLabel, m_numberLabel, m_amountLabel, m_priceLabel, m_lengthLabel, m_frequencyLabel, m_addressLabel;
};

SceneRegistration g_registration("edits", [](CFrameWnd& frame, SceneMarks& marks) {
    auto scene = std::make_shared<CEditsScene>();
    scene->Build(frame, marks);
    return std::shared_ptr<void>(scene);
});

}  // namespace
}  // namespace corvale::demo
