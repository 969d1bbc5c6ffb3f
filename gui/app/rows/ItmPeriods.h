#pragma once

#include "gui/app/rows/ProjectRows.h"

#include <initializer_list>

namespace Metier_Velmar {
class CVlmAltitudeMode;
class CVlmOutputRate;
class CVlmPeriod;
class CVlmRejectionInstruction;
class CVlmZupt;
} // namespace Metier_Velmar

namespace Outils_Controles_HierarchicalGrid {
class CHGItmCombo;
}

namespace Application_Velmar {

class CItmNumericEdit;
class CItmSimulationTimeEdit;
using Outils_Controles_HierarchicalGrid::CHGItmCombo;

// A period of the project shown as three rows: its mode (or value), "From" and "To". The
// section accepts the changes of its three rows and turns them into one action.
class CItmPeriodSection : public CItmProjectSection {
public:
    bool OnChildChanging(CHGItem* item, bool cancel, std::string& text) override;
    void OnChildChanged(CHGItem* item) override;

    Metier_Velmar::CVlmPeriod* GetPeriod() const { return m_period; }
    const Persistance::CObject* GetModelObject() const override;
    CItmSimulationTimeEdit* GetFromRow() const { return m_from; }
    CItmSimulationTimeEdit* GetToRow() const { return m_to; }

protected:
    CItmPeriodSection(int captionId, Metier_Velmar::CVlmPeriod* period, const SVlmProjectRowContext& context);
    // Appends the first row, then "From" and "To" on the period's bounds.
    void AppendRows(CHGItem* first);
    // The bounds shown again.
    void RefreshPeriod();
    // One action with the rows' values (only with a project).
    virtual void Apply() = 0;
    bool IsOwnRow(const CHGItem* item) const;

    Metier_Velmar::CVlmPeriod* m_period;
    CHGItem* m_first = nullptr;
    CItmSimulationTimeEdit* m_from = nullptr;
    CItmSimulationTimeEdit* m_to = nullptr;
};

// A period whose first row is a mode picked from a shared list.
class CItmModePeriodSection : public CItmPeriodSection {
public:
    CHGItmCombo* GetModeRow() const { return m_mode; }
    // Mode, from and to as the model holds them.
    void Refresh() override;

protected:
    CItmModePeriodSection(CHierarchicalGrid* grid, int captionId, Metier_Velmar::CVlmPeriod* period,
                          const SVlmProjectRowContext& context, const char* listName, std::initializer_list<int> entries,
                          int modeLabelId);
    virtual int ModelMode() const = 0;

    CHGItmCombo* m_mode = nullptr;
};

// "Altitude mode": Live, None, Gps, Depth sensor, Hydro.
class CItmAltitudeMode : public CItmModePeriodSection {
public:
    CItmAltitudeMode(CHierarchicalGrid* grid, Metier_Velmar::CVlmAltitudeMode* altitudeMode,
                     const SVlmProjectRowContext& context);
    void ShowViolations(const RuleViolations& violations) override;
    Metier_Velmar::CVlmAltitudeMode* GetAltitudeMode() const;

protected:
    int ModelMode() const override;
    void Apply() override;
};

// "ZUPT": Live, None, Static 10 m/s, Static 0.1 m/s, Autostatic, Autostatic bench, ANC.
class CItmZupt : public CItmModePeriodSection {
public:
    CItmZupt(CHierarchicalGrid* grid, Metier_Velmar::CVlmZupt* zupt, const SVlmProjectRowContext& context);
    void ShowViolations(const RuleViolations& violations) override;
    Metier_Velmar::CVlmZupt* GetZupt() const;

protected:
    int ModelMode() const override;
    void Apply() override;
};

// "Rejection": Live, Always true, Always false, Automatic reacquisition.
class CItmRejectionInstruction : public CItmModePeriodSection {
public:
    CItmRejectionInstruction(CHierarchicalGrid* grid, Metier_Velmar::CVlmRejectionInstruction* instruction,
                             const SVlmProjectRowContext& context);
    void ShowViolations(const RuleViolations& violations) override;
    Metier_Velmar::CVlmRejectionInstruction* GetInstruction() const;

protected:
    int ModelMode() const override;
    void Apply() override;
};

// "Output rate": the interval in the rate adaptor's unit, then the period.
class CItmOutputRate : public CItmPeriodSection {
public:
    CItmOutputRate(CHierarchicalGrid* grid, Metier_Velmar::CVlmOutputRate* outputRate,
                   const SVlmProjectRowContext& context);
    void Refresh() override;
    // The value and the period are coloured each by its own rule.
    void ShowViolations(const RuleViolations& violations) override;
    Metier_Velmar::CVlmOutputRate* GetOutputRate() const;
    CItmNumericEdit* GetValueRow() const { return m_value; }

protected:
    void Apply() override;

    CItmNumericEdit* m_value = nullptr;
};

} // namespace Application_Velmar
