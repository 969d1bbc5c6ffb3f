#pragma once

#include "gui/viewing/QueryLists.h"
#include "gui/viewing/values/ViewValueDataQuery.h"

namespace Application_Velmar {

// The value view's queries.
using CVlmValueQueryLists = CVlmQueryLists<CVlmViewValueDataQuery>;

} // namespace Application_Velmar
