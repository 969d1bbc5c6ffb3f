#pragma once

#include "gui/app/actions/VlmUserAction.h"
#include "model/periods/Period.h"

namespace Application_Velmar_Action {

using Application_Velmar::CVlmDocument;
using Application_Velmar::CVlmUserAction;
using Metier_Velmar::CVlmAltitudeMode;
using Metier_Velmar::CVlmOutputRate;
using Metier_Velmar::CVlmZupt;
using Outils_Temps::CDateTimeSpan;

// A new ZUPT period (bounds 0, mode 0). Hint 15; message 336 when it cannot be made.
class CVlmActAddZupt : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActAddZupt)
public:
    explicit CVlmActAddZupt(CVlmDocument* document) : CVlmUserAction(document) {}
    bool Execute() override;
};

// A new output-rate period (bounds 0, rate 10.0). Hint 16; message 337.
class CVlmActAddOutputRate : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActAddOutputRate)
public:
    explicit CVlmActAddOutputRate(CVlmDocument* document) : CVlmUserAction(document) {}
    bool Execute() override;
};

// A new altitude-mode period (bounds 0, mode 0); refused with message 751 for the land and
// airborne systems (equipment codes 13 to 15). Hint 17.
class CVlmActAddAltitudeMode : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActAddAltitudeMode)
public:
    explicit CVlmActAddAltitudeMode(CVlmDocument* document) : CVlmUserAction(document) {}
    bool Execute() override;
};

// Mode and bounds of a ZUPT period. Hint 18.
class CVlmActChangeZupt : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActChangeZupt)
public:
    CVlmActChangeZupt(CVlmDocument* document, CVlmZupt* zupt, std::int32_t mode, const CDateTimeSpan& begin,
                      const CDateTimeSpan& end)
        : CVlmUserAction(document), m_zupt(zupt), m_mode(mode), m_begin(begin), m_end(end) {}
    bool Execute() override;

private:
    CVlmZupt* m_zupt;
    std::int32_t m_mode;
    CDateTimeSpan m_begin;
    CDateTimeSpan m_end;
};

// Rate and bounds of an output-rate period. Hint 19.
class CVlmActChangeOutputRate : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActChangeOutputRate)
public:
    CVlmActChangeOutputRate(CVlmDocument* document, CVlmOutputRate* outputRate, double rate,
                            const CDateTimeSpan& begin, const CDateTimeSpan& end)
        : CVlmUserAction(document), m_outputRate(outputRate), m_rate(rate), m_begin(begin), m_end(end) {}
    bool Execute() override;

private:
    CVlmOutputRate* m_outputRate;
    double m_rate;
    CDateTimeSpan m_begin;
    CDateTimeSpan m_end;
};

// Mode and bounds of an altitude-mode period. Hint 20.
class CVlmActChangeAltitudeMode : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActChangeAltitudeMode)
public:
    CVlmActChangeAltitudeMode(CVlmDocument* document, CVlmAltitudeMode* altitudeMode, std::int32_t mode,
                              const CDateTimeSpan& begin, const CDateTimeSpan& end)
        : CVlmUserAction(document), m_altitudeMode(altitudeMode), m_mode(mode), m_begin(begin), m_end(end) {}
    bool Execute() override;

private:
    CVlmAltitudeMode* m_altitudeMode;
    std::int32_t m_mode;
    CDateTimeSpan m_begin;
    CDateTimeSpan m_end;
};

// Take a period out of the project, send hints 21, 22, 23, then delete it.
class CVlmActRemoveZupt : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActRemoveZupt)
public:
    CVlmActRemoveZupt(CVlmDocument* document, CVlmZupt* zupt) : CVlmUserAction(document), m_zupt(zupt) {}
    bool Execute() override;

private:
    CVlmZupt* m_zupt;
};

class CVlmActRemoveOutputRate : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActRemoveOutputRate)
public:
    CVlmActRemoveOutputRate(CVlmDocument* document, CVlmOutputRate* outputRate)
        : CVlmUserAction(document), m_outputRate(outputRate) {}
    bool Execute() override;

private:
    CVlmOutputRate* m_outputRate;
};

class CVlmActRemoveAltitudeMode : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActRemoveAltitudeMode)
public:
    CVlmActRemoveAltitudeMode(CVlmDocument* document, CVlmAltitudeMode* altitudeMode)
        : CVlmUserAction(document), m_altitudeMode(altitudeMode) {}
    bool Execute() override;

private:
    CVlmAltitudeMode* m_altitudeMode;
};

} // namespace Application_Velmar_Action
