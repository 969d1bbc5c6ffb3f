/*
 * Builds the editable parts of sensors. A sensor owns its rejection groups and each group owns its
 * instructions through unique pointers, and callers get back raw pointers that stay valid while
 * the owner keeps the entry. Each editor constructor for a sensor kind delegates to the default
 * constructor, sets the owning simulation parameters and adds that kind's named rejection groups:
 * two for the DVL, none for platform orientation and one for every other kind shown.
 */
#include "model/sensors/Sensors.h"

#include <algorithm>

namespace Metier_Velmar {

// Appends a group named `name` owned by this sensor. The returned pointer stays valid when the
// vector grows, because only the unique_ptr moves and the group itself stays in place.
CVlmRejectionGroup* CVlmSensor::AddRejectionGroup(const std::string& name)
{
    m_rejectionGroups.push_back(std::make_unique<CVlmRejectionGroup>(name, this));
    return m_rejectionGroups.back().get();
}

CVlmRejectionInstruction* CVlmRejectionGroup::AddInstruction()
{
    auto instruction = std::make_unique<CVlmRejectionInstruction>();
    // The back-pointer is set before the push, so the instruction already knows its group when the
    // caller receives it.
    instruction->m_group = this;
    m_instructions.push_back(std::move(instruction));
    return m_instructions.back().get();
}

// Removes by identity, not by content: only the owned instruction whose address matches is erased.
// Returns false, leaving the list unchanged, when this group does not own it. Erasing destroys the
// instruction, so the caller's pointer dangles afterwards.
bool CVlmRejectionGroup::RemoveInstruction(CVlmRejectionInstruction* instruction)
{
    const auto it = std::find_if(m_instructions.begin(), m_instructions.end(),
                                 [instruction](const auto& owned) { return owned.get() == instruction; });
    if (it == m_instructions.end())
        return false;
    m_instructions.erase(it);
    return true;
}

// Kind constructors of the editor: the default content (that of the loading constructors),
// the owner and the rejection groups.

CVlmSensorGps::CVlmSensorGps(CVlmSimulationParameters* parameters) : CVlmSensorGps()
{
    // The owner is set after the delegated default constructor has run, so that constructor's
    // content is kept and only the owner and groups are added.
    m_parameters = parameters;
    AddRejectionGroup("Horizontal rejections");
}

CVlmSensorDvl::CVlmSensorDvl(CVlmSimulationParameters* parameters) : CVlmSensorDvl()
{
    m_parameters = parameters;
    AddRejectionGroup("Bottom speed rejections");
    AddRejectionGroup("Watermass speed rejections");
}

CVlmSensorEMLog::CVlmSensorEMLog(CVlmSimulationParameters* parameters) : CVlmSensorEMLog()
{
    m_parameters = parameters;
    AddRejectionGroup("Rejections");
}

CVlmSensorDepth::CVlmSensorDepth(CVlmSimulationParameters* parameters) : CVlmSensorDepth()
{
    m_parameters = parameters;
    AddRejectionGroup("Rejections");
}

CVlmSensorUsbl::CVlmSensorUsbl(CVlmSimulationParameters* parameters) : CVlmSensorUsbl()
{
    m_parameters = parameters;
    AddRejectionGroup("Rejections");
}

CVlmSensorLbl::CVlmSensorLbl(CVlmSimulationParameters* parameters) : CVlmSensorLbl()
{
    m_parameters = parameters;
    AddRejectionGroup("Rejections");
}

CVlmSensorOdometer::CVlmSensorOdometer(CVlmSimulationParameters* parameters) : CVlmSensorOdometer()
{
    m_parameters = parameters;
    AddRejectionGroup("Rejections");
}

CVlmSensorPlatformOrientation::CVlmSensorPlatformOrientation(CVlmSimulationParameters* parameters)
    : CVlmSensorPlatformOrientation()
{
    // This kind gets no rejection group.
    m_parameters = parameters;
}

} // namespace Metier_Velmar
