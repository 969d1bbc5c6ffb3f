#pragma once

#include "common/time/DateTime.h"
#include "common/time/DateTimeSpan.h"
#include "common/types/LeverArm.h"
#include "common/types/Misalignment.h"
#include "common/types/Position.h"
#include "gui/app/document/DocumentEx.h"
#include "gui/app/document/UpdateHint.h"
#include "gui/app/model/Project.h"
#include "gui/core/DataFileTypeDetection.h"
#include "gui/core/DataFileWatchers.h"
#include "gui/core/UiServices.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Metier_Velmar {
class CVlmAltitudeMode;
class CVlmDataFileChannel;
class CVlmDepthStdDevInstruction;
class CVlmEMLogStdDevInstruction;
class CVlmGpsStdDevThreshold;
class CVlmLblStdDevInstruction;
class CVlmOutputRate;
class CVlmRejectionInstruction;
class CVlmSensor;
class CVlmSensorDepth;
class CVlmSensorEMLog;
class CVlmSensorGps;
class CVlmSensorLbl;
class CVlmSensorPlatformOrientation;
class CVlmSensorUsbl;
class CVlmZupt;
} // namespace Metier_Velmar

namespace Metier_Velmar_DataModel {
class CVlmEnumDef;
class CVlmMeasureDef;
} // namespace Metier_Velmar_DataModel

namespace Metier_Velmar_Graphics {
class CVlm1DGraph;
}

namespace Application_Velmar {

class CVlmChannelLabels;

using Metier_Velmar::CVlmDataFile;
using Metier_Velmar::CVlmProject;
using Outils_Temps::CDateTimeSpan;

// What the document reaches beyond its project: the operator's dialogs, the watchers of its
// packet files, the data-file type detection and the channel-label table (none: channel
// names shown as they are). The application owns them; they outlive the document.
struct SVlmDocumentServices {
    Outils_Application::UiServices& ui;
    Outils_Application::IDataFileWatchers& watchers;
    const Outils_Application::IDataFileTypeDetection& typeDetection;
    const CVlmChannelLabels* channelLabels = nullptr;
};

// The project document: owns the open project (none while the document is empty), reads and
// writes its project file, offers one member per user action and starts, stops and asks the
// analyzers of its data files. Every change of the project goes through a user action run
// by ExecuteAction, which marks the document modified and tells the views with one update
// hint. User-interface thread only.
class CVlmDocument : public Application::CDocumentEx {
public:
    explicit CVlmDocument(const SVlmDocumentServices& services);
    ~CVlmDocument() override;

    // The open project, null when the document is empty.
    CVlmProject* GetProject() const { return m_project.get(); }
    // Replaces the project (the caller emptied the document first); null empties it.
    void SetProject(std::unique_ptr<CVlmProject> project);

    // Stores the project (one object) or, loading, replaces the project by the one read.
    void Serialize(Persistance::CArchive& ar) override;
    // Reads a project file whole; only then empties the document (DeleteContents) and takes
    // the project read. On failure the document is left as it was and `error` names the
    // path and the cause.
    bool LoadProjectFile(const std::string& path, std::string& error);
    // Writes the project to `path` (through a new file that replaces the old one once whole);
    // false and the cause when there is no project or the file cannot be written.
    bool SaveProjectFile(const std::string& path, std::string& error) const;

    // Stops every analyzer and the monitor, drops the project and the action history. Notices
    // of the threads that arrive later carry an older generation.
    void DeleteContents() override;
    Outils_Application::DocumentGeneration GetGeneration() const { return m_generation; }

    // Set by every action that changes the project; makes the next processing run ask for a
    // save. Cleared when a project is created, opened or saved.
    bool IsParametersChanged() const { return m_parametersChanged; }
    void SetParametersChanged(bool changed) { m_parametersChanged = changed; }
    // The modified flag and the parameters-changed flag, set together by a change.
    void SetModifiedFlags();
    // True from the new-project wizard's confirmation to the next new, open or empty document.
    bool IsNewProject() const { return m_newProject; }
    void SetNewProject(bool newProject) { m_newProject = newProject; }

    Outils_Application::UiServices& GetUiServices() const { return m_services.ui; }
    Outils_Application::IDataFileWatchers& GetWatchers() const { return m_services.watchers; }
    const Outils_Application::IDataFileTypeDetection& GetTypeDetection() const { return m_services.typeDetection; }
    // The label of a channel name through the application's table; false when it has none.
    bool TranslateChannelLabel(const std::string& channelName, std::string& label) const;

    // Data-file machinery. The analyzer of the output data file reports channels only; the
    // others also find the file's start time and first position.
    void StartAnalyzer(CVlmDataFile* dataFile);
    // Stops the file's analyzer; `deleteAnalyzer` forgets it (the next start scans from the
    // first packet). Always true.
    bool StopAnalyzer(CVlmDataFile* dataFile, bool deleteAnalyzer);
    // Both found flags false unless a project is open and the file's input analyzer found them.
    void GetStartTimeAndPosition(CVlmDataFile* dataFile, bool& timeFound, Outils_Temps::CDateTime& time,
                                 bool& positionFound, Metier_Positioning::CPosition& position);

