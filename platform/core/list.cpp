/*
 * Registers runtime class data for the three list classes and sends CObList and CStringList
 * archiving through the shared SerializeList.
 */
#include "platform/core/list.h"

#include "platform/core/archive.h"

IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_SERIAL(CStringList, CObject, 0)

void CObList::Serialize(CArchive& ar) {
    corvale::SerializeList(*this, ar);
}
void CStringList::Serialize(CArchive& ar) {
    corvale::SerializeList(*this, ar);
}
