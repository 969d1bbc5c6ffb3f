/*
 * Reads the graph portlets' cursor and echo pen settings from the configuration into one style
 * structure. Colors and sizes are taken as stored; ResetOutOfRangeValues resets widths and marker
 * size outside 0 to 100 to their defaults.
 */
#include "gui/app/core/GraphStyleSettings.h"

#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"

namespace Application_Velmar {

Presentation::SGraphDrawingStyles ReadGraphDrawingStyles(
    const Application_Velmar_Configuration::CVlmCnfConfigFile& configuration)
{
    const auto& view = *configuration.m_view1D;
    Presentation::SGraphDrawingStyles styles;
    styles.cursorColor = Application::GetColor(*view.m_cursor->m_color);
    styles.cursorWidth = Application::GetFloat(*view.m_cursor->m_width);
    styles.echoColor = Application::GetColor(*view.m_echo->m_color);
    styles.echoWidth = Application::GetFloat(*view.m_echo->m_width);
    styles.echoMarkerSize = Application::GetFloat(*view.m_echo->m_size);
    return styles;
}

} // namespace Application_Velmar
