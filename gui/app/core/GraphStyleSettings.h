#pragma once

#include "gui/core/GraphDrawingStyles.h"

namespace Application_Velmar_Configuration {
class CVlmCnfConfigFile;
}

namespace Application_Velmar {

// The graph portlets' cursor and echo pens from sub-sections "cursor" and "echo" of "view1D".
Presentation::SGraphDrawingStyles ReadGraphDrawingStyles(
    const Application_Velmar_Configuration::CVlmCnfConfigFile& configuration);

} // namespace Application_Velmar
