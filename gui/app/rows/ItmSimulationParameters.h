#pragma once

#include "gui/app/rows/ProjectRows.h"

namespace Outils_Controles_HierarchicalGrid {
class CHGItmCombo;
class CHGItmEdit;
} // namespace Outils_Controles_HierarchicalGrid

namespace Application_Velmar {

class CItmLatitudeLongitudeEdit;
class CItmNumericEdit;
class CItmSimulationTimeEdit;
using Outils_Controles_HierarchicalGrid::CHGItmCombo;
using Outils_Controles_HierarchicalGrid::CHGItmEdit;

// "Simulation parameters": algorithm, IMU data frequency (read only), processing begin and
// end, default output rate, GPS altitude reference, the reference position (collapsed) and
// the heave calculation, with the sea state under it while the heave is computed in real
// time. An accepted change becomes one action with all the values.
class CItmSimulationParameters : public CItmProjectSection {
public:
    CItmSimulationParameters(CHierarchicalGrid* grid, Metier_Velmar::CVlmSimulationParameters* parameters,
                             const SVlmProjectRowContext& context);

    // The values as the model holds them; the sea-state row comes or goes with the heave
    // algorithm. The IMU data frequency is left as it was.
    void Refresh() override;
    // "Begin" and "End" on a simulation-period violation; "Default output rate" on its own.
    void ShowViolations(const RuleViolations& violations) override;
    bool OnChildChanging(CHGItem* item, bool cancel, std::string& text) override;
    void OnChildChanged(CHGItem* item) override;

    CHGItmCombo* GetAlgorithmRow() const { return m_algorithm; }
    CHGItmCombo* GetGpsAltitudeReferenceRow() const { return m_gpsAltitudeReference; }
    CHGItmEdit* GetImuDataFrequencyRow() const { return m_imuDataFrequency; }
    CItmSimulationTimeEdit* GetBeginRow() const { return m_begin; }
    CItmSimulationTimeEdit* GetEndRow() const { return m_end; }
    CItmNumericEdit* GetDefaultOutputRateRow() const { return m_defaultOutputRate; }
    CItmLatitudeLongitudeEdit* GetLatitudeRow() const { return m_latitude; }
    CItmLatitudeLongitudeEdit* GetLongitudeRow() const { return m_longitude; }
    CItmNumericEdit* GetAltitudeRow() const { return m_altitude; }
    CHGItmCombo* GetHeaveRow() const { return m_heave; }
    // Null unless the heave algorithm is the real-time one.
    CHGItmCombo* GetSeaStateRow() const { return m_seaState; }

    // "100 Hz", or "Unknown or unsupported" for 0.
    static std::string ImuDataFrequencyText(int hertz);

private:
    bool IsEditableRow(const CHGItem* item) const;
    CHGItmCombo* NewSeaStateRow() const;

    Metier_Velmar::CVlmSimulationParameters* m_parameters;
    CHierarchicalGrid* m_grid;
    CHGItmCombo* m_algorithm = nullptr;
    CHGItmCombo* m_gpsAltitudeReference = nullptr;
    CHGItmEdit* m_imuDataFrequency = nullptr;
    CItmSimulationTimeEdit* m_begin = nullptr;
    CItmSimulationTimeEdit* m_end = nullptr;
    CItmNumericEdit* m_defaultOutputRate = nullptr;
    CItmLatitudeLongitudeEdit* m_latitude = nullptr;
    CItmLatitudeLongitudeEdit* m_longitude = nullptr;
    CItmNumericEdit* m_altitude = nullptr;
    CHGItmCombo* m_heave = nullptr;
    CHGItmCombo* m_seaState = nullptr;
};

} // namespace Application_Velmar
