// Ends the real application object the way the program ends: documents closed, the main
// window destroyed, the application's own end run, the object gone.
#pragma once

#include <memory>

#include "afxwin.h"
#include "sitemap/corvale_app.h"

namespace corvale::test {

inline void EndProgram(std::unique_ptr<CCorvaleApp>& app) {
    app->CloseAllDocuments(TRUE);
    if (app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd())
        app->m_pMainWnd->DestroyWindow();
    app->m_pMainWnd = nullptr;
    app->ExitInstance();
    app.reset();
}

}  // namespace corvale::test
