#pragma once

#include "gui/app/actions/VlmUserAction.h"
#include "gui/app/model/InstantValuesSettings.h"

namespace Application_Velmar_Action {

using Application_Velmar::CVlmDocument;
using Application_Velmar::CVlmUserAction;
using Metier_Velmar_InstantValues::CVlmInstantValuesEnum;
using Metier_Velmar_InstantValues::CVlmInstantValuesMeasure;

// A field of the data model shown by the value view: refused silently when it is already
// there; message 802 or 803 when no entry can be made. Hints 32 and 33.
class CVlmActAddInstantValuesMeasure : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActAddInstantValuesMeasure)
public:
    CVlmActAddInstantValuesMeasure(CVlmDocument* document, const Metier_Velmar_DataModel::CVlmMeasureDef* definition)
        : CVlmUserAction(document), m_definition(definition) {}
    bool Execute() override;

private:
    const Metier_Velmar_DataModel::CVlmMeasureDef* m_definition;
};

class CVlmActAddInstantValuesEnum : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActAddInstantValuesEnum)
public:
    CVlmActAddInstantValuesEnum(CVlmDocument* document, const Metier_Velmar_DataModel::CVlmEnumDef* definition)
        : CVlmUserAction(document), m_definition(definition) {}
    bool Execute() override;

private:
    const Metier_Velmar_DataModel::CVlmEnumDef* m_definition;
};

// Hints 34 and 35 while the entry is alive, then it is removed and deleted.
class CVlmActRemoveInstantValuesMeasure : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActRemoveInstantValuesMeasure)
public:
    CVlmActRemoveInstantValuesMeasure(CVlmDocument* document, CVlmInstantValuesMeasure* entry)
        : CVlmUserAction(document), m_entry(entry) {}
    bool Execute() override;

private:
    CVlmInstantValuesMeasure* m_entry;
};

class CVlmActRemoveInstantValuesEnum : public CVlmUserAction {
    DECLARE_DYNAMIC_CLASS(CVlmActRemoveInstantValuesEnum)
public:
    CVlmActRemoveInstantValuesEnum(CVlmDocument* document, CVlmInstantValuesEnum* entry)
        : CVlmUserAction(document), m_entry(entry) {}
    bool Execute() override;

private:
    CVlmInstantValuesEnum* m_entry;
};

} // namespace Application_Velmar_Action
