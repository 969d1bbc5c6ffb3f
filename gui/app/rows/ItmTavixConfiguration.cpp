/*
 * Builds the INS configuration section from the model's configuration, shows the model back in its
 * rows, and turns an edit into one change action. The constructor uses the IMU data type to pick
 * which misalignment sections exist, and it keeps pointers to them. Refresh, ShowViolations,
 * IsOwnRow and OnChildChanged all treat any of those pointers as possibly null. OnChildChanged
 * gathers every value, taking the edited rows where a section exists and the model's value where
 * it does not, so the action carries the whole configuration.
 */
#include "gui/app/rows/ItmTavixConfiguration.h"

#include "gui/app/actions/SettingsActions.h"
#include "gui/app/core/AdaptorSet.h"
#include "gui/app/document/Document.h"
#include "gui/app/rows/ItmRoughMisalignment.h"
#include "gui/app/rows/ItmTavixType.h"
#include "gui/app/rows/ItmVectorSections.h"
#include "model/ins/TavixConfiguration.h"
#include "model/rules/Rules.h"

namespace Application_Velmar {

using namespace Metier_Velmar;

namespace {

// The value to send comes from the section's rows when the section exists. Otherwise it is the
// model's value, or a default-constructed misalignment when both are null.
CMisalignment ValueOf(const CItmMisalignment* section, const CMisalignment* model)
{
    if (section != nullptr)
        return section->GetValue();
    return model != nullptr ? *model : CMisalignment();
}

CLeverArm ValueOf(const CItmLeverArm* section, const CLeverArm* model)
{
    if (section != nullptr)
        return section->GetValue();
    return model != nullptr ? *model : CLeverArm();
}

// Does nothing when either the section or the model value is missing, so such a section keeps what
// it already shows.
void Show(CItmMisalignment* section, const CMisalignment* value)
{
    if (section != nullptr && value != nullptr)
        section->SetValues(value->m_heading, value->m_roll, value->m_pitch);
}

void Show(CItmLeverArm* section, const CLeverArm* value)
{
    if (section != nullptr && value != nullptr)
        section->SetValues(value->m_x, value->m_y, value->m_z);
}

} // namespace

// Label ids run one per axis from a base: axis 2 with equipment 14 gives 2240 + 1 = 2241, while
// axis 2 with equipment 0 gives 281 + 1 = 282.
int CItmTavixConfiguration::RoughAxisLabelId(int axis, int equipmentCode)
{
    const bool vehicle = equipmentCode >= 13 && equipmentCode <= 16;
    return (vehicle ? 2240 : 281) + (axis - 1);
}

CItmTavixConfiguration::CItmTavixConfiguration(CHierarchicalGrid*, CVlmTavixConfiguration* configuration,
                                               const SVlmProjectRowContext& context)
    : CItmProjectSection(180, context), m_configuration(configuration)
{
    CVlmAdaptorSet& adaptors = *context.adaptors;
    const CMisalignmentAdaptor& angles = adaptors.GetMisalignmentAdaptor();
    const CLeverArmAdaptor& lengths = adaptors.GetLeverArmAdaptor();
    const std::int32_t dataType = configuration->m_imuDataType;
    const CVlmTavixType* insType = configuration->m_insType.get();
    // Without an INS type the equipment code is 0, which takes the vessel labels.
    const int equipment = insType != nullptr ? insType->m_equipment : 0;

    // Each section starts collapsed and goes under this section. The lambda returns what AppendRow
    // returns, and the member pointers keep that.
    const auto add = [this](auto* section) {
        CollapseRow(section);
        return AppendRow(this, section);
    };
    // Only type 0 gets the factory misalignment. A data type other than 0 or 1 gets just the user
    // misalignment, the lever arms and the device rows.
    if (dataType == 0)
        m_factory = add(new CItmMisalignment(configuration->m_factoryMisalignment.get(), 181, angles));
    if (dataType == 0 || dataType == 1) {
        // The three rough rows go into their own section before that section goes under this one.
        // All three are built from the model's single rough misalignment code.
        auto* rough = new CHGItmSection(280);
        for (int axis = 1; axis <= 3; ++axis)
            m_rough[axis - 1] = AppendRow(rough, new CItmRoughMisalignment(axis, insType, RoughAxisLabelId(axis, equipment),
                                                                          configuration->m_roughMisalignment));
        add(rough);
        m_fine = add(new CItmMisalignment(configuration->m_fineMisalignment.get(), 182, angles));
    }
    m_user = add(new CItmMisalignment(configuration->m_userMisalignment.get(), 187, angles));
    m_leverArms = {add(new CItmLeverArm(configuration->m_primaryLeverArm.get(), 183, lengths)),
                   add(new CItmLeverArm(configuration->m_secondaryLeverArmA.get(), 184, lengths)),
                   add(new CItmLeverArm(configuration->m_secondaryLeverArmB.get(), 185, lengths)),
                   add(new CItmLeverArm(configuration->m_secondaryLeverArmC.get(), 186, lengths)),
                   add(new CItmLeverArm(configuration->m_gravityCentreLeverArm.get(), 2245, lengths))};
    // The device informations come last and are refreshed through m_type, which the constructor
    // always sets.
    m_type = add(new CItmTavixType(configuration->m_insType.get(), context));
}

void CItmTavixConfiguration::Refresh()
{
    const CVlmTavixConfiguration& c = *m_configuration;
    Show(m_factory, c.m_factoryMisalignment.get());
    Show(m_fine, c.m_fineMisalignment.get());
    Show(m_user, c.m_userMisalignment.get());
    Show(m_leverArms[0], c.m_primaryLeverArm.get());
    Show(m_leverArms[1], c.m_secondaryLeverArmA.get());
    Show(m_leverArms[2], c.m_secondaryLeverArmB.get());
    Show(m_leverArms[3], c.m_secondaryLeverArmC.get());
    Show(m_leverArms[4], c.m_gravityCentreLeverArm.get());
    m_type->Refresh();
    // The code is pushed to the rough rows only when all three exist, which is the case for data
    // types 0 and 1.
    if (m_rough[0] != nullptr && m_rough[1] != nullptr && m_rough[2] != nullptr)
        for (CItmRoughMisalignment* row : m_rough)
            row->SetCode(c.m_roughMisalignment);
}

void CItmTavixConfiguration::ShowViolations(const RuleViolations& violations)
{
    // Without rough rows there is nothing to colour. The rough misalignment rule is the only one
    // this section shows.
    if (m_rough[0] == nullptr)
        return;
    ColourRows(Violates(violations, RUNTIME_CLASS(Metier_Velmar_Regles::CVlmRuleRoughMisalignment), m_configuration),
               {m_rough[0], m_rough[1], m_rough[2]});
}

bool CItmTavixConfiguration::IsOwnRow(const CHGItem* item) const
{
    if (item == nullptr)
        return false;
    for (const CItmRoughMisalignment* row : m_rough)
        if (row != nullptr && item == row)
            return true;
    // A misalignment or lever-arm edit arrives from one of a section's component rows, so those
    // rows are recognised by their parent. Returning on a null parent also keeps an absent
    // section, whose member is null, from matching.
    const CHGItem* parent = item->GetParent();
    if (parent == nullptr)
        return false;
    if (parent == m_factory || parent == m_fine || parent == m_user)
        return true;
    for (const CItmLeverArm* section : m_leverArms)
        if (parent == section)
            return true;
    return false;
}

bool CItmTavixConfiguration::OnChildChanging(CHGItem* item, bool cancel, std::string& text)
{
    // Own rows accept any text here; every other child gets the base class's handling.
    if (IsOwnRow(item))
        return true;
    return CItmProjectSection::OnChildChanging(item, cancel, text);
}

void CItmTavixConfiguration::OnChildChanged(CHGItem* item)
{
    if (!IsOwnRow(item))
        return;
    const CVlmTavixConfiguration& c = *m_configuration;
    // A rough row's change carries its newly chosen code; any other change keeps the model's code.
    std::int32_t rough = c.m_roughMisalignment;
    if (auto* row = dynamic_cast<CItmRoughMisalignment*>(item))
        rough = row->m_code;
    // Without a project nothing is sent.
    if (!m_context.HasProject())
        return;
    // One action carries the whole configuration, with the lever arms in the constructor's order:
    // primary, secondary A, B, C, then the centre of gravity.
    m_context.document->ExecuteAction(std::make_unique<Application_Velmar_Action::CVlmActChangeTavixConfiguration>(
        m_context.document, ValueOf(m_factory, c.m_factoryMisalignment.get()), rough,
        ValueOf(m_fine, c.m_fineMisalignment.get()), ValueOf(m_user, c.m_userMisalignment.get()),
        ValueOf(m_leverArms[0], c.m_primaryLeverArm.get()), ValueOf(m_leverArms[1], c.m_secondaryLeverArmA.get()),
        ValueOf(m_leverArms[2], c.m_secondaryLeverArmB.get()), ValueOf(m_leverArms[3], c.m_secondaryLeverArmC.get()),
        ValueOf(m_leverArms[4], c.m_gravityCentreLeverArm.get())));
}

} // namespace Application_Velmar