    // Members running one user action each; they do nothing without a project. Defined with
    // the actions (library gui_app_actions).

    // Add commands of the Simulation menu.
    void OnAddDataFile();
    void OnAddSensorGps();
    void OnAddSensorDvl();
    void OnAddSensorEMLog();
    void OnAddSensorDepth();
    void OnAddSensorUsbl();
    void OnAddSensorLbl();
    void OnAddSensorOdometer();
    void OnAddSensorEventMarker();
    void OnAddSensorPlatformOrientation();
    void OnAddZupt();
    void OnAddOutputRate();
    void OnAddAltitudeMode();

    void ChangeRejectionInstruction(Metier_Velmar::CVlmRejectionInstruction* instruction, std::int32_t mode,
                                    const CDateTimeSpan& begin, const CDateTimeSpan& end);
    void ChangeDataFileTimeOffset(CVlmDataFile* dataFile, const CDateTimeSpan& timeOffset);
    void ChangeSensorTimeOffset(Metier_Velmar::CVlmSensor* sensor, const CDateTimeSpan& timeOffset);
    void ChangeSensorSynchronizedOutput(Metier_Velmar::CVlmSensor* sensor, bool synchronizedOutput);
    void ChangeSensorDataFileChannel(Metier_Velmar::CVlmSensor* sensor, Metier_Velmar::CVlmDataFileChannel* channel);
    void ChangeSensorGps(Metier_Velmar::CVlmSensorGps* sensor, const Metier_Positioning::CLeverArm& leverArm);
    void ChangeSensorEMLog(Metier_Velmar::CVlmSensorEMLog* sensor, const Metier_Positioning::CLeverArm& leverArm);
    void ChangeSensorDepth(Metier_Velmar::CVlmSensorDepth* sensor, const Metier_Positioning::CLeverArm& leverArm);
    void ChangeSensorUsbl(Metier_Velmar::CVlmSensorUsbl* sensor, const Metier_Positioning::CLeverArm& leverArm);
    void ChangeSensorLbl(Metier_Velmar::CVlmSensorLbl* sensor, const Metier_Positioning::CLeverArm& leverArm);
    void ChangeSensorPlatformOrientation(Metier_Velmar::CVlmSensorPlatformOrientation* sensor,
                                         const Metier_Positioning::CLeverArm& insLeverArm,
                                         const Metier_Positioning::CMisalignment& insMisalignment,
                                         const Metier_Positioning::CLeverArm& platformLeverArm,
                                         const Metier_Positioning::CMisalignment& platformMisalignment);
    void ChangeZupt(Metier_Velmar::CVlmZupt* zupt, std::int32_t mode, const CDateTimeSpan& begin,
                    const CDateTimeSpan& end);
    void ChangeAltitudeMode(Metier_Velmar::CVlmAltitudeMode* altitudeMode, std::int32_t mode,
                            const CDateTimeSpan& begin, const CDateTimeSpan& end);
    void ChangeGpsStdDevThreshold(Metier_Velmar::CVlmGpsStdDevThreshold* threshold, double latitude,
                                  double longitude, double altitude);
    void ChangeDepthStdDevInstruction(Metier_Velmar::CVlmDepthStdDevInstruction* instruction, std::int32_t mode,
                                      const CDateTimeSpan& begin, const CDateTimeSpan& end, double value);
    void ChangeLblStdDevInstruction(Metier_Velmar::CVlmLblStdDevInstruction* instruction, std::int32_t mode,
                                    const CDateTimeSpan& begin, const CDateTimeSpan& end, double value);
    void ChangeEMLogStdDevInstruction(Metier_Velmar::CVlmEMLogStdDevInstruction* instruction, std::int32_t mode,
                                      const CDateTimeSpan& begin, const CDateTimeSpan& end, double value);
    void RemoveDataFile(CVlmDataFile* dataFile);
    void RemoveSensor(Metier_Velmar::CVlmSensor* sensor);
    void RemoveRejectionInstruction(Metier_Velmar::CVlmRejectionInstruction* instruction);
    void RemoveZupt(Metier_Velmar::CVlmZupt* zupt);
    void RemoveOutputRate(Metier_Velmar::CVlmOutputRate* outputRate);
    void RemoveAltitudeMode(Metier_Velmar::CVlmAltitudeMode* altitudeMode);
    void Remove1DGraph(Metier_Velmar_Graphics::CVlm1DGraph* graph);
    void AddInstantValuesMeasure(const Metier_Velmar_DataModel::CVlmMeasureDef* definition);
    void AddInstantValuesEnum(const Metier_Velmar_DataModel::CVlmEnumDef* definition);
    void RemoveInstantValuesMeasure(Metier_Velmar_InstantValues::CVlmInstantValuesMeasure* entry);
    void RemoveInstantValuesEnum(Metier_Velmar_InstantValues::CVlmInstantValuesEnum* entry);

private:
    // The project's data models read its files where the watchers' readers do.
    void AdoptProject();

    SVlmDocumentServices m_services;
    std::unique_ptr<CVlmProject> m_project;
    bool m_parametersChanged = false;
    bool m_newProject = false;
    Outils_Application::DocumentGeneration m_generation = 1;
};

} // namespace Application_Velmar
