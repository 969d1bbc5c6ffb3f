/*
 * Maps engine progress percent to a 0-100 position: NaN gives 0, 57.9 gives 57, 250 gives 100.
 */
#include "gui/app/shell/MainFrameInterface.h"

#include <cmath>

namespace Application_Velmar {

int ProgressPositionOf(float percent)
{
    if (!std::isfinite(percent) || percent <= 0.0F)
        return 0;
    if (percent >= 100.0F)
        return 100;
    return static_cast<int>(percent);
}

} // namespace Application_Velmar
