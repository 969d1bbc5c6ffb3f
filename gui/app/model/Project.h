#pragma once

#include "gui/app/model/InstantValuesSettings.h"
#include "gui/viewing/DataModel.h"
#include "gui/viewing/graphs/Vlm1DSettings.h"
#include "model/parameters/SimulationParameters.h"

#include <memory>
#include <string>

namespace Metier_Velmar {

// The open project, root object of the project file: the processing parameters, the data
// model rebuilt from their packet files (never stored), the graph view's settings and the
// value view's settings.
class CVlmProject : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlmProject)
public:
    // Empty parameters (no main input or output path), empty model and settings.
    CVlmProject();
    // A new project on its main input file and result file (channels read from the input).
    CVlmProject(const std::string& mainInputPath, const std::string& outputPath);
    ~CVlmProject() override;
    CVlmProject(const CVlmProject&) = delete;
    CVlmProject& operator=(const CVlmProject&) = delete;

    // Version 3: the CVlmObject part, the parameters, the 1D settings, the instant-values
    // settings (objects). Versions 1 and 2 have no instant values (new empty ones are made);
    // version 1's 1D settings get their project here. Reading replaces the members only once
    // the whole project has read; the data model is always a new empty one. A project read
    // without 1D settings has none (the graph actions then refuse).
    void Serialize(CArchive& ar) override;

    // Where the data models read the packet files from (the file system when null); not owned.
    void SetReaderSource(Persistance_Kvf::IKvfReaderSource* source);
    // A new data model with the layers of the main input file, the output file, then each
    // additional file in list order. A file that cannot be read adds no layer. True.
    bool RebuildDataModel();
    // An additional data file, added to the data model as well; null when the parameters
    // refuse it (a path already in the project, compared exactly, or a channel table that
    // does not read).
    CVlmDataFile* AddDataFile(const std::string& path);
    // True when dataFile is one of the additional data files (not the main input or output).
    bool HoldsDataFile(const CVlmDataFile* dataFile) const;
    // Removes an additional data file that nothing references, with every item of it in the
    // graph settings, the data model and the instant values; false when it cannot go.
    bool RemoveDataFile(CVlmDataFile* dataFile);

    CVlmSimulationParameters* GetParameters() const { return m_parameters.get(); }
    Metier_Velmar_DataModel::CVlmDataModel* GetDataModel() const { return m_dataModel.get(); }
    Metier_Velmar_Graphics::CVlm1DSettings* Get1DSettings() const { return m_1DSettings.get(); }
    Metier_Velmar_InstantValues::CVlmInstantValuesSettings* GetInstantValuesSettings() const {
        return m_instantValuesSettings.get();
    }

    // Destroyed in reverse order: instant values, 1D settings, data model, parameters.
    std::unique_ptr<CVlmSimulationParameters> m_parameters;
    std::unique_ptr<Metier_Velmar_DataModel::CVlmDataModel> m_dataModel;
    std::unique_ptr<Metier_Velmar_Graphics::CVlm1DSettings> m_1DSettings;
    std::unique_ptr<Metier_Velmar_InstantValues::CVlmInstantValuesSettings> m_instantValuesSettings;

private:
    Persistance_Kvf::IKvfReaderSource* m_source = nullptr;
};

} // namespace Metier_Velmar
