#pragma once

#include "model/base/VlmObject.h"

#include <string>

namespace Metier_Velmar_Graphics {

using Metier_Velmar::CArchive;
using Metier_Velmar::CVlmObject;

class CVlm1DSettings;

// One graph of the project's stack of time graphs: a measure graph or an enum graph.
class CVlm1DGraph : public CVlmObject {
    DECLARE_SERIAL_CLASS(CVlm1DGraph)
public:
    CVlm1DGraph() = default;
    CVlm1DGraph(CVlm1DSettings* settings, std::string title) : m_settings(settings), m_title(std::move(title)) {}

    // Version 2: settings (object reference), title. Version 1 has no settings; the settings
    // object that reads the graph fills them in.
    void Serialize(CArchive& ar) override;

    CVlm1DSettings* m_settings = nullptr; // owner, not owned
    std::string m_title;
};

} // namespace Metier_Velmar_Graphics
