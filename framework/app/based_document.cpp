/*
 * Gives the base document dynamic creation, an empty message map and the default new-document
 * handling.
 */
#include "framework/app/based_document.h"

IMPLEMENT_DYNCREATE(CBasedDocument, CDocument)

BEGIN_MESSAGE_MAP(CBasedDocument, CDocument)
END_MESSAGE_MAP()

CBasedDocument::CBasedDocument() = default;
CBasedDocument::~CBasedDocument() = default;

BOOL CBasedDocument::OnNewDocument() {
    return CDocument::OnNewDocument();
}

// Stores and loads nothing; the archive is left untouched either way.
void CBasedDocument::Serialize(CArchive& /*ar*/) {}
