/*
 * Registers CVlmObject at schema 1; Serialize accepts only version 1.
 */
#include "model/base/VlmObject.h"

namespace Metier_Velmar {

IMPLEMENT_SERIAL_CLASS(CVlmObject, Metier::CObjetMetier, 1)

void CVlmObject::Serialize(CArchive& ar) { SerializeVersion<Metier::CObjetMetier>(ar, *this, 1, 1); }

} // namespace Metier_Velmar
