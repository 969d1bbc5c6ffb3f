/*
 * Builds sections of three number rows for vector model values. The base constructor makes one
 * numeric edit per component and inserts it at the end of the section. Each subclass maps its
 * model type onto those rows and back. Rows take model values only at construction and through
 * SetValues, and GetValue reads the rows, never the model pointer.
 */
#include "gui/app/rows/ItmVectorSections.h"

namespace Application_Velmar {

CItmVectorSection::CItmVectorSection(
    int captionId, const std::array<int, 3>& labelIds, const std::array<double, 3>& values,
    const std::array<const Metier_UserInterface_Text::CNumericValueAdaptor*, 3>& adaptors)
    : CHGItmSection(captionId)
{
    // Rows go in component order, so index 0 to 2 of m_components matches the label, value and
    // adaptor arrays at the same index.
    for (std::size_t i = 0; i < 3; ++i) {
        m_components[i] = new CItmNumericEdit(values[i], labelIds[i], adaptors[i]);
        CHGItem::InsertItem(this, m_components[i], Outils_Controles_HierarchicalGrid::TVI_LAST);
    }
}

void CItmVectorSection::SetReadOnly(bool readOnly)
{
    // The section's flag and every row's flag are set together, so they never disagree after this
    // call.
    m_readOnly = readOnly;
    for (CItmNumericEdit* row : m_components)
        row->m_readOnly = readOnly;
}

void CItmVectorSection::SetValues(double first, double second, double third)
{
    m_components[0]->SetValue(first);
    m_components[1]->SetValue(second);
    m_components[2]->SetValue(third);
}

namespace {

// Takes the three component adaptors of a three-component adaptor, component 0 first, matching the
// row order.
template <class Adaptor>
std::array<const Metier_UserInterface_Text::CNumericValueAdaptor*, 3> ThreeOf(const Adaptor& adaptor)
{
    return {&adaptor.Component(0), &adaptor.Component(1), &adaptor.Component(2)};
}

} // namespace

// A null lever arm shows zeros in all three rows, and m_leverArm stays null.
CItmLeverArm::CItmLeverArm(Metier_Positioning::CLeverArm* leverArm, int captionId,
                           const Metier_UserInterface_Text::CLeverArmAdaptor& adaptor)
    : CItmVectorSection(captionId, {173, 174, 175},
                        {leverArm ? leverArm->m_x : 0.0, leverArm ? leverArm->m_y : 0.0, leverArm ? leverArm->m_z : 0.0},
                        ThreeOf(adaptor)),
      m_leverArm(leverArm)
{
}

Metier_Positioning::CLeverArm CItmLeverArm::GetValue() const
{
    return {m_components[0]->m_value, m_components[1]->m_value, m_components[2]->m_value};
}

// Values are passed as heading, roll, pitch, each beside its own label id, so the rows read
// Heading, Roll, Pitch.
CItmMisalignment::CItmMisalignment(Metier_Positioning::CMisalignment* misalignment, int captionId,
                                   const Metier_UserInterface_Text::CMisalignmentAdaptor& adaptor)
    : CItmVectorSection(captionId, {170, 172, 171},
                        {misalignment ? misalignment->m_heading : 0.0, misalignment ? misalignment->m_roll : 0.0,
                         misalignment ? misalignment->m_pitch : 0.0},
                        ThreeOf(adaptor)),
      m_misalignment(misalignment)
{
}

Metier_Positioning::CMisalignment CItmMisalignment::GetValue() const
{
    return {m_components[0]->m_value, m_components[1]->m_value, m_components[2]->m_value};
}

// All three speed rows share the one adaptor passed in.
CItmSpeedBias::CItmSpeedBias(Metier_Velmar::CVlmSpeedBias* speedBias,
                             const Metier_UserInterface_Text::CPhysicalValueAdaptor& adaptor)
    : CItmVectorSection(218, {297, 298, 299},
                        {speedBias ? speedBias->m_x : 0.0, speedBias ? speedBias->m_y : 0.0, speedBias ? speedBias->m_z : 0.0},
                        {&adaptor, &adaptor, &adaptor}),
      m_speedBias(speedBias)
{
}

// Built field by field from the rows' current values; m_speedBias is not read.
Metier_Velmar::CVlmSpeedBias CItmSpeedBias::GetValue() const
{
    Metier_Velmar::CVlmSpeedBias value;
    value.m_x = m_components[0]->m_value;
    value.m_y = m_components[1]->m_value;
    value.m_z = m_components[2]->m_value;
    return value;
}

} // namespace Application_Velmar
