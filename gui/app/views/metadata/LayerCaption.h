#pragma once

#include <string>

namespace Metier_Velmar {
class CVlmDataFile;
class CVlmSimulationParameters;
} // namespace Metier_Velmar
namespace Metier_Velmar_DataModel {
class CVlmDataLayer;
}

namespace Application_Velmar {

class CVlmDocument;

// Which of the project's data files a layer comes from.
enum class E_dataFileKind { Input, Output, External };

// Input and output: the parameters' main input and output data files; any other is external.
E_dataFileKind DataFileKind(const Metier_Velmar::CVlmSimulationParameters* parameters,
                            const Metier_Velmar::CVlmDataFile* dataFile);

// How the viewers name a layer: its channel name; with `translate`, the channel's label when
// the document's label table knows the name, followed by " (name)" with `displayName`. A
// layer of an external data file ends with " - " and the file's name without its folders.
std::string LayerCaption(const Metier_Velmar_DataModel::CVlmDataLayer& layer, E_dataFileKind kind, bool translate,
                         bool displayName, const CVlmDocument* document);

} // namespace Application_Velmar
