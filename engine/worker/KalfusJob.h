#pragma once
// A job's objects, shared by the worker's stages.

#include "common/kvf/velin/VelinPackets.h"
#include "common/time/DateTimeSpan.h"
#include "engine/core/KlfCore.h"
#include "engine/input/KlfInputFiles.h"
#include "engine/logs/KalfusLogs.h"
#include "engine/setup/KlfJobSetup.h"
#include "engine/writers/KalfusWriter.h"
#include "model/run/RunResult.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Application_Kalfus {

struct S_klfJob {
    // Locked from before the first write to the end of the job: one run at a time writes an
    // output file and its intermediate files; the previous result waits until the job ends.
    Metier_Velmar::CRunResult result;
    CKlfFacadeCore core;
    std::unique_ptr<CKlfJobSetup> setup;
    std::unique_ptr<CKlfInputFiles> files;
    // Standard writer of a single-pass job, forward intermediate writer of a two-pass job.
    std::unique_ptr<CKalfusWriter> writer;
    std::unique_ptr<CKalfusWriter> backwardWriter;
    CKalfusIntermediateDateLogger dates;     // forward epochs, read back by the backward pass
    CKalfusOutputDateLogger outputs;         // output dates, read back by the merge
    CKalfusIntermediateHeaveLogger heave;    // delayed heave, applied to the final output
    int insZuptMode = 0;
    int insAltitudeMode = 0;
    // One warning per run of refused GPS positions.
    bool gpsRefusalWarned[3] = {false, false, false};
    int gpsReacquisitions[3] = {0, 0, 0};
    std::unique_ptr<Persistance_Kvf_Velin::CKvfVelinTavixNavPacketV2> navigation;
    bool navigationJustRead = false; // read because none was held: applies at once, whatever its date

    // Where the forward pass ended, for the backward pass.
    std::uint16_t lastFrameCounter = 0;
    Outils_Temps::CDateTimeSpan startDate;
    Outils_Temps::CDateTimeSpan endDate;
};

// Shared by the passes.
constexpr std::int64_t kTicksPerSecond = 10000000;

std::uint16_t FrameCounter(const Persistance_Kvf_Velin::CKvfVelinImuPacketV2& packet);

} // namespace Application_Kalfus
