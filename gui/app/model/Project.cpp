/*
 * Builds the project's parts, stores and reads them through the archive, and keeps the data model,
 * graph settings and value-view settings in step as additional data files come and go. The data
 * model is never stored. Reading always leaves a fresh empty one wired to the current reader
 * source, and RebuildDataModel refills it from the parameters' file lists. The reader source is
 * kept on the project so that every newly made data model gets it.
 */
#include "gui/app/model/Project.h"

#include <algorithm>

namespace Metier_Velmar {

IMPLEMENT_SERIAL_CLASS(CVlmProject, CVlmObject, 1)

using Metier_Velmar_DataModel::CVlmDataModel;
using Metier_Velmar_Graphics::CVlm1DSettings;
using Metier_Velmar_InstantValues::CVlmInstantValuesSettings;

// Both constructors pass `this` to the two settings objects, which record it as their owner.
CVlmProject::CVlmProject()
    : m_parameters(std::make_unique<CVlmSimulationParameters>()), m_dataModel(std::make_unique<CVlmDataModel>()),
      m_1DSettings(std::make_unique<CVlm1DSettings>(this)),
      m_instantValuesSettings(std::make_unique<CVlmInstantValuesSettings>(this)) {}

CVlmProject::CVlmProject(const std::string& mainInputPath, const std::string& outputPath)
    : m_parameters(std::make_unique<CVlmSimulationParameters>(mainInputPath, outputPath)),
      m_dataModel(std::make_unique<CVlmDataModel>()), m_1DSettings(std::make_unique<CVlm1DSettings>(this)),
      m_instantValuesSettings(std::make_unique<CVlmInstantValuesSettings>(this)) {}

CVlmProject::~CVlmProject() = default;

void CVlmProject::Serialize(CArchive& ar) {
    const std::int32_t version = SerializeVersion<CVlmObject>(ar, *this, 3, 1);
    if (ar.IsStoring()) {
        ar.WriteObject(m_parameters.get());
        ar.WriteObject(m_1DSettings.get());
        ar.WriteObject(m_instantValuesSettings.get());
        return;
    }
    auto parameters = ar.ReadOwnedObject<CVlmSimulationParameters>();
    auto settings1D = ar.ReadOwnedObject<CVlm1DSettings>(true);
    if (version == 1 && settings1D != nullptr)
        settings1D->SetProject(this);
    std::unique_ptr<CVlmInstantValuesSettings> instantValues;
    if (version >= 3)
        instantValues = ar.ReadOwnedObject<CVlmInstantValuesSettings>();
    else
        instantValues = std::make_unique<CVlmInstantValuesSettings>(this);

    // The old settings and model go before the old parameters are replaced. Their entries and
    // layers point at data files that the old parameters own.
    m_instantValuesSettings.reset();
    m_1DSettings.reset();
    m_dataModel = std::make_unique<CVlmDataModel>();
    // The new model receives the source at once but holds no layers until RebuildDataModel is
    // called.
    m_dataModel->SetReaderSource(m_source);
    m_parameters = std::move(parameters);
    m_1DSettings = std::move(settings1D);
    m_instantValuesSettings = std::move(instantValues);
}

void CVlmProject::SetReaderSource(Persistance_Kvf::IKvfReaderSource* source) {
    // The source is kept even with no model, so the next model created by Serialize or
    // RebuildDataModel gets it too.
    m_source = source;
    if (m_dataModel != nullptr)
        m_dataModel->SetReaderSource(source);
}

bool CVlmProject::RebuildDataModel() {
    // Replacing the model destroys the old one and all its layers. Layers come in the fixed order
    // input, output, then additional files.
    m_dataModel = std::make_unique<CVlmDataModel>();
    m_dataModel->SetReaderSource(m_source);
    m_dataModel->AddDataFile(m_parameters->m_inputDataFile.get());
    m_dataModel->AddDataFile(m_parameters->m_outputDataFile.get());
    for (const auto& file : m_parameters->m_externalDataFiles)
        m_dataModel->AddDataFile(file.get());
    return true;
}

CVlmDataFile* CVlmProject::AddDataFile(const std::string& path) {
    CVlmDataFile* file = m_parameters->AddDataFile(path);
    // With no model, the file is only recorded in the parameters and shows up at the next rebuild.
    if (file != nullptr && m_dataModel != nullptr)
        m_dataModel->AddDataFile(file);
    return file;
}

bool CVlmProject::HoldsDataFile(const CVlmDataFile* dataFile) const {
    const auto& files = m_parameters->m_externalDataFiles;
    return dataFile != nullptr &&
           std::any_of(files.begin(), files.end(), [dataFile](const auto& file) { return file.get() == dataFile; });
}

bool CVlmProject::RemoveDataFile(CVlmDataFile* dataFile) {
    // A null file, the main input or output, or a file still referenced all return false before
    // anything changes.
    if (!HoldsDataFile(dataFile) || dataFile->IsReferenced())
        return false;
    // Everything that names the file lets go of it before the file is deleted.
    if (m_1DSettings != nullptr)
        m_1DSettings->RemoveDataFile(dataFile);
    if (m_dataModel != nullptr)
        m_dataModel->RemoveDataFile(dataFile);
    if (m_instantValuesSettings != nullptr)
        m_instantValuesSettings->RemoveDataFile(dataFile);
    // The result is the parameters' own removal result, which comes after every other holder has
    // let go.
    return m_parameters->RemoveDataFile(dataFile);
}

} // namespace Metier_Velmar
