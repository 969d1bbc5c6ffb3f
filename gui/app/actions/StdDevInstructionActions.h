/*
 * Declares seven actions, one per standard-deviation instruction kind, generated by three macros
 * according to the shape of the values: a single value, a position, or x, y, z. Each action holds
 * an instruction pointer that its destructor does not free, the mode as a 32-bit integer, begin
 * and end as time spans, and copies of the values. Class and instruction type names are built by
 * token pasting, so a kind Foo needs a Metier_Velmar::CVlmFooStdDevInstruction. Execute is only
 * declared here; its body comes from the macro of the same shape in the implementation.
 */
#pragma once

#include "gui/app/actions/VlmUserAction.h"
#include "model/values/StdDevInstructions.h"

namespace Application_Velmar_Action {

using Application_Velmar::CVlmDocument;
using Application_Velmar::CVlmUserAction;
using Outils_Temps::CDateTimeSpan;

// Mode, bounds and values of a standard-deviation instruction; its default flag stays. One
// hint per kind: DVL 36, GPS 37, USBL 38, depth 39, LBL 40, EM log 41, odometer 42.

#define VLM_CHANGE_SINGLE_STDDEV_ACTION(Kind)                                                      \
    class CVlmActChange##Kind##StdDevInstruction : public CVlmUserAction {                         \
        DECLARE_DYNAMIC_CLASS(CVlmActChange##Kind##StdDevInstruction)                              \
    public:                                                                                        \
        CVlmActChange##Kind##StdDevInstruction(CVlmDocument* document,                             \
                                               Metier_Velmar::CVlm##Kind##StdDevInstruction* instruction, \
                                               std::int32_t mode, const CDateTimeSpan& begin,      \
                                               const CDateTimeSpan& end, double value)             \
            : CVlmUserAction(document), m_instruction(instruction), m_mode(mode), m_begin(begin),  \
              m_end(end), m_value(value) {}                                                        \
        bool Execute() override;                                                                   \
                                                                                                   \
    private:                                                                                       \
        Metier_Velmar::CVlm##Kind##StdDevInstruction* m_instruction;                               \
        std::int32_t m_mode;                                                                       \
        CDateTimeSpan m_begin;                                                                     \
        CDateTimeSpan m_end;                                                                       \
        double m_value;                                                                            \
    };

// The kinds under each macro here must be the kinds under the same shape's Execute macro. That
// Execute reads the members this macro declares, m_value for this shape, and the instruction's
// fields of the same names.
VLM_CHANGE_SINGLE_STDDEV_ACTION(Depth)
VLM_CHANGE_SINGLE_STDDEV_ACTION(Lbl)
VLM_CHANGE_SINGLE_STDDEV_ACTION(EMLog)
#undef VLM_CHANGE_SINGLE_STDDEV_ACTION

#define VLM_CHANGE_POSITION_STDDEV_ACTION(Kind)                                                    \
    class CVlmActChange##Kind##StdDevInstruction : public CVlmUserAction {                         \
        DECLARE_DYNAMIC_CLASS(CVlmActChange##Kind##StdDevInstruction)                              \
    public:                                                                                        \
        CVlmActChange##Kind##StdDevInstruction(CVlmDocument* document,                             \
                                               Metier_Velmar::CVlm##Kind##StdDevInstruction* instruction, \
                                               std::int32_t mode, const CDateTimeSpan& begin,      \
                                               const CDateTimeSpan& end, double latitude, double longitude, \
                                               double crossvariance, double altitude)              \
            : CVlmUserAction(document), m_instruction(instruction), m_mode(mode), m_begin(begin),  \
              m_end(end), m_latitude(latitude), m_longitude(longitude), m_crossvariance(crossvariance), \
              m_altitude(altitude) {}                                                              \
        bool Execute() override;                                                                   \
                                                                                                   \
    private:                                                                                       \
        Metier_Velmar::CVlm##Kind##StdDevInstruction* m_instruction;                               \
        std::int32_t m_mode;                                                                       \
        CDateTimeSpan m_begin;                                                                     \
        CDateTimeSpan m_end;                                                                       \
        double m_latitude;                                                                         \
        double m_longitude;                                                                        \
        double m_crossvariance;                                                                    \
        double m_altitude;                                                                         \
    };

VLM_CHANGE_POSITION_STDDEV_ACTION(Gps)
VLM_CHANGE_POSITION_STDDEV_ACTION(Usbl)
#undef VLM_CHANGE_POSITION_STDDEV_ACTION

#define VLM_CHANGE_XYZ_STDDEV_ACTION(Kind)                                                         \
    class CVlmActChange##Kind##StdDevInstruction : public CVlmUserAction {                         \
        DECLARE_DYNAMIC_CLASS(CVlmActChange##Kind##StdDevInstruction)                              \
    public:                                                                                        \
        CVlmActChange##Kind##StdDevInstruction(CVlmDocument* document,                             \
                                               Metier_Velmar::CVlm##Kind##StdDevInstruction* instruction, \
                                               std::int32_t mode, const CDateTimeSpan& begin,      \
                                               const CDateTimeSpan& end, double x, double y, double z) \
            : CVlmUserAction(document), m_instruction(instruction), m_mode(mode), m_begin(begin),  \
              m_end(end), m_x(x), m_y(y), m_z(z) {}                                                \
        bool Execute() override;                                                                   \
                                                                                                   \
    private:                                                                                       \
        Metier_Velmar::CVlm##Kind##StdDevInstruction* m_instruction;                               \
        std::int32_t m_mode;                                                                       \
        CDateTimeSpan m_begin;                                                                     \
        CDateTimeSpan m_end;                                                                       \
        double m_x;                                                                                \
        double m_y;                                                                                \
        double m_z;                                                                                \
    };

VLM_CHANGE_XYZ_STDDEV_ACTION(Dvl)
VLM_CHANGE_XYZ_STDDEV_ACTION(Odometer)
#undef VLM_CHANGE_XYZ_STDDEV_ACTION

} // namespace Application_Velmar_Action
