/*
 * Gives each serializable typed array its Serialize, which passes the array to
 * corvale::SerializeArray: a count, then the elements, with a loaded count checked against the
 * bytes the file still holds.
 */
#include "platform/core/array.h"

#include "platform/core/archive.h"

IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)

void CByteArray::Serialize(CArchive& ar) {
    corvale::SerializeArray(*this, ar);
}
void CWordArray::Serialize(CArchive& ar) {
    corvale::SerializeArray(*this, ar);
}
void CDWordArray::Serialize(CArchive& ar) {
    corvale::SerializeArray(*this, ar);
}
void CObArray::Serialize(CArchive& ar) {
    // Elements load as tagged objects; a failed load empties the array and deletes the objects
    // first loaded during it.
    corvale::SerializeArray(*this, ar);
}
void CStringArray::Serialize(CArchive& ar) {
    corvale::SerializeArray(*this, ar);
}
