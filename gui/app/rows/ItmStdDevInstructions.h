#pragma once

#include "common/time/DateTimeSpan.h"
#include "gui/app/rows/ProjectRows.h"

#include <memory>
#include <vector>

namespace Metier_UserInterface_Text {
class CNumericValueAdaptor;
}

namespace Metier_Velmar {
class CVlmDepthStdDevInstruction;
class CVlmDvlStdDevInstruction;
class CVlmEMLogStdDevInstruction;
class CVlmGpsStdDevInstruction;
class CVlmGpsStdDevThreshold;
class CVlmLblStdDevInstruction;
class CVlmOdometerStdDevInstruction;
class CVlmPeriod;
class CVlmUsblStdDevInstruction;
} // namespace Metier_Velmar

namespace Outils_Controles_HierarchicalGrid {
class CHGItmCombo;
}

namespace Application_Velmar {

class CItmNumericEdit;
class CItmSimulationTimeEdit;
using Metier_UserInterface_Text::CNumericValueAdaptor;
using Outils_Controles_HierarchicalGrid::CHGItmCombo;

// "Default": a sensor's standard-deviation instruction. The "Mode" row says whether the
// processing takes the standard deviations of the measurements ("Live") or the values typed
// here ("User defined"); the value rows open under the mode while it is user defined. An
// instruction of its own period (not the sensor's default one) also shows "From" and "To".
// Every accepted change becomes one action with the mode, the period and all the values.
class CItmStdDevInstruction : public CItmProjectSection {
public:
    // Mode, period and values as the model holds them; the value rows come or go with the
    // mode.
    void Refresh() override;
    // "From" and "To" coloured when the kind's period rule names the instruction.
    void ShowViolations(const RuleViolations& violations) override;
    bool OnChildChanging(CHGItem* item, bool cancel, std::string& text) override;
    void OnChildChanged(CHGItem* item) override;

    Metier_Velmar::CVlmPeriod* GetInstruction() const { return m_instruction; }
    CHGItmCombo* GetModeRow() const { return m_mode; }
    CItmSimulationTimeEdit* GetFromRow() const { return m_from; }
    CItmSimulationTimeEdit* GetToRow() const { return m_to; }
    // Empty while the mode is not user defined.
    const std::vector<CItmNumericEdit*>& GetValueRows() const { return m_values; }

protected:
    struct SValueRow {
        int labelId;
        const CNumericValueAdaptor* adaptor;
    };

    CItmStdDevInstruction(Metier_Velmar::CVlmPeriod* instruction, const SVlmProjectRowContext& context);
    // Builds the rows; the derived constructor calls it once the kind is set up.
    void Build(CHierarchicalGrid* grid, const char* listName, int liveId, int userDefinedId);

    virtual int ModelMode() const = 0;
    virtual bool IsDefault() const = 0;
    // The instruction's values, in the order of the value rows.
    virtual std::vector<double> ModelValues() const = 0;
    virtual std::vector<SValueRow> ValueRows() const = 0;
    virtual const Persistance::CRuntimeClass* PeriodRule() const = 0;
    // Runs the kind's action (only with a project).
    virtual void Apply(int mode, const Outils_Temps::CDateTimeSpan& begin, const Outils_Temps::CDateTimeSpan& end,
                       const std::vector<double>& values) = 0;
    virtual void BeforeRefresh() {}

private:
    void CreateValueRows();
    void DeleteValueRows();
    bool IsOwnRow(const CHGItem* item) const;

