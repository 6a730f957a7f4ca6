// A browser control in a parent window of its own, loading small pages written to a
// temporary folder, for the page-scripting operations' tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "browser/dom_lookup.h"
#include "browser/html_ctrl.h"
#include "platform/web/blank_browser.h"
#include "tests/framework/app/app_test_folder.h"
#include "tests/support/temp_home.h"

namespace corvale::browser::testing {

// The page's navigations, "before:<url>"; with `keepPage` set they are refused, so a
// click that would leave the page leaves it in place.
class CRecordingPageCtrl : public CHtmlCtrl {
public:
    std::vector<std::string> navigations;
    bool keepPage = false;
    void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName, CByteArray& baPostedData,
                           LPCTSTR lpszHeaders, BOOL* pbCancel) override {
        navigations.push_back(std::string("before:") + lpszURL);
        CHtmlCtrl::OnBeforeNavigate2(lpszURL, nFlags, lpszTargetFrameName, baPostedData, lpszHeaders, pbCancel);
        if (keepPage)
            *pbCancel = TRUE;
    }
};

class DomPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        OleInitialize(nullptr);
        m_parent.CreateEx(0, nullptr, "dialog", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400), nullptr, 0);
        ASSERT_TRUE(m_ctrl.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 400, 300), &m_parent,
                                  1330, nullptr, TRUE, TRUE));
    }
    void TearDown() override {
        m_ctrl.DestroyWindow();
        m_parent.DestroyWindow();
        OleUninitialize();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::string WriteFile(const std::string& name, const std::string& content) {
        std::string path = m_folder + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string Load(const std::string& html, const std::string& name = "page.html") {
        std::string url = "file://" + WriteFile(name, html);
        m_ctrl.Navigate(url.c_str());
        m_ctrl.navigations.clear();
        return url;
    }
    // The element of that name or id in the control's page (the caller releases it).
    IHTMLElement* Element(const CString& name) {
        return static_cast<IHTMLElement*>(FindFamilyElementByName(m_ctrl, nullptr, IID_IHTMLElement, name));
    }
    CString Attribute(const CString& name, const char* attribute) {
        IHTMLElement* element = Element(name);
        if (!element)
            return "<none>";
        CString value = ReadAttribute(element, attribute);
        element->Release();
        return value;
    }
    CString InnerText(const CString& name) {
        IHTMLElement* element = Element(name);
        if (!element)
            return "<none>";
        CString text;
        ReadPageText(element, &IHTMLElement::get_innerText, text);
        element->Release();
        return text;
    }
    // The id of an element found through any interface.
    static CString IdOf(IUnknown* found) {
        if (!found)
            return "<null>";
        IHTMLElement* element = QueryAs<IHTMLElement>(found, IID_IHTMLElement);
        CString id;
        if (element) {
            ReadPageText(element, &IHTMLElement::get_id, id);
            element->Release();
        }
        found->Release();
        return id;
    }

    corvale::framework::testing::AppInTempFolder m_app;
    corvale::test::TempHome m_home;
    std::string m_folder = corvale::test::MakeTempFolder("dom_page");
    CWnd m_parent;
    CRecordingPageCtrl m_ctrl;
};

}  // namespace corvale::browser::testing
