#pragma once

namespace Application_Velmar {

// What changed in the project, sent with UpdateAllViews together with the changed object
// (or null). "Removing" hints go out while the object is still in the project; "removed"
// hints once it is out of the project but before it is deleted, so that a view may still
// look at it while it drops its own rows.
enum E_updateHint : int {
    kHintRefreshAll = 0,                      // rebuild everything from the project (never sent)
    kHintDataFileAdded = 1,                   // the new CVlmDataFile
    kHintDataFileRemoving = 2,                // the CVlmDataFile, still alive
    kHintSensorAdded = 3,                     // the new sensor
    kHintRejectionInstructionAdded = 4,       // the new CVlmRejectionInstruction
    kHintRejectionInstructionChanged = 5,     // the instruction
    kHintSimulationParametersChanged = 6,     // no object
    kHintTavixConfigurationChanged = 7,       // no object
    kHintDataFileTimeOffsetChanged = 8,       // the CVlmDataFile
    kHintSensorTimeOffsetChanged = 9,         // the sensor
    kHintSensorSynchronizedOutputChanged = 10, // the sensor
    kHintSensorDataFileChannelChanged = 11,   // the sensor
    kHintSensorChanged = 12,                  // the sensor, or the CVlmGpsStdDevThreshold
    kHintSensorRemoved = 13,                  // the sensor, out of the project
    kHintRejectionInstructionRemoving = 14,   // the instruction, still alive
    kHintZuptAdded = 15,                      // the new period
    kHintOutputRateAdded = 16,
    kHintAltitudeModeAdded = 17,
    kHintZuptChanged = 18,                    // the period
    kHintOutputRateChanged = 19,
    kHintAltitudeModeChanged = 20,
    kHintZuptRemoved = 21,                    // the period, out of its list
    kHintOutputRateRemoved = 22,
    kHintAltitudeModeRemoved = 23,
    kHintProcessingStarted = 24,              // no object
    kHintProcessingEnded = 25,                // no object
    kHintResultFileNameChanged = 26,          // no object
    kHintChannelFound = 27,                   // the CVlmDataFile
    kHint1DGraphAdded = 28,                   // the new graph
    kHint1DCurveAdded = 29,                   // the new curve
    kHint1DGraphRemoved = 30,                 // the graph (out of the settings for Remove1DGraph, still in them for Remove1DCurve)
    kHintDataModelRebuilt = 31,               // the CVlmDataFile whose layers were rebuilt
    kHintInstantValuesMeasureAdded = 32,      // the new entry
    kHintInstantValuesEnumAdded = 33,
    kHintInstantValuesMeasureRemoving = 34,   // the entry, still alive
    kHintInstantValuesEnumRemoving = 35,
    kHintDvlStdDevInstructionChanged = 36,    // the instruction
    kHintGpsStdDevInstructionChanged = 37,
    kHintUsblStdDevInstructionChanged = 38,
    kHintDepthStdDevInstructionChanged = 39,
    kHintLblStdDevInstructionChanged = 40,
    kHintEMLogStdDevInstructionChanged = 41,
    kHintOdometerStdDevInstructionChanged = 42,
    kHintDataFileContentChanged = 43,         // the CVlmDataFile
    kHint1DCurveRemoving = 44,                // the curve, still alive
    kHint1DCurveChanged = 45,                 // the curve
    kHintDataFileShrank = 46,                 // the CVlmDataFile that shrank or disappeared; 43 follows
};

} // namespace Application_Velmar
