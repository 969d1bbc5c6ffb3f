/*
 * Works out which of the project's data files a layer comes from, and builds the text the viewers
 * show for a layer: its channel name, or its translated label, plus the file name when the file is
 * external.
 */
#include "gui/app/views/metadata/LayerCaption.h"

#include "gui/app/document/Document.h"
#include "gui/viewing/DataLayer.h"
#include "model/files/PathUtils.h"
#include "model/parameters/SimulationParameters.h"

namespace Application_Velmar {

E_dataFileKind DataFileKind(const Metier_Velmar::CVlmSimulationParameters* parameters,
                            const Metier_Velmar::CVlmDataFile* dataFile)
{
    // A null parameters or data file pointer, or a file that is neither the input nor the output
    // file, gives External.
    if (parameters != nullptr && dataFile != nullptr) {
        if (dataFile == parameters->m_inputDataFile.get())
            return E_dataFileKind::Input;
        if (dataFile == parameters->m_outputDataFile.get())
            return E_dataFileKind::Output;
    }
    return E_dataFileKind::External;
}

std::string LayerCaption(const Metier_Velmar_DataModel::CVlmDataLayer& layer, E_dataFileKind kind, bool translate,
                         bool displayName, const CVlmDocument* document)
{
    std::string text = layer.m_name;
    std::string label;
    // The display name is added only when a translation was found. With name "T" and label "Temp",
    // displayName gives "Temp (T)". If the lookup fails, the text stays "T" whatever displayName
    // says.
    if (translate && document != nullptr && document->TranslateChannelLabel(layer.m_name, label)) {
        text = label;
        if (displayName)
            text += " (" + layer.m_name + ")";
    }
    if (kind == E_dataFileKind::External && layer.m_dataFile != nullptr)
        text += " - " + Metier_Velmar::PathFindFileName(layer.m_dataFile->m_path);
    return text;
}

} // namespace Application_Velmar
