#include "adaptors/positioning/ThreeComponentAdaptor.h"

namespace Metier_UserInterface_Text {

CThreeComponentAdaptor::CThreeComponentAdaptor()
{
    for (auto& component : m_components)
        component.SetPrecision(2);
}

} // namespace Metier_UserInterface_Text
