#pragma once

#include "adaptors/coordinates/LatitudeLongitudeAdaptor.h"
#include "gui/grid/model/HGItmEdit.h"

namespace Application_Velmar {

using Outils_Controles_HierarchicalGrid::CHGItmEdit;

// A latitude or a longitude in degrees, in the coordinate adaptor's notation (not owned);
// any notation reads back.
class CItmLatitudeLongitudeEdit : public CHGItmEdit {
public:
    CItmLatitudeLongitudeEdit(double value, int labelId,
                              const Metier_UserInterface_Text::CLatitudeLongitudeAdaptor* adaptor);

    void SetValue(double degrees);
    bool OnValueChanging(bool cancel, std::string& text) override;

    const Metier_UserInterface_Text::CLatitudeLongitudeAdaptor* GetAdaptor() const { return m_adaptor; }

    double m_value = 0.0; // degrees; read back directly by owners

private:
    const Metier_UserInterface_Text::CLatitudeLongitudeAdaptor* m_adaptor;
};

} // namespace Application_Velmar
