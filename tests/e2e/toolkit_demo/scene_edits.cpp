// Edits: a panel with a prefixed edit, a numeric edit, a currency edit, a calculator edit
// whose button drops a pocket calculator, a length in units, a list edit and an IP-address
// edit, each labelled, and a line under them that shows the values the program reads back
// after each change.
#include <cstdio>
#include <string>

#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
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

// Dialog units of a font, as a dialog laid out in that font measures its controls: a
// quarter of the average character across, an eighth of the character height down.
class CDialogUnits {
public:
    CDialogUnits(CWnd& wnd, HFONT hFont) {
        CClientDC dc(&wnd);
        HGDIOBJ hOld = ::SelectObject(dc.GetSafeHdc(), hFont);
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        const CSize alphabet = dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52);
        ::SelectObject(dc.GetSafeHdc(), hOld);
        m_cx = (alphabet.cx / 26 + 1) / 2;
        m_cy = tm.tmHeight;
    }
    CRect Rect(int left, int top, int width, int height) const {
        return CRect(::MulDiv(left, m_cx, 4), ::MulDiv(top, m_cy, 8), ::MulDiv(left + width, m_cx, 4),
                     ::MulDiv(top + height, m_cy, 8));
    }

private:
    int m_cx = 0;
    int m_cy = 0;
};

class CEditsScene {
public:
    void Build(CFrameWnd& frame, SceneMarks& marks) {
        CEditsPanel& panel = m_panel;
        panel.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_BTNFACE)), "",
                       WS_CHILD | WS_VISIBLE, CRect(20, 20, 760, 420), &frame, 101);
        HFONT hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        const CDialogUnits units(panel, hFont);
        // Laid out as a dialog lays out its rows: a field of 14 units with a sunken edge
        // every 20 units, its label one unit lower, where the field's text starts inside the
        // edge, so that the two texts stand on one line.
        auto row = [](int index) { return 7 + 20 * index; };
        auto label = [&](CStatic& wnd, const char* name, const char* text, int index) {
            wnd.Create(text, WS_CHILD | WS_VISIBLE | SS_LEFT, units.Rect(7, row(index) + 1, 80, 8), &panel);
            wnd.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
            marks.Mark(std::string(name) + ".label", wnd);
        };
        // Made as a dialog makes its edits, with the sunken edge given at creation.
        auto edit = [&](auto& wnd, const char* name, UINT id, int index) {
            wnd.CreateEx(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                         units.Rect(90, row(index), 160, 14), &panel, id);
            wnd.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
            marks.Mark(name, wnd);
        };
        label(m_codeLabel, "code", "Order code:", 0);
        m_panel.m_code.SetMask("ORD-# /A");
        edit(m_panel.m_code, "code", idCode, 0);
        label(m_numberLabel, "number", "Quantity:", 1);
        m_panel.m_number.SetNegativeTextColor(RGB(200, 0, 0), FALSE);
        edit(m_panel.m_number, "number", idNumber, 1);
        label(m_amountLabel, "amount", "Amount:", 2);
        edit(m_panel.m_amount, "amount", idAmount, 2);
        label(m_priceLabel, "price", "Price (calculator):", 3);
        edit(m_panel.m_price, "price", idPrice, 3);
        marks.Mark("calculator", m_panel.m_price.m_popup);
        label(m_lengthLabel, "length", "Length (units):", 4);
        edit(m_panel.m_length, "length", idLength, 4);
        m_panel.m_length.SetValue(1.25, 1);
        label(m_frequencyLabel, "frequency", "Frequency (list):", 5);
        edit(m_panel.m_frequency, "frequency", idFrequency, 5);
        CStringArray frequencies;
        for (LPCTSTR text : {"Daily", "Weekly", "Monthly"})
            frequencies.Add(text);
        m_panel.m_frequency.SetItems(frequencies, &panel);
        marks.Mark("frequencylist", m_panel.m_frequency.m_list);
        label(m_addressLabel, "address", "Server address:", 6);
        edit(m_panel.m_address, "address", idAddress, 6);
        m_panel.m_readBack.Create("Read back:", WS_CHILD | WS_VISIBLE | SS_LEFT, units.Rect(7, row(7) + 6, 470, 8),
                                  &panel);
        m_panel.m_readBack.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
        marks.Mark("readback", m_panel.m_readBack);
    }

private:
    CEditsPanel m_panel;
    CStatic m_codeLabel, m_numberLabel, m_amountLabel, m_priceLabel, m_lengthLabel, m_frequencyLabel, m_addressLabel;
};

SceneRegistration g_registration("edits", BuildScene<CEditsScene>);

}  // namespace
}  // namespace corvale::demo
