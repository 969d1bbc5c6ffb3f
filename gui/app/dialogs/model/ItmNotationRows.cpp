/*
 * Builds the settings grid sections that edit how value adaptors are written. Each constructor
 * reads its adaptor's current settings into child rows added at the end of the section.
 * OnChildChanging then accepts or refuses each child's edit, warning through the grid's
 * UiServices. Apply writes the rows back into the adaptor. Combo rows map their selection index
 * directly onto the adaptor's enumeration or flag, and unit rows map it through the symbols
 * collected when the row was built.
 */
#include "gui/app/dialogs/model/ItmNotationRows.h"

#include "adaptors/coordinates/GeographicPositionAdaptor.h"
#include "adaptors/numeric/PhysicalValueAdaptor.h"
#include "adaptors/positioning/ThreeComponentAdaptor.h"
#include "adaptors/time/DateTimeAdaptor.h"
#include "adaptors/time/DateTimeSpanAdaptor.h"
#include "common/types/NumberParsers.h"
#include "gui/app/dialogs/model/DialogTexts.h"
#include "gui/app/dialogs/model/SettingsText.h"
#include "gui/grid/model/HGItmCombo.h"
#include "gui/grid/model/HGItmComboCtrl.h"
#include "gui/grid/model/HGItmEdit.h"
#include "gui/grid/model/HierarchicalGrid.h"
#include "gui/app/model/SimulationTimeAdaptor.h"
#include "gui/core/UiServices.h"

#include <algorithm>
#include <initializer_list>

