#pragma once

#include "gui/grid/model/HGItmSection.h"

#include <string>
#include <vector>

namespace Outils_Controles_HierarchicalGrid {
class CHGItmCombo;
class CHGItmEdit;
class CHierarchicalGrid;
} // namespace Outils_Controles_HierarchicalGrid

namespace Metier_UserInterface_Text {
class CDateTimeAdaptor;
class CDateTimeSpanAdaptor;
class CGeographicPositionAdaptor;
class CNumericValueAdaptor;
class CPhysicalValueAdaptor;
class CThreeComponentAdaptor;
} // namespace Metier_UserInterface_Text

namespace Metier_Velmar {
class CVlmSimulationTimeAdaptor;
}

// The settings dialog's rows of the value adaptors: one section per adaptor whose children
// show its notation, precision, separators and unit. They check what is typed and change
// their adaptor only when Apply is called (the dialog's OK).
namespace Application_Velmar_Settings {

using Outils_Controles_HierarchicalGrid::CHGItem;
using Outils_Controles_HierarchicalGrid::CHGItmCombo;
using Outils_Controles_HierarchicalGrid::CHGItmEdit;
using Outils_Controles_HierarchicalGrid::CHGItmSection;
using Outils_Controles_HierarchicalGrid::CHierarchicalGrid;

// A "Unit" row on a choice list of its own: the adaptor's units in table order, each shown
// as "name (symbol)", the current one selected.
class CUnitChoice {
public:
    // Adds the row at the end of parent's children.
    void Create(CHierarchicalGrid& grid, CHGItem& parent, const Metier_UserInterface_Text::CPhysicalValueAdaptor& adaptor);
    // The selected unit becomes the adaptor's current one; no selection leaves it.
    void ApplyTo(Metier_UserInterface_Text::CPhysicalValueAdaptor& adaptor) const;
    CHGItmCombo* Row() const { return m_row; }

private:
    CHGItmCombo* m_row = nullptr;
    std::vector<std::string> m_symbols;
};

class CItmDateTimeAdaptor : public CHGItmSection {
public:
    CItmDateTimeAdaptor(CHierarchicalGrid& grid, Metier_UserInterface_Text::CDateTimeAdaptor* adaptor);
    bool OnChildChanging(CHGItem* item, bool cancel, std::string& text) override;
    // Notation, precision (at most 7), date and hour separators ("/" and ":" when empty).
    virtual void Apply();

    CHGItmCombo* m_notation = nullptr;
    CHGItmEdit* m_precision = nullptr;
    CHGItmEdit* m_dateSeparator = nullptr;
    CHGItmEdit* m_hourSeparator = nullptr;

private:
    Metier_UserInterface_Text::CDateTimeAdaptor* m_adaptor;
};

class CItmDateTimeSpanAdaptor : public CHGItmSection {
public:
    CItmDateTimeSpanAdaptor(CHierarchicalGrid& grid, Metier_UserInterface_Text::CDateTimeSpanAdaptor* adaptor);
    bool OnChildChanging(CHGItem* item, bool cancel, std::string& text) override;
    // Notation, and the unit of the span's unit adaptor.
    virtual void Apply();

    CHGItmCombo* m_notation = nullptr;
    CUnitChoice m_unit;

private:
    Metier_UserInterface_Text::CDateTimeSpanAdaptor* m_adaptor;
};

class CItmSimulationTimeAdaptor : public CHGItmSection {
public:
    CItmSimulationTimeAdaptor(CHierarchicalGrid& grid, Metier_Velmar::CVlmSimulationTimeAdaptor* adaptor);
    bool OnChildChanging(CHGItem* item, bool cancel, std::string& text) override;
    virtual void Apply();

    CHGItmCombo* m_mode = nullptr;

private:
    Metier_Velmar::CVlmSimulationTimeAdaptor* m_adaptor;
};

// Shown from the latitude adaptor, applied to the latitude and the longitude.
class CItmGeographicPositionAdaptor : public CHGItmSection {
public:
    CItmGeographicPositionAdaptor(CHierarchicalGrid& grid, Metier_UserInterface_Text::CGeographicPositionAdaptor* adaptor);
    bool OnChildChanging(CHGItem* item, bool cancel, std::string& text) override;
    virtual void Apply();

    CHGItmCombo* m_notation = nullptr;
    CHGItmCombo* m_quadrant = nullptr;
    CHGItmEdit* m_degreesSeparator = nullptr;
    CHGItmEdit* m_minutesSeparator = nullptr;
    CHGItmEdit* m_precision = nullptr;

private:
    Metier_UserInterface_Text::CGeographicPositionAdaptor* m_adaptor;
};

class CItmNumericValueAdaptor : public CHGItmSection {
public:
    CItmNumericValueAdaptor(CHierarchicalGrid& grid, Metier_UserInterface_Text::CNumericValueAdaptor* adaptor,
                            int labelId);
    bool OnChildChanging(CHGItem* item, bool cancel, std::string& text) override;
    // The precision when it reads as 0 or more.
    virtual void Apply();

    CHGItmEdit* m_precision = nullptr;

private:
    Metier_UserInterface_Text::CNumericValueAdaptor* m_adaptor;
};

class CItmPhysicalValueAdaptor : public CItmNumericValueAdaptor {
public:
    CItmPhysicalValueAdaptor(CHierarchicalGrid& grid, Metier_UserInterface_Text::CPhysicalValueAdaptor* adaptor,
                             int labelId);
    bool OnChildChanging(CHGItem* item, bool cancel, std::string& text) override;
    // The unit, then the precision.
    void Apply() override;

    CUnitChoice m_unit;

private:
    Metier_UserInterface_Text::CPhysicalValueAdaptor* m_adaptor;
};

// Shown from the first axis adaptor, applied to all three.
class CItmMisalignmentAdaptor : public CHGItmSection {
public:
    CItmMisalignmentAdaptor(CHierarchicalGrid& grid, Metier_UserInterface_Text::CThreeComponentAdaptor* adaptor,
                            int captionId = 579);
    bool OnChildChanging(CHGItem* item, bool cancel, std::string& text) override;
    void Apply();

    CHGItmEdit* m_precision = nullptr;
    CUnitChoice m_unit;

private:
    Metier_UserInterface_Text::CThreeComponentAdaptor* m_adaptor;
};

class CItmLeverArmAdaptor : public CItmMisalignmentAdaptor {
public:
    CItmLeverArmAdaptor(CHierarchicalGrid& grid, Metier_UserInterface_Text::CThreeComponentAdaptor* adaptor);
};

// Checks of the notation rows' children, the refusals told through the grid's UiServices.
// A precision must read as an integer of 0 or more (576); a separator must be exactly one
// character (572). A cancelled edit is not checked.
bool CheckPrecisionText(const CHGItem& row, bool cancel, const std::string& text);
bool CheckSeparatorText(const CHGItem& row, bool cancel, const std::string& text);
// The precision of a row's text when it reads as 0 or more.
bool ReadPrecision(const std::string& text, int& precision);

} // namespace Application_Velmar_Settings
