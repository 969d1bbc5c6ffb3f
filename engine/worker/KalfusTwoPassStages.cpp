// The stages of a two-pass job after the forward pass: backward set-up, backward pass, merge.

#include "engine/worker/KalfusWorkerThread.h"

#include "engine/merge/KalfusFusion.h"
#include "engine/merge/KalfusMergeLoop.h"
#include "engine/merge/KalfusMergeWriter.h"
#include "engine/worker/JobTexts.h"
#include "engine/worker/KalfusJob.h"
#include "estimation/facade/Ins.h"
#include "model/parameters/SimulationParameters.h"

#include <string>
#include <vector>

namespace Application_Kalfus {

namespace {

using Communication_Interfaces::kLevelError;
using Communication_Interfaces::kLevelInformation;
using Outils_Temps::CDateTimeSpan;
using Persistance_Kvf_Velin::CKvfVelinImuPacketV2;

} // namespace

// Without a job or a set-up it returns false and sends nothing. Otherwise InitBackward gets the
// detected IMU rate, and on failure the set-up's error text is sent only when it isn't empty.
bool CKalfusWorkerThread::SetUpBackwardPass()
{
    if (m_job == nullptr || m_job->setup == nullptr)
        return false;
    if (m_job->setup->InitBackward(GetImuRate()))
        return true;
    if (!m_job->setup->GetError().empty())
        SendMessage(kLevelError, m_job->setup->GetError());
    return false;
}

// Each sensor pushes into a local list, and requests receives its copies only after every sensor
// has succeeded. On the first failure the remaining sensors are skipped and requests is left
// unchanged.
bool CKalfusWorkerThread::PushSensorsBackward(const CDateTimeSpan& current, COutputRequestList& requests)
{
    std::vector<Metier_Kalfus::S_outputRequest> pushed;
    for (auto& sensor : m_job->setup->GetSensors()) {
        if (!sensor->PushBackward(current, pushed)) {
            SendMessage(kLevelError, "Failed to merge sensor data");
            return false;
        }
    }
    for (const auto& request : pushed)
        requests.push_back({request.date, request.name, request.tag, request.data});
    return true;
}

// Walks the IMU packets from the forward pass's end date back to its start date and feeds each one
// to the filter. Results go to the backward writer only at dates the forward pass logged in
// job.dates, so both intermediate files hold records at the same dates. Frame counters run 0 to
// 5999 and wrap. A counter gap is crossed one period at a time, reprocessing the packet in hand.
bool CKalfusWorkerThread::RunBackwardPass()
{
    if (m_job == nullptr || m_job->setup == nullptr || m_job->files == nullptr || m_job->backwardWriter == nullptr)
        return false;
    S_klfJob& job = *m_job;
    CKalfusWriter& writer = *job.backwardWriter;
    const int rate = GetImuRate();
    const std::int64_t period = kTicksPerSecond / rate;

    // The forward pass gives ins_set_sens_temps 1, and here it gets -1. ProcessImuSample later
    // sets ins_set_imu_deja_calibree from each packet's data type.
    ins_set_sens_temps(-1);
    ins_set_imu_deja_calibree(0);
    CProgressCadence progress;

    CDateTimeSpan end = job.endDate;
    if (!job.files->SynchronizeBackward(end, rate, job.setup->GetSensors())) {
        SendMessage(kLevelError, "Failed to synchronize data on simulation start date (backward)");
        return false;
    }
    CDateTimeSpan nextOutput;
    // The forward pass pushed its dates in increasing order, so popping from the back yields the
    // latest first. haveOutput turns false once none are left.
    bool haveOutput = job.dates.PopLast(nextOutput);
    job.navigation.reset();

    auto* imu = job.files->GetImuChannel();
    CKvfVelinImuPacketV2 packet;
    if (imu == nullptr || !imu->ReadPrevious(packet))
        return false;
    // The pass must start on the packet whose counter the forward pass ended on. When the packet
    // read isn't it, exactly one more step back is tried.
    if (FrameCounter(packet) != job.lastFrameCounter && !imu->ReadPrevious(packet))
        return false;
    std::uint16_t expected = job.lastFrameCounter;
    CDateTimeSpan current = job.endDate;
    COutputRequestList requests;
    bool inGap = false;
    bool ok = true;
    bool earlier = true;

    // The forward pass may have written its last sample's date: the backward pass holds the
    // state of that date only before its first sample, seeded from the forward end state.
    if (haveOutput && nextOutput == current) {
        ins_compute_sorties();
        writer.AccumulateStatus();
        if (!writer.WriteResults(current, requests, false)) {
            SendMessage(kLevelError, WriteResultsFailedText(writer.DescribeWriteFailure()));
            ok = false;
        }
    }

    // earlier turns false once a packet with no backward link has been read, so the loop ends
    // after that iteration.
    while (ok && earlier && job.startDate < current) {
        if (IsStopRequested())
            break;
        requests.clear();
        if (!PushSensorsBackward(current, requests) || !ReadInsModes(current, true) ||
            !ProcessImuSample(current, packet)) {
            ok = false;
            break;
        }
        // The channel moves back only when the packet in hand matched the expected counter. Inside
        // a gap the same packet is processed at each synthetic step until expected counts down to
        // its counter.
        if (FrameCounter(packet) == expected) {
            Persistance_Kvf::S_kvfPacketHead head;
            if (!imu->ReadPrevious(packet, &head)) {
                ok = false;
                break;
            }
            earlier = head.backOffset != 0;
        }
        // Counts down with wrap-around: 0 is followed by 5999.
        expected = expected == 0 ? 5999 : static_cast<std::uint16_t>(expected - 1);
        current = CDateTimeSpan(current.GetTicks() - period);
        const int counter = FrameCounter(packet);
        if (counter == expected) {
            current = packet.GetDate();
            inGap = false;
        } else {
            // This is the step count from the packet's counter up to the expected one, kept
            // non-negative because % can be negative. Expected 2 and counter 5998 give ((2 - 5998)
            // % 6000 + 6000) % 6000 = 4, so current lies 4 periods after the packet's date.
            const int missing = ((expected - counter) % 6000 + 6000) % 6000;
            current = CDateTimeSpan(packet.GetDate().GetTicks() + missing * period);
            if (!inGap)
                SendMessage(kLevelInformation, MissingFramesText(missing, current));
            inGap = true;
        }

        writer.AccumulateStatus();
        // Logged dates later than current were passed without an exact match and are dropped. Only
        // a date equal to current triggers a write.
        while (haveOutput && current < nextOutput)
            haveOutput = job.dates.PopLast(nextOutput);
        if (haveOutput && nextOutput == current && !writer.WriteResults(current, requests, false)) {
            SendMessage(kLevelError, WriteResultsFailedText(writer.DescribeWriteFailure()));
            ok = false;
            break;
        }

        if (progress.Due())
            SendDateProgress(current);
    }

    job.navigation.reset();
    // The failure text is read before the writer is released. A close error is reported only when
    // the loop succeeded, so an earlier error message stands alone.
    const bool closed = writer.Close();
    const std::string failure = closed ? std::string() : writer.DescribeWriteFailure();
    job.backwardWriter.reset();
    if (ok && !closed) {
        SendMessage(kLevelError, WriteResultsFailedText(failure));
        return false;
    }
    return ok;
}

// Opens the intermediate files through job.result and the result file through a duplicated
// descriptor. RunMergeLoop then fuses records at the dates in job.outputs. With heave algorithm 2,
// the delayed heave collected by the forward pass is applied afterwards.
bool CKalfusWorkerThread::RunMergePass()
{
    if (m_job == nullptr || m_job->setup == nullptr)
        return false;
    S_klfJob& job = *m_job;
    const auto& parameters = *GetParameters();
    const Metier_Positioning::CMisalignment* misalignment =
        parameters.m_insConfiguration != nullptr ? parameters.m_insConfiguration->m_userMisalignment.get() : nullptr;
    CKalfusMergeWriter writer(parameters.m_timeOriginKnown, misalignment, parameters.m_timeOrigin, FillMergedRecord,
                              GetFlushIntervalMs());
    writer.SetHeaveOutput(job.setup->HasHeaveOutput());

    CKalfusMergeReader reader;
    std::string error;
    const auto openIntermediate = [&job](const std::string& suffix, std::string& why) {
        return job.result.OpenIntermediateFile(suffix, why);
    };
    // The reader opens each intermediate file through this callback, and its failure text is sent
    // as is.
    if (!reader.Open(openIntermediate, error)) {
        SendMessage(kLevelError, error);
        return false;
    }
    int fd = -1;
    if (!OpenResultFile(fd))
        return false;
    if (!writer.Open(job.result.Path(), fd)) {
        SendMessage(kLevelError, OpenFailedText("Failed to open result file", writer));
        return false;
    }

    S_mergeSteps steps;
    steps.fuse = FuseMergePair;
    steps.stopRequested = [this]() { return IsStopRequested(); };
    steps.progress = [this](const CDateTimeSpan& date) { SendDateProgress(date); };
    bool ok = true;
    switch (RunMergeLoop(reader, job.outputs, writer, steps)) {
    case kMergeDone:
    // A stop leaves ok true here. Run still reports the job as aborted because it checks the stop
    // itself.
    case kMergeStopped:
        break;
    case kMergeMismatch:
        SendMessage(kLevelError, "Timestamping issue between forward and backward data");
        ok = false;
        break;
    case kMergeFailed:
        SendMessage(kLevelError, "Failed to read intermediate results");
        ok = false;
        break;
    case kMergeWriteFailed:
        SendMessage(kLevelError, WriteResultsFailedText(writer.DescribeWriteFailure()));
        ok = false;
        break;
    }

    // Delayed heave is skipped when the merge failed or a stop was asked.
    if (ok && !IsStopRequested() && parameters.m_heaveAlgorithm == 2) {
        SendMessage(kLevelInformation, "...collecting heave data...");
        if (!writer.ApplyDelayedHeave(job.heave, GetNotifier())) {
            SendMessage(kLevelError, "Error while collecting heave data.");
            ok = false;
        }
    }
    // Close is always attempted once the writer is open, but its error is sent only when nothing
    // failed before.
    if (!writer.Close() && ok) {
        SendMessage(kLevelError, WriteResultsFailedText(writer.DescribeWriteFailure()));
        ok = false;
    }
    return ok;
}

} // namespace Application_Kalfus