namespace Application_Velmar_Settings {

using namespace Metier_UserInterface_Text;
using Outils_Controles_HierarchicalGrid::CHGItmComboCtrl;
using Outils_Controles_HierarchicalGrid::TVI_LAST;

namespace {

enum E_label : int {
    kLabelPrecision = 574,
    kLabelUnit = 577,
    kLabelNotation = 587,
    kLabelQuadrant = 591,
    kLabelDegreesSeparator = 592,
    kLabelMinutesSeparator = 593,
    kLabelMode = 607,
    kLabelDateSeparator = 611,
    kLabelHourSeparator = 612,
};

// Inserts the row as parent's last child and hands it back with its own type, so the constructors
// can keep it for validation and Apply.
template <class Row> Row* Add(CHGItem& parent, Row* row)
{
    CHGItem::InsertItem(&parent, row, TVI_LAST);
    return row;
}

CHGItmEdit* AddPrecision(CHGItem& parent, int precision)
{
    return Add(parent, new CHGItmEdit(kLabelPrecision, std::to_string(precision)));
}

CHGItmEdit* AddSeparator(CHGItem& parent, int labelId, char16_t c)
{
    return Add(parent, new CHGItmEdit(labelId, TextOfChar16(c)));
}

// A date-time separator: one character, `fallback` when the adaptor has none.
CHGItmEdit* AddDateSeparator(CHGItem& parent, int labelId, char16_t c, const char* fallback)
{
    // Only the first character of the adaptor's separator is shown; when that gives nothing,
    // fallback is shown instead.
    std::string text = FirstCharacter(TextOfChar16(c));
    return Add(parent, new CHGItmEdit(labelId, text.empty() ? fallback : text));
}

void ShowRefusal(const CHGItem& row, int textId)
{
    // Without a grid or its UiServices the refusal stays silent, but the caller still refuses the
    // edit.
    if (row.GetGrid() && row.GetGrid()->GetUiServices())
        row.GetGrid()->GetUiServices()->ShowMessage(textId, Outils_Application::MessageIcon::Warning,
                                                    Outils_Application::MessageButtons::Ok);
}

int Selection(const CHGItmCombo* row)
{
    // A missing row or no selection (a negative index) reads as entry 0, so Apply then writes the
    // first choice.
    return row ? std::max(row->GetCurSel(), 0) : 0;
}

} // namespace

bool ReadPrecision(const std::string& text, int& precision)
{
    std::int32_t value = 0;
    // The text must parse as a 32-bit integer that is not negative: "12" gives 12, while "-1" and
    // "abc" fail and leave precision untouched.
    if (!ParseLong(text, value) || value < 0)
        return false;
    precision = value;
    return true;
}

bool CheckPrecisionText(const CHGItem& row, bool cancel, const std::string& text)
{
    int precision = 0;
    // A cancelled edit is accepted without parsing, so abandoning a bad entry never raises the
    // warning.
    if (cancel || ReadPrecision(text, precision))
        return true;
    ShowRefusal(row, Dialogue_Velmar::kIdsPrecisionNotNegative);
    return false;
}

bool CheckSeparatorText(const CHGItem& row, bool cancel, const std::string& text)
{
    // "" and "::" are refused; ":" passes.
    if (cancel || CharacterCount(text) == 1)
        return true;
    ShowRefusal(row, Dialogue_Velmar::kIdsSeparatorSingleChar);
    return false;
}

void CUnitChoice::Create(CHierarchicalGrid& grid, CHGItem& parent, const CPhysicalValueAdaptor& adaptor)
{
    // Each unit row has its own list, named by a counter.
    CHGItmComboCtrl* list = nullptr;
    // Tries units1, units2 and so on until a name has no list yet, so each unit row gets a list of
    // its own; if creation fails, the row is built with a null list.
    for (int n = 1;; ++n) {
        const std::string name = "units" + std::to_string(n);
        if (!grid.GetChoiceList(name)) {
            list = grid.CreateChoiceList(name);
            break;
        }
    }
    int selected = -1;
    for (const auto& [symbol, unit] : adaptor.GetUnits()) {
        // m_symbols follows the list order, so the combo's index maps back to a symbol; with units
        // m then km and km current, selected is 1, and it stays -1 when the current symbol is not
        // among the units.
        if (symbol == adaptor.GetCurrentUnit().symbol)
            selected = static_cast<int>(m_symbols.size());
        m_symbols.push_back(symbol);
        if (list)
            list->AddString(unit.name + " (" + symbol + ")");
    }
    m_row = Add(parent, new CHGItmCombo(list, kLabelUnit, selected));
}

void CUnitChoice::ApplyTo(CPhysicalValueAdaptor& adaptor) const
{
    const int index = m_row ? m_row->GetCurSel() : -1;
    // Without a row, or with an index outside the collected symbols, the adaptor keeps its unit.
    if (index >= 0 && index < static_cast<int>(m_symbols.size()))
        adaptor.SetUnit(m_symbols[static_cast<std::size_t>(index)]);
}

CItmDateTimeAdaptor::CItmDateTimeAdaptor(CHierarchicalGrid& grid, CDateTimeAdaptor* adaptor)
    : CHGItmSection(629), m_adaptor(adaptor)
{
    // Apply casts the selection back to DateNotation, so entry n of this list stands for notation
    // value n.
    CHGItmComboCtrl* notations = grid.ProvideChoiceList("dateNotation", {626, 627, 628, 645});
    m_notation = Add(*this, new CHGItmCombo(notations, kLabelNotation, static_cast<int>(adaptor->GetNotation())));
    m_precision = AddPrecision(*this, adaptor->GetPrecision());
    m_dateSeparator = AddDateSeparator(*this, kLabelDateSeparator, adaptor->GetDateSeparator(), "/");
    m_hourSeparator = AddDateSeparator(*this, kLabelHourSeparator, adaptor->GetHourSeparator(), ":");
}

bool CItmDateTimeAdaptor::OnChildChanging(CHGItem* item, bool cancel, std::string& text)
{
    // Notation choices come from the list and need no check; other children fall through to the
    // section's own handling.
    if (item == m_notation)
        return true;
    if (item == m_precision)
        return CheckPrecisionText(*this, cancel, text);
    if (item == m_dateSeparator || item == m_hourSeparator)
        return CheckSeparatorText(*this, cancel, text);
    return CHGItmSection::OnChildChanging(item, cancel, text);
}

void CItmDateTimeAdaptor::Apply()
{
    m_adaptor->SetNotation(static_cast<DateNotation>(Selection(m_notation)));
    int precision = 0;
    // A typed precision of 9 is stored as 7; text that does not read leaves the adaptor's
    // precision as it was.
    if (ReadPrecision(m_precision->GetValueText(), precision))
        m_adaptor->SetPrecision(std::min(precision, 7));
    // FirstChar16 is given '/' and ':' as fallbacks, the same ones the constructor shows for a
    // missing separator.
    m_adaptor->SetDateSeparator(FirstChar16(m_dateSeparator->GetValueText(), u'/'));
    m_adaptor->SetHourSeparator(FirstChar16(m_hourSeparator->GetValueText(), u':'));
}

CItmDateTimeSpanAdaptor::CItmDateTimeSpanAdaptor(CHierarchicalGrid& grid, CDateTimeSpanAdaptor* adaptor)
    : CHGItmSection(610), m_adaptor(adaptor)
{
    CHGItmComboCtrl* notations = grid.ProvideChoiceList("dateTimeSpanNotation", {608, 609});
    m_notation = Add(*this, new CHGItmCombo(notations, kLabelNotation, static_cast<int>(adaptor->GetNotation())));
    // The unit row lists the units of the span's unit adaptor and comes after the notation row.
    m_unit.Create(grid, *this, adaptor->GetUnitAdaptor());
}

bool CItmDateTimeSpanAdaptor::OnChildChanging(CHGItem* item, bool cancel, std::string& text)
{
    if (item == m_notation || item == m_unit.Row())
        return true;
    return CHGItmSection::OnChildChanging(item, cancel, text);
}

void CItmDateTimeSpanAdaptor::Apply()
{
    m_adaptor->SetNotation(static_cast<SpanNotation>(Selection(m_notation)));
    m_unit.ApplyTo(m_adaptor->GetUnitAdaptor());
}

CItmSimulationTimeAdaptor::CItmSimulationTimeAdaptor(CHierarchicalGrid& grid,
                                                     Metier_Velmar::CVlmSimulationTimeAdaptor* adaptor)
    : CHGItmSection(575), m_adaptor(adaptor)
{
    CHGItmComboCtrl* modes = grid.ProvideChoiceList("simulationTimeMode", {605, 606});
    // The mode's integer is the combo index both ways: it is read here and written back by Apply.
    m_mode = Add(*this, new CHGItmCombo(modes, kLabelMode, adaptor->GetMode()));
}

bool CItmSimulationTimeAdaptor::OnChildChanging(CHGItem* item, bool cancel, std::string& text)
{
    if (item == m_mode)
        return true;
    return CHGItmSection::OnChildChanging(item, cancel, text);
}

void CItmSimulationTimeAdaptor::Apply()
{
    m_adaptor->SetMode(Selection(m_mode));
}

CItmGeographicPositionAdaptor::CItmGeographicPositionAdaptor(CHierarchicalGrid& grid,
                                                             CGeographicPositionAdaptor* adaptor)
    : CHGItmSection(588), m_adaptor(adaptor)
{
    const CLatitudeLongitudeAdaptor& latitude = adaptor->Latitude();
    CHGItmComboCtrl* notations = grid.ProvideChoiceList("geographicNotation", {584, 585, 586, 646});
    CHGItmComboCtrl* quadrants = grid.ProvideChoiceList("quadrant", {589, 590});
    m_notation = Add(*this, new CHGItmCombo(notations, kLabelNotation, static_cast<int>(latitude.GetNotation())));
    // Entry 0 stands for the mathematical sign and entry 1 for the other form; Apply maps back
    // with Selection == 0.
    m_quadrant = Add(*this, new CHGItmCombo(quadrants, kLabelQuadrant, latitude.GetMathematicalSign() ? 0 : 1));
    m_degreesSeparator = AddSeparator(*this, kLabelDegreesSeparator, latitude.GetDegreeSign());
    m_minutesSeparator = AddSeparator(*this, kLabelMinutesSeparator, latitude.GetMinuteSign());
    m_precision = AddPrecision(*this, latitude.GetPrecision());
}

bool CItmGeographicPositionAdaptor::OnChildChanging(CHGItem* item, bool cancel, std::string& text)
{
    if (item == m_notation || item == m_quadrant)
        return true;
    if (item == m_precision)
        return CheckPrecisionText(*this, cancel, text);
    if (item == m_degreesSeparator || item == m_minutesSeparator)
        return CheckSeparatorText(*this, cancel, text);
    return CHGItmSection::OnChildChanging(item, cancel, text);
}

void CItmGeographicPositionAdaptor::Apply()
{
    int precision = 0;
    const bool precisionRead = ReadPrecision(m_precision->GetValueText(), precision);
    // Every row is read from the latitude but written to both coordinates, so after OK they share
    // notation, quadrant and precision.
    for (CLatitudeLongitudeAdaptor* coordinate : {&m_adaptor->Latitude(), &m_adaptor->Longitude()}) {
        coordinate->SetNotation(static_cast<CoordinateNotation>(Selection(m_notation)));
        coordinate->SetMathematicalSign(Selection(m_quadrant) == 0);
        // An empty separator edit falls back to each coordinate's own current sign, so latitude
        // and longitude each keep theirs.
        coordinate->SetDegreeSign(FirstChar16(m_degreesSeparator->GetValueText(), coordinate->GetDegreeSign()));
        coordinate->SetMinuteSign(FirstChar16(m_minutesSeparator->GetValueText(), coordinate->GetMinuteSign()));
        if (precisionRead)
            coordinate->SetPrecision(precision);
    }
}

// The grid is not used here; the precision row is the only child.
CItmNumericValueAdaptor::CItmNumericValueAdaptor(CHierarchicalGrid&, CNumericValueAdaptor* adaptor, int labelId)
    : CHGItmSection(labelId), m_adaptor(adaptor)
{
    m_precision = AddPrecision(*this, adaptor->GetPrecision());
}

bool CItmNumericValueAdaptor::OnChildChanging(CHGItem* item, bool cancel, std::string& text)
{
    if (item == m_precision)
        return CheckPrecisionText(*this, cancel, text);
    return CHGItmSection::OnChildChanging(item, cancel, text);
}

void CItmNumericValueAdaptor::Apply()
{
    int precision = 0;
    if (ReadPrecision(m_precision->GetValueText(), precision))
        m_adaptor->SetPrecision(precision);
}

CItmPhysicalValueAdaptor::CItmPhysicalValueAdaptor(CHierarchicalGrid& grid, CPhysicalValueAdaptor* adaptor,
                                                   int labelId)
    : CItmNumericValueAdaptor(grid, adaptor, labelId), m_adaptor(adaptor)
{
    // The base constructor has already added the precision row, so the unit row comes after it;
    // m_adaptor is the same object as the base's, kept as a physical-value adaptor for the unit.
    m_unit.Create(grid, *this, *adaptor);
}

bool CItmPhysicalValueAdaptor::OnChildChanging(CHGItem* item, bool cancel, std::string& text)
{
    if (item == m_unit.Row())
        return true;
    return CItmNumericValueAdaptor::OnChildChanging(item, cancel, text);
}

void CItmPhysicalValueAdaptor::Apply()
{
    m_unit.ApplyTo(*m_adaptor);
    CItmNumericValueAdaptor::Apply();
}

CItmMisalignmentAdaptor::CItmMisalignmentAdaptor(CHierarchicalGrid& grid, CThreeComponentAdaptor* adaptor,
                                                 int captionId)
    : CHGItmSection(captionId), m_adaptor(adaptor)
{
    m_precision = AddPrecision(*this, adaptor->Component(0).GetPrecision());
    m_unit.Create(grid, *this, adaptor->Component(0));
}

bool CItmMisalignmentAdaptor::OnChildChanging(CHGItem* item, bool cancel, std::string& text)
{
    if (item == m_unit.Row())
        return true;
    if (item == m_precision)
        return CheckPrecisionText(*this, cancel, text);
    return CHGItmSection::OnChildChanging(item, cancel, text);
}

void CItmMisalignmentAdaptor::Apply()
{
    int precision = 0;
    const bool precisionRead = ReadPrecision(m_precision->GetValueText(), precision);
    // Precision is set only when it reads, while the unit is applied on every axis; each axis
    // keeps its unit if the selection is out of range.
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (precisionRead)
            m_adaptor->Component(axis).SetPrecision(precision);
        m_unit.ApplyTo(m_adaptor->Component(axis));
    }
}

// Same rows as the misalignment section, captioned by text 580 instead of the default 579.
CItmLeverArmAdaptor::CItmLeverArmAdaptor(CHierarchicalGrid& grid, CThreeComponentAdaptor* adaptor)
    : CItmMisalignmentAdaptor(grid, adaptor, 580)
{
}

} // namespace Application_Velmar_Settings
