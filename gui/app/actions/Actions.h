#pragma once

// Every user action on the project.
#include "gui/app/actions/DataFileActions.h"
#include "gui/app/actions/GraphActions.h"
#include "gui/app/actions/InstantValuesActions.h"
#include "gui/app/actions/PeriodActions.h"
#include "gui/app/actions/RejectionActions.h"
#include "gui/app/actions/SensorActions.h"
#include "gui/app/actions/SettingsActions.h"
#include "gui/app/actions/StdDevInstructionActions.h"
