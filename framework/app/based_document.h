// The framework's base document: the program's document derives from it, so that the
// framework can add behaviour to every document in one place.
#pragma once

#include "afxwin.h"

class CBasedDocument : public CDocument {
    DECLARE_DYNCREATE(CBasedDocument)
public:
    CBasedDocument();
    ~CBasedDocument() override;

    BOOL OnNewDocument() override;
    void Serialize(CArchive& ar) override;

protected:
    DECLARE_MESSAGE_MAP()
};
