#pragma once

#include "adaptors/numeric/NumericValueAdaptor.h"
#include "gui/grid/model/HGItmEdit.h"

namespace Application_Velmar {

using Outils_Controles_HierarchicalGrid::CHGItmEdit;

// A number shown and read through a numeric or unit adaptor (not owned). A typed value
// that reads becomes the row's value and comes back in the adaptor's own form; one that does
// not read is refused with "Invalid value".
class CItmNumericEdit : public CHGItmEdit {
public:
    CItmNumericEdit(double value, int labelId, const Metier_UserInterface_Text::CNumericValueAdaptor* adaptor);

    // Stores the value and shows it.
    void SetValue(double value);
    bool OnValueChanging(bool cancel, std::string& text) override;

    const Metier_UserInterface_Text::CNumericValueAdaptor* GetAdaptor() const { return m_adaptor; }

    double m_value = 0.0; // read back directly by owners

private:
    const Metier_UserInterface_Text::CNumericValueAdaptor* m_adaptor;
};

} // namespace Application_Velmar
