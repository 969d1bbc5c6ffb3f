/*
 * Declares the time-offset edit row, which keeps the last accepted span beside its displayed text.
 */
#pragma once

#include "adaptors/time/DateTimeSpanAdaptor.h"
#include "gui/grid/model/HGItmEdit.h"

namespace Application_Velmar {

using Outils_Controles_HierarchicalGrid::CHGItmEdit;

// "Time offset": a span in the span adaptor's notation (not owned).
class CItmDateTimeSpanEdit : public CHGItmEdit {
public:
    CItmDateTimeSpanEdit(const Outils_Temps::CDateTimeSpan& span,
                         const Metier_UserInterface_Text::CDateTimeSpanAdaptor* adaptor);

    void SetValue(const Outils_Temps::CDateTimeSpan& span);
    Outils_Temps::CDateTimeSpan GetValue() const { return m_value; }
    bool OnValueChanging(bool cancel, std::string& text) override;

private:
    // The span last set or accepted. GetValue returns it rather than reparsing the text.
    Outils_Temps::CDateTimeSpan m_value;
    const Metier_UserInterface_Text::CDateTimeSpanAdaptor* m_adaptor;
};

} // namespace Application_Velmar
