#pragma once

#include "gui/app/document/DocumentView.h"
#include "gui/app/rows/ProjectRows.h"
#include "gui/core/DataFileWatchers.h"

#include <string>

namespace Metier_Velmar {
class CVlmAltitudeMode;
class CVlmOutputRate;
class CVlmSensor;
class CVlmZupt;
} // namespace Metier_Velmar

namespace Application_Velmar {

class CItmDataFiles;
class CItmSensor;
class CItmSimulationParameters;
class CItmTavixConfiguration;
class IVlmSimulationRun;

// What the processing view's rules need of its window: showing it, the Process/Stop button
// and the button's 500 ms timer.
class IVlmProcessingWindow {
public:
    virtual ~IVlmProcessingWindow() = default;
    virtual void ShowView(bool shown) = 0;
    virtual std::string GetButtonText() const = 0;
    // Sets the caption and repaints the button at once.
    virtual void SetButtonText(const std::string& text) = 0;
    // (Re)starts the repeating timer; its ticks come back as OnButtonTimer.
    virtual void StartButtonTimer(int milliseconds) = 0;
    virtual void KillButtonTimer() = 0;
};

// The processing view without its window: the open project as a tree of rows in the grid
// (data files, simulation parameters, INS configuration, then the Sensors, ZUPT, output-rate
// and altitude-mode collections that have members), kept in step with the project by the
// document's update hints, coloured where the parameters break a rule; its Remove and
// Add-rejection-instruction commands and its Process/Stop button. It never changes the
// model itself: the rows and commands go through the document. It listens to the document
// for its whole life. User-interface thread only.
class CVlmProcessingTree : public Application::IDocumentView {
public:
    static constexpr int kButtonTimerMilliseconds = 500;
    static constexpr int kCaptionProcess = 322;
    static constexpr int kCaptionStop = 323;

    // The run may be null (the button then only starts its timer); the window may be null.
    CVlmProcessingTree(CHierarchicalGrid& grid, const SVlmProjectRowContext& context, IVlmSimulationRun* run,
                       IVlmProcessingWindow* window);
    ~CVlmProcessingTree() override;
    CVlmProcessingTree(const CVlmProcessingTree&) = delete;
    CVlmProcessingTree& operator=(const CVlmProcessingTree&) = delete;

    // The window shown only with a project; the rows built, the sensor and period rows
    // collapsed, nothing selected, the data files in view, the violations coloured.
    void OnInitialUpdate();
    void OnUpdate(Application::IDocumentView* sender, int hint, Persistance::CObject* object) override;

    // Every row again from the project (none without one); nothing selected.
    void RebuildRows();
    // The row of a sensor, ZUPT, output-rate or altitude-mode period as the last of its
    // collection (made as the last top-level row when missing), in view and selected. No
    // altitude-mode row for a land or airborne INS; no row for a sensor of no known kind.
    void AddSensorRow(Metier_Velmar::CVlmSensor* sensor);
    void AddZuptRow(Metier_Velmar::CVlmZupt* zupt);
    void AddOutputRateRow(Metier_Velmar::CVlmOutputRate* outputRate);
    void AddAltitudeModeRow(Metier_Velmar::CVlmAltitudeMode* altitudeMode);
    // Validates the parameters and has every row colour what the violations name.
    void ShowBadParameters();
    // Every row formatted again (new notations or units), under the wait cursor.
    void RefreshAllRows();

    // Commands of the view.
    bool CanAddRejectionInstruction() const;
    void OnAddRejectionInstruction();
    bool CanRemove() const;
    void OnRemove();
    // The context menu for the project's INS type.
    int GetContextMenuId() const;

    // The Process/Stop button: stop while the engine runs, else start and run the timer.
    void OnProcessButton();
    // A tick: the caption follows the engine; the timer ends once the engine is seen stopped.
    void OnButtonTimer();
    // "Process" or "Stop processing" (only with a project; set only when it differs).
    void UpdateProcessButton();
    bool IsButtonTimerRunning() const { return m_timerRunning; }

    CHierarchicalGrid& GetGrid() const { return m_grid; }
    const SVlmProjectRowContext& GetContext() const { return m_context; }
    CItmDataFiles* GetDataFiles() const { return m_dataFiles; }
    CItmSimulationParameters* GetSimulationParameters() const { return m_simulationParameters; }
    CItmTavixConfiguration* GetTavixConfiguration() const { return m_tavixConfiguration; }
    CHGItmSection* GetSensors() const { return m_sensors; }
    CHGItmSection* GetZupts() const { return m_zupts; }
    CHGItmSection* GetOutputRates() const { return m_outputRates; }
    CHGItmSection* GetAltitudeModes() const { return m_altitudeModes; }
    // The row of a sensor (compared by identity only), or null.
    CItmSensor* FindSensorRow(const Persistance::CObject* sensor) const;

private:
    void ClearRowPointers();
    // No rows; they stand for the document's current project.
    void ClearRows();
    // False once the document dropped the project the rows were built from: the rows point
    // into it and are built again before anything reads them.
    bool RowsAreCurrent() const;
    // Appends row to the collection (made with its caption when missing), in view, selected.
    void AddCollectionRow(CHGItmSection*& collection, int captionId, CHGItem* row);
    // Deletes the row of `object` in the collection (identity only); an emptied collection
    // goes too.
    template <class Row> void RemoveCollectionRow(CHGItmSection*& collection, const Persistance::CObject* object);
    template <class Row> Row* FindCollectionRow(CHGItmSection* collection, const Persistance::CObject* object) const;
    CItmSensor* FindSensorRowOfInstruction(const Persistance::CObject* instruction) const;
    // True for the hints the tree answers.
    bool HandleHint(int hint, Persistance::CObject* object);
    bool IsSimulationRunning();

    CHierarchicalGrid& m_grid;
    SVlmProjectRowContext m_context;
    IVlmSimulationRun* m_run;
    IVlmProcessingWindow* m_window;
    CItmDataFiles* m_dataFiles = nullptr;
    CItmSimulationParameters* m_simulationParameters = nullptr;
    CItmTavixConfiguration* m_tavixConfiguration = nullptr;
    CHGItmSection* m_sensors = nullptr;
    CHGItmSection* m_zupts = nullptr;
    CHGItmSection* m_outputRates = nullptr;
    CHGItmSection* m_altitudeModes = nullptr;
    bool m_timerRunning = false;
    Outils_Application::DocumentGeneration m_rowsGeneration = 0;
    bool m_rebuilding = false;
    CHGItem* m_lastAdded = nullptr; // while rebuilding
};

} // namespace Application_Velmar