    Metier_Velmar::CVlmPeriod* m_instruction;
    CHGItmCombo* m_mode = nullptr;
    CItmSimulationTimeEdit* m_from = nullptr;
    CItmSimulationTimeEdit* m_to = nullptr;
    std::vector<CItmNumericEdit*> m_values;
};

// The overrides of one kind of instruction (its model class `Instruction`).
#define VLM_ITM_STDDEV_KIND(cls, Instruction)                                                      \
public:                                                                                            \
    cls(CHierarchicalGrid* grid, Metier_Velmar::Instruction* instruction, const SVlmProjectRowContext& context); \
                                                                                                   \
protected:                                                                                         \
    int ModelMode() const override;                                                                \
    bool IsDefault() const override;                                                               \
    std::vector<double> ModelValues() const override;                                              \
    std::vector<SValueRow> ValueRows() const override;                                             \
    const Persistance::CRuntimeClass* PeriodRule() const override;                                 \
    void Apply(int mode, const Outils_Temps::CDateTimeSpan& begin, const Outils_Temps::CDateTimeSpan& end, \
               const std::vector<double>& values) override;                                        \
                                                                                                   \
private:                                                                                           \
    Metier_Velmar::Instruction* Model() const;

// Latitude, longitude (distance adaptor), crossvariance and altitude, of a GPS or a USBL.
class CItmGpsStdDevInstruction : public CItmStdDevInstruction {
    VLM_ITM_STDDEV_KIND(CItmGpsStdDevInstruction, CVlmGpsStdDevInstruction)
};
class CItmUsblStdDevInstruction : public CItmStdDevInstruction {
    VLM_ITM_STDDEV_KIND(CItmUsblStdDevInstruction, CVlmUsblStdDevInstruction)
};

// X, Y, Z speeds of a DVL track.
class CItmDvlStdDevInstruction : public CItmStdDevInstruction {
    VLM_ITM_STDDEV_KIND(CItmDvlStdDevInstruction, CVlmDvlStdDevInstruction)
};

// One value: a depth (altitude adaptor), an EM log speed (linear speed) or an LBL range
// (distance).
class CItmDepthStdDevInstruction : public CItmStdDevInstruction {
    VLM_ITM_STDDEV_KIND(CItmDepthStdDevInstruction, CVlmDepthStdDevInstruction)
};
class CItmEMLogStdDevInstruction : public CItmStdDevInstruction {
    VLM_ITM_STDDEV_KIND(CItmEMLogStdDevInstruction, CVlmEMLogStdDevInstruction)
};
class CItmLblStdDevInstruction : public CItmStdDevInstruction {
    VLM_ITM_STDDEV_KIND(CItmLblStdDevInstruction, CVlmLblStdDevInstruction)
};

// X, Y, Z of an odometer ("Default" or "User defined"): plain numbers through the row's own
// adaptor, which takes the linear-speed adaptor's decimal separator when built and at every
// refresh.
class CItmOdometerStdDevInstruction : public CItmStdDevInstruction {
    VLM_ITM_STDDEV_KIND(CItmOdometerStdDevInstruction, CVlmOdometerStdDevInstruction)

public:
    ~CItmOdometerStdDevInstruction() override;
    const CNumericValueAdaptor& GetAdaptor() const { return *m_adaptor; }

protected:
    void BeforeRefresh() override;

private:
    std::unique_ptr<CNumericValueAdaptor> m_adaptor;
};

#undef VLM_ITM_STDDEV_KIND

// "Minimum value": the three smallest GPS standard deviations the processing accepts.
class CItmGpsStdDevThreshold : public CItmProjectSection {
public:
    CItmGpsStdDevThreshold(Metier_Velmar::CVlmGpsStdDevThreshold* threshold, CHierarchicalGrid* grid,
                           const SVlmProjectRowContext& context);
    void Refresh() override;
    bool OnChildChanging(CHGItem* item, bool cancel, std::string& text) override;
    void OnChildChanged(CHGItem* item) override;

    Metier_Velmar::CVlmGpsStdDevThreshold* GetThreshold() const { return m_threshold; }
    CItmNumericEdit* GetRow(std::size_t index) const { return m_rows.at(index); }

private:
    bool IsOwnRow(const CHGItem* item) const;

    Metier_Velmar::CVlmGpsStdDevThreshold* m_threshold;
    std::vector<CItmNumericEdit*> m_rows; // latitude, longitude, altitude
};

} // namespace Application_Velmar
