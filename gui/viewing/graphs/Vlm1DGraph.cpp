/*
 * Stores and loads the settings reference and title shared by every time graph; a version-1
 * archive leaves the settings null, and the settings object that reads the graph fills them in.
 */
#include "gui/viewing/graphs/Vlm1DGraph.h"

#include "gui/viewing/graphs/Vlm1DSettings.h"

namespace Metier_Velmar_Graphics {

using Metier_Velmar::SerializeVersion;

IMPLEMENT_SERIAL_CLASS(CVlm1DGraph, CVlmObject, 1)

void CVlm1DGraph::Serialize(CArchive& ar) {
    const std::int32_t version = SerializeVersion<CVlmObject>(ar, *this, 2, 1);
    if (ar.IsStoring()) {
        ar.WriteObject(m_settings);
        ar.WriteString(m_title);
        return;
    }
    CVlm1DSettings* settings = version >= 2 ? ar.ReadReference<CVlm1DSettings>() : nullptr;
    std::string title = ar.ReadString();
    m_settings = settings;
    m_title = std::move(title);
}

} // namespace Metier_Velmar_Graphics
