// The job's stages: set-up, input files, IMU rate, the forward pass and the per-sample steps.

#include "engine/worker/KalfusWorkerThread.h"

#include "engine/worker/KalfusJob.h"
#include "engine/writers/KalfusIntermediateWriter.h"
#include "engine/writers/KalfusStdWriter.h"
#include "engine/worker/JobTexts.h"
#include "engine/worker/OutputFileCheck.h"
#include "estimation/facade/Ins.h"
#include "model/imu/ImuDataFrequency.h"
#include "model/parameters/SimulationParameters.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Application_Kalfus {

namespace {

using Communication_Interfaces::kLevelError;
using Outils_Temps::CDateTimeSpan;
using Persistance_Kvf_Velin::CKvfVelinImuPacketV2;
using Persistance_Kvf_Velin::CKvfVelinTavixNavPacketV2;

constexpr double kArcsecondToRadians = 4.848136811095361e-9;
// This is compared with gps_get_duree_refus in ProcessImuSample. The warning text there spells out
// 3 s, so both must change together.
constexpr double kGpsRefusalWarning = 3.0; // s: the gates' reacquisition span

std::uint32_t StatusWord(const CKvfVelinTavixNavPacketV2& packet, int field)
{
    std::uint32_t word = 0;
    packet.GetULongValue(field, word);
    return word;
}

// Orders requests by date alone. With std::stable_sort in RunForwardPass, requests of equal date
// keep the order the sensors pushed them in.
bool EarlierRequest(const S_outputRequest& a, const S_outputRequest& b)
{
    return a.date.GetTicks() < b.date.GetTicks();
}

} // namespace

// As in StatusWord, the value starts at 0 and the read's result is ignored. Both passes compare
// this counter with an expected one that wraps between 5999 and 0.
std::uint16_t FrameCounter(const CKvfVelinImuPacketV2& packet)
{
    std::uint16_t counter = 0;
    packet.GetUShortValue(CKvfVelinImuPacketV2::E_frameCounter, counter);
    return counter;
}

// A fresh S_klfJob is always made, even when parameters or configuration are missing. Such a job
// has no set-up, and each later stage checks for that and fails. Sensors are created before the
// ZUPT, output-rate and altitude-mode periods are loaded.
void CKalfusWorkerThread::BuildJobObjects()
{
    m_job = std::make_shared<S_klfJob>();
    const auto* parameters = GetParameters();
    if (parameters == nullptr || GetConfiguration() == nullptr)
        return;
    m_job->setup = std::make_unique<CKlfJobSetup>(*parameters, *GetConfiguration(), m_job->core);
    m_job->setup->CreateSensors();
    m_job->setup->LoadZuptPeriods();
    m_job->setup->LoadOutputRatePeriods();
    m_job->setup->LoadAltitudeModePeriods();
}

// Every check runs before the first pass: parameters, output files, temporary folder, then
// job.result.Begin. Only when Begin answers ready are its warnings forwarded and the input files
// opened with the set-up's sensors.
bool CKalfusWorkerThread::OpenInputFiles()
{
    const auto* parameters = GetParameters();
    if (parameters == nullptr || m_job == nullptr || m_job->setup == nullptr) {
        SendMessage(kLevelError, "Failed to open main input data file");
        return false;
    }
    std::string reason;
    if (!CKlfJobSetup::CheckParameters(*parameters, reason) || !CheckOutputFiles(*parameters, m_parametersPath, reason)) {
        SendMessage(kLevelError, reason);
        return false;
    }
    // What the result's place and the temporary folder refuse is refused here, before the first
    // pass.
    if (!CheckTemporaryFolder(reason)) {
        SendMessage(kLevelError, reason);
        return false;
    }
    using Metier_Velmar::EIntermediateFiles;
    // A single pass asks for no intermediate files. A two-pass job asks for removed or kept ones
    // according to the configuration's removeIntermediateFile flag.
    const EIntermediateFiles intermediate =
        !IsTwoPass() ? EIntermediateFiles::none
        : GetConfiguration()->m_general->m_removeIntermediateFile->GetBool() ? EIntermediateFiles::removed
                                                                              : EIntermediateFiles::kept;
    std::string error;
    std::vector<std::string> warnings;
    if (m_job->result.Begin(parameters->m_outputDataFile->m_path, intermediate, error, warnings) !=
        Metier_Velmar::CRunResult::EBegin::ready) {
        SendMessage(kLevelError, error);
        return false;
    }
    for (const std::string& warning : warnings)
        SendMessage(Communication_Interfaces::kLevelWarning, warning);
    m_job->files = std::make_unique<CKlfInputFiles>(
        [this](int level, const std::string& text) { SendMessage(level, text); });
    return m_job->files->Open(*parameters, m_job->setup->GetSensors());
}

// rate is zeroed first so the caller sees 0 when nothing was detected. GetImuDataFrequency may
// still set a value while failing, and RunStages reports that as a bad frequency.
bool CKalfusWorkerThread::DetectImuRate(int& rate)
{
    rate = 0;
    const auto* parameters = GetParameters();
    if (parameters == nullptr || parameters->m_inputDataFile == nullptr)
        return false;
    return Metier_Velmar::GetImuDataFrequency(parameters->m_inputDataFile->m_path, rate);
}

std::string CKalfusWorkerThread::GetAlgorithmVersion()
{
    const char* version = ins_get_version_algorithme();
    return version != nullptr ? version : "";
}

// InitForward is given the IMU rate and a callback that opens the writers. A single pass writes
// the result directly through a CKalfusStdWriter. A two-pass job opens two intermediate writers:
// _FW becomes job.writer and _BW becomes job.backwardWriter for RunBackwardPass. Only the standard
// writer and the _FW writer get the heave-output setting.
bool CKalfusWorkerThread::SetUpForwardPass()
{
    if (m_job == nullptr || m_job->setup == nullptr)
        return false;
    const auto* parameters = GetParameters();
    const bool ok = m_job->setup->InitForward(GetImuRate(), [this, parameters]() {
        S_klfJob& job = *m_job;
        const bool heaveOutput = job.setup->HasHeaveOutput();
        if (!IsTwoPass()) {
            int fd = -1;
            // The writer gets a duplicate of the held result's descriptor, so closing it leaves
            // job.result's own descriptor open.
            if (!OpenResultFile(fd))
                return false;
            const auto* general = GetConfiguration()->m_general;
            const Metier_Positioning::CMisalignment* misalignment =
                parameters->m_insConfiguration != nullptr ? parameters->m_insConfiguration->m_userMisalignment.get()
                                                          : nullptr;
            auto writer = std::make_unique<CKalfusStdWriter>(parameters->m_timeOriginKnown,
                                                             general->m_outputBias->GetBool(), misalignment,
                                                             parameters->m_timeOrigin, GetFlushIntervalMs());
            writer->SetHeaveOutput(heaveOutput);
            // Written under a name of its own, named as the result it becomes (its header too).
            if (!writer->Open(job.result.Path(), fd)) {
                SendMessage(kLevelError, OpenFailedText("Failed top open output file", *writer));
                return false;
            }
            job.writer = std::move(writer);
            return true;
        }
        auto forward = std::make_unique<CKalfusIntermediateWriter>(0, parameters->m_timeOriginKnown,
                                                                   parameters->m_timeOrigin);
        auto backward = std::make_unique<CKalfusIntermediateWriter>(1, parameters->m_timeOriginKnown,
                                                                    parameters->m_timeOrigin);
        forward->SetHeaveOutput(heaveOutput);
        // Each file is a new one the held result makes beside it, written through its descriptor.
        const auto open = [this, &job](CKalfusIntermediateWriter& writer, const char* suffix,
                                                const std::string& failure) {
            std::string error;
            // A negative descriptor means failure. The message appends the result's error text
            // only when there is one.
            const int fd = job.result.CreateIntermediateFile(suffix, error);
            if (fd < 0) {
                SendMessage(kLevelError, error.empty() ? failure : failure + ": " + error);
                return false;
            }
            if (!writer.Open(IntermediateFileName(job.result.Path(), suffix), fd)) {
                SendMessage(kLevelError, OpenFailedText(failure, writer));
                return false;
            }
            return true;
        };
        // When _FW fails, _BW is not attempted, and both writers are destroyed with the callback's
        // locals.
        if (!open(*forward, "_FW", "Failed top open output file (FW)") ||
            !open(*backward, "_BW", "Failed top open output file (BW)"))
            return false;
        job.writer = std::move(forward);
        job.backwardWriter = std::move(backward);
        return true;
    });
    // Writer failures send their message from inside the callback. The set-up's error is sent as
    // well, but only when it is not empty.
    if (!ok && !m_job->setup->GetError().empty())
        SendMessage(kLevelError, m_job->setup->GetError());
    return ok;
}

// Each sensor is given previous and current and pushes into a local list. requests receives the
// copies only after every sensor has succeeded, so a failure leaves it unchanged.
bool CKalfusWorkerThread::PushSensorsForward(const CDateTimeSpan& previous, const CDateTimeSpan& current,
                                             COutputRequestList& requests)
{
    std::vector<Metier_Kalfus::S_outputRequest> pushed;
    for (auto& sensor : m_job->setup->GetSensors()) {
        if (!sensor->PushForward(previous, current, pushed)) {
            SendMessage(kLevelError, "Failed to merge sensor data");
            return false;
        }
    }
    for (const auto& request : pushed)
        requests.push_back({request.date, request.name, request.tag, request.data});
    return true;
}

// Reads the IMU packets forward from the synchronized start, holding one packet ahead of the one
// processed. For each step it pushes sensor data, reads the INS modes and feeds the filter.
// job.writer receives results at periodic output dates and at sensor requests. A missing counter
// is replaced by a one-period step that reprocesses the last packet, up to the configured maximum.
// For a two-pass job, the pass records in job.dates, job.outputs, job.lastFrameCounter and
// job.endDate what the backward pass and the merge read.
bool CKalfusWorkerThread::RunForwardPass()
{
    if (m_job == nullptr || m_job->setup == nullptr || m_job->files == nullptr || m_job->writer == nullptr)
        return false;
    S_klfJob& job = *m_job;
    const auto& parameters = *GetParameters();
    auto& sensors = job.setup->GetSensors();
    const int rate = GetImuRate();
    // Ticks per IMU step. Both synthetic gap dates and outputDate advance by this amount.
    const std::int64_t period = kTicksPerSecond / rate;
    const bool twoPass = IsTwoPass();

    ins_set_sens_temps(1);
    ins_set_imu_deja_calibree(0);
    CProgressCadence progress;

    CDateTimeSpan start = parameters.m_simulationBegin;
    if (!job.files->SynchronizeForward(start, rate, sensors)) {
        SendMessage(kLevelError, "Failed to synchronize data on simulation start date (forward)");
        return false;
    }
    job.navigation.reset();

    auto* imu = job.files->GetImuChannel();
    CKvfVelinImuPacketV2 ahead;
    CKvfVelinImuPacketV2 packet;
    Persistance_Kvf::S_kvfPacketHead aheadHead;
    if (imu == nullptr || !imu->ReadNext(ahead, &aheadHead))
        return false;

    COutputRequestList requests;
    // Starting expected from the first packet makes the first iteration take it. previous stays
    // invalid until then, so nothing is pushed for a date before the start. startDate marks where
    // the backward pass stops.
    std::uint16_t expected = FrameCounter(ahead);
    CDateTimeSpan current = ahead.GetDate();
    CDateTimeSpan previous(0, CDateTimeSpan::kInvalid);
    // The output-rate test runs on this date, rounded to the IMU grid and advanced by exactly one
    // period per step. It therefore doesn't depend on the packets' own dates.
    CDateTimeSpan outputDate = CKlfInputFiles::RoundToImuGrid(current, rate);
    job.startDate = current;
    bool aheadValid = true;
    bool inGap = false;
    bool ok = true;
    const bool delayedHeave = parameters.m_heaveAlgorithm == 2;

    for (;;) {
        if (IsStopRequested())
            break;
        bool last = false;
        if (aheadValid && FrameCounter(ahead) == expected) {
            packet = ahead;
            current = packet.GetDate();
            inGap = false;
            // The end of the IMU data is found by reading one packet ahead. Only the channel's
            // last packet has no forward link: a read that fails after a linked packet meets a
            // damaged file, not the end of the data, unless the link leads past the end of a
            // cut file. A read that had to pass over bytes that are no packet meets damage
            // too: increments would be missing.
            const bool linked = aheadHead.forwardOffset != 0;
            // target is where the just-read packet's forward link points. IsCutEnd decides whether
            // a failed read there only met the end of a cut file.
            const std::int64_t target = imu->GetPreviousPosition() + static_cast<std::int64_t>(aheadHead.forwardOffset);
            const std::int64_t skipped = imu->GetSkippedBytes();
            aheadValid = imu->ReadNext(ahead, &aheadHead);
            const bool brokenLink = !aheadValid && linked && !job.files->IsCutEnd(target, imu->GetCursor());
            if (brokenLink || imu->GetSkippedBytes() != skipped) {
                SendMessage(kLevelError,
                            AtSimulationTime("Damaged IMU data in the main input data file, simulation can't continue",
                                             current));
                ok = false;
                break;
            }
            // With no packet left ahead this sample is the last, and the loop ends after writing
            // it.
            last = !aheadValid;
        } else if (!aheadValid) {
            ok = false;
            break;
        } else {
            current = CDateTimeSpan(previous.GetTicks() + period);
            if (!inGap) {
                const int counter = FrameCounter(ahead);
                // before is the counter preceding expected, and missed counts the frames from
                // expected up to the one ahead. Expected 10 and ahead 14 give 4. Across the wrap,
                // expected 0 and ahead 3 give before 5999 and missed 5999 - 5996 = 3.
                const int before = (expected + 5999) % 6000;
                int missed = counter - before - 1;
                if (before >= counter)
                    missed = 5999 - ((before - counter) % 6000);
                SendMessage(Communication_Interfaces::kLevelInformation, MissingFramesText(missed, current));
                if (missed > GetMaxConsecutivMissed()) {
                    SendMessage(kLevelError, "More than " + std::to_string(GetMaxConsecutivMissed()) +
                                                 " consecutives Imu frames are missing, simulation can't continue");
                    ok = false;
                    break;
                }
                inGap = true;
            }
        }

        if (!PushSensorsForward(previous, current, requests)) {
            ok = false;
            break;
        }
        // When sensors asked for output, the writer is handed the previous step's date before
        // ProcessImuSample advances the filter to current. A two-pass job logs that date too, so
        // the backward pass writes there as well.
        if (!requests.empty() && previous.IsValid()) {
            if (!job.writer->PushCurrent(previous)) {
                SendMessage(kLevelError, "Failed to push current result");
                ok = false;
                break;
            }
            if (twoPass && !job.dates.Push(previous)) {
                SendMessage(kLevelError, "Failed to push intermediate simulation date");
                ok = false;
                break;
            }
        }
        // Both calls return true on every path shown, so their results aren't tested here, unlike
        // in the backward pass.
        ReadInsModes(current, false);
        ProcessImuSample(current, packet);
        if (delayedHeave) {
            double heave[4] = {0.0, 0.0, 0.0, 0.0};
            for (int i = 0; i < 4; ++i)
                ins_get_pilonnement_differe_point(i, &heave[i]);
            double delay = 0.0; // microseconds
            ins_get_retard_pilonnement_differe(&delay);
            // The delay is scaled by 10 into ticks and subtracted: a delay of 2000 dates the heave
            // 20000 ticks before current.
            const CDateTimeSpan dated(current.GetTicks() - static_cast<std::int64_t>(10.0 * delay));
            if (!job.heave.Push(dated, heave[0], heave[1], heave[2], heave[3])) {
                SendMessage(kLevelError, "Error while collecting heave data.");
                ok = false;
                break;
            }
        }

        double interval = parameters.m_defaultOutputRate;
        if (const auto* rule = job.setup->GetOutputRatePeriods().Find(outputDate))
            interval = rule->m_rate;
        // An interval of 0.5 triggers an output whenever outputDate's ticks are a multiple of 0.5
        // * kTicksPerSecond. An interval of zero or below gives no periodic output, only writes
        // for requests.
        const auto intervalTicks = static_cast<std::int64_t>(interval * kTicksPerSecond);
        job.writer->AccumulateStatus();
        const bool output = intervalTicks > 0 && outputDate.GetTicks() % intervalTicks == 0;
        if (output || !requests.empty()) {
            if (requests.size() > 1)
                std::stable_sort(requests.begin(), requests.end(), EarlierRequest);
            if (!job.writer->WriteResults(current, requests, output)) {
                SendMessage(kLevelError, WriteResultsFailedText(job.writer->DescribeWriteFailure()));
                ok = false;
                break;
            }
            if (twoPass && !LogOutputDates(current, requests, output)) {
                ok = false;
                break;
            }
            requests.clear();
        }

        // The loop ends after the last packet or when one more period would pass m_simulationEnd,
        // so no step is taken beyond it.
        if (last || current.GetTicks() + period > parameters.m_simulationEnd.GetTicks())
            break;
        expected = expected == 5999 ? 0 : static_cast<std::uint16_t>(expected + 1);
        previous = current;
        outputDate = CDateTimeSpan(outputDate.GetTicks() + period);

        if (progress.Due())
            SendDateProgress(current);
    }
    // The normal ends break before the increment. lastFrameCounter is then the counter of the last
    // sample processed, and endDate its date, which is where RunBackwardPass begins.
    job.lastFrameCounter = expected;
    job.endDate = current;

    // A two-pass job applies delayed heave in RunMergePass instead.
    if (ok && !twoPass && delayedHeave) {
        SendMessage(Communication_Interfaces::kLevelInformation, "...collecting heave data...");
        if (!job.writer->ApplyDelayedHeave(job.heave, GetNotifier())) {
            SendMessage(kLevelError, "Error while collecting heave data.");
            ok = false;
        }
    }
    job.navigation.reset();
    const bool closed = job.writer->Close();
    // The order matches the backward pass: the failure text is read before release, and a close
    // error is reported only when nothing failed before.
    const std::string failure = closed ? std::string() : job.writer->DescribeWriteFailure();
    job.writer.reset();
    if (ok && !closed) {
        SendMessage(kLevelError, WriteResultsFailedText(failure));
        return false;
    }
    return ok;
}

// Sends the percentage of the simulation span that date has reached. Begin 0, end 1000 and date
// 250 ticks send 25, and a span of zero or less sends nothing.
void CKalfusWorkerThread::SendDateProgress(const CDateTimeSpan& date)
{
    const auto& parameters = *GetParameters();
    const std::int64_t begin = parameters.m_simulationBegin.GetTicks();
    const std::int64_t span = parameters.m_simulationEnd.GetTicks() - begin;
    if (span > 0)
        SendProgress(static_cast<float>(static_cast<double>(date.GetTicks() - begin) * 100.0 / static_cast<double>(span)));
}

// Each written step's date goes to job.dates and each request to job.outputs. A periodic output
// with no request at current adds an entry with an empty name and zero tag and data. That way the
// output also appears in job.outputs.
bool CKalfusWorkerThread::LogOutputDates(const CDateTimeSpan& current, const COutputRequestList& requests,
                                         bool output)
{
    S_klfJob& job = *m_job;
    if (!job.dates.Push(current)) {
        SendMessage(kLevelError, "Failed to push intermediate simulation date");
        return false;
    }
    bool atCurrent = false;
    for (const auto& request : requests) {
        atCurrent = atCurrent || request.date == current;
        if (!job.outputs.Push(request)) {
            SendMessage(kLevelError, "Failed to push output simulation date");
            return false;
        }
    }
    if (output && !atCurrent && !job.outputs.Push({current, std::string(), 0, 0})) {
        SendMessage(kLevelError, "Failed to push output simulation date");
        return false;
    }
    return true;
}

// One navigation record is held in job.navigation. The first is applied at once, and later ones
// when the sample date reaches theirs: at or after it forward, at or before it backward. After
// applying, the next record is read into its place. At most one record is applied per call, and
// the ZUPT and altitude modes stay in the job until a later record changes them.
bool CKalfusWorkerThread::ReadInsModes(const CDateTimeSpan& date, bool backward)
{
    S_klfJob& job = *m_job;
    auto* channel = job.files->GetNavigationChannel();
    // Without a navigation channel, or with an empty one, the modes keep their values and the call
    // still succeeds.
    if (channel == nullptr)
        return true;
    auto read = [channel, backward](CKvfVelinTavixNavPacketV2& record) {
        return backward ? channel->ReadPrevious(record) : channel->ReadNext(record);
    };
    if (job.navigation == nullptr) {
        job.navigation = std::make_unique<CKvfVelinTavixNavPacketV2>();
        if (!read(*job.navigation)) {
            job.navigation.reset();
            return true;
        }
        job.navigationJustRead = true;
    }
    const std::int64_t recordTicks = job.navigation->GetDate().GetTicks();
    const bool notDue = backward ? recordTicks < date.GetTicks() : recordTicks > date.GetTicks();
    if (!job.navigationJustRead && notDue)
        return true;
    job.navigationJustRead = false;
    const std::uint32_t status2 = StatusWord(*job.navigation, CKvfVelinTavixNavPacketV2::E_algorithmStatus2);
    const bool zupt = (status2 >> 16) & 1U;
    const bool zuptValid = (status2 >> 18) & 1U;
    // The ZUPT bit set with its valid bit gives mode 5, set without it gives 3, and clear gives 0.
    job.insZuptMode = zupt ? (zuptValid ? 5 : 3) : 0;
    const std::uint32_t status1 = StatusWord(*job.navigation, CKvfVelinTavixNavPacketV2::E_algorithmStatus1);
    // Bits are tried in the order 6, 4, 5, 7, mapping to modes 0 to 3. With none set, the previous
    // altitude mode stays.
    if ((status1 >> 6) & 1U)
        job.insAltitudeMode = 0;
    else if ((status1 >> 4) & 1U)
        job.insAltitudeMode = 1;
    else if ((status1 >> 5) & 1U)
        job.insAltitudeMode = 2;
    else if ((status1 >> 7) & 1U)
        job.insAltitudeMode = 3;
    // The record read ahead waits for its own date.
    CKvfVelinTavixNavPacketV2 next;
    // When no further record can be read, the one just applied stays held. Because its date has
    // been reached, it is applied again on later calls.
    if (read(next))
        *job.navigation = next;
    return true;
}

// Sets the filter's modes for this sample, steps it with the packet's values and computes its
// outputs. Saturation and GPS warnings are sent only when their condition turns on.
bool CKalfusWorkerThread::ProcessImuSample(const CDateTimeSpan& date, const CKvfVelinImuPacketV2& packet)
{
    S_klfJob& job = *m_job;
    const auto& parameters = *GetParameters();
    std::uint8_t dataType = 0;
    packet.GetUCharValue(CKvfVelinImuPacketV2::E_dataType, dataType);
    // ins_set_imu_deja_calibree gets 1 for any nonzero data type. ins_set_type_donnees_imu below
    // gets 1 only for type 1, and 2 for any other type, 0 included.
    ins_set_imu_deja_calibree(dataType != 0 ? 1 : 0);

    int zupt = job.insZuptMode;
    // A ZUPT period with a mode above 0 overrides the navigation record's mode with mode - 1, so
    // period mode 4 gives 3. The filter is set only when the mode changes.
    if (const auto* period = job.setup->GetZuptPeriods().Find(date); period != nullptr && period->m_mode > 0)
        zupt = period->m_mode - 1;
    int current = 0;
    ins_get_mode_zupt(&current);
    if (zupt != current)
        ins_set_mode_zupt(zupt);

    int altitude = job.insAltitudeMode;
    // For a land or airborne INS, the set-up either forces mode 1 or warns once when the mode
    // isn't 1. Otherwise an altitude-mode period above 0 overrides with mode - 1.
    if (parameters.IsLandOrAirborneIns()) {
        if (job.setup->GetForceAltitudeModeGps()) {
            altitude = 1;
        } else if (altitude != 1 && !job.setup->GetAltitudeWarning()) {
            SendMessage(Communication_Interfaces::kLevelWarning,
                        AtSimulationTime("Current altitude mode is not set to GPS", date));
            job.setup->SetAltitudeWarning(true);
        }
    } else if (const auto* period = job.setup->GetAltitudeModePeriods().Find(date);
               period != nullptr && period->m_mode > 0) {
        altitude = period->m_mode - 1;
    }
    if (altitude != ins_get_mode_altitude())
        ins_set_mode_altitude(altitude);

    // Status word 1 is read before and after the step, so only bits that turn on in this sample
    // are reported.
    const std::uint32_t before = ins_get_statut_1();
    ins_set_type_donnees_imu(dataType == 1 ? 1 : 2, GetImuRate());
    std::int32_t fog[3] = {0, 0, 0};
    std::int32_t acc[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        packet.GetLongValue(CKvfVelinImuPacketV2::E_fog1 + i, fog[i]);
        packet.GetLongValue(CKvfVelinImuPacketV2::E_acc1 + i, acc[i]);
    }
    // fog values are scaled by kArcsecondToRadians and acc values divided by 1e7 before the step.
    ins_step_imu(fog[0] * kArcsecondToRadians, fog[1] * kArcsecondToRadians, fog[2] * kArcsecondToRadians,
                 acc[0] / 1e7, acc[1] / 1e7, acc[2] / 1e7);
    ins_compute_sorties();
    const std::uint32_t after = ins_get_statut_1();
    static const struct {
        int bit;
        const char* text;
    } kSaturations[] = {{28, "Altitude saturation"},
                        {29, "Speed saturation"},
                        {30, "Acc or rotation speed dynamic exceeded"}};
    for (const auto& saturation : kSaturations) {
        const std::uint32_t mask = 1U << saturation.bit;
        if ((after & mask) != 0 && (before & mask) == 0)
            SendMessage(Communication_Interfaces::kLevelInformation, AtSimulationTime(saturation.text, date));
    }
    // A GPS refused past the gate's reacquisition span: the filter had drifted from it (the
    // positions are then taken again) or the GPS is faulty.
    for (int i = 0; i < 3; ++i) {
        // For each of the 3 GPS, the warning is due when the refusal lasts at least
        // kGpsRefusalWarning or the reacquisition count rose. It is sent only when due turns on,
        // and the warned flag holds while the refusal goes on. A stored count of 3 and a new count
        // of 1 give a baseline of 0, so the 1 counts as a rise.
        const double refused = gps_get_duree_refus(i);
        const int reacquisitions = gps_get_reacquisitions(i);
        // a smaller count is the new engine of the next pass
        const int before = reacquisitions < job.gpsReacquisitions[i] ? 0 : job.gpsReacquisitions[i];
        const bool due = refused >= kGpsRefusalWarning || reacquisitions > before;
        if (due && !job.gpsRefusalWarned[i])
            SendMessage(Communication_Interfaces::kLevelWarning,
                        AtSimulationTime("GPS " + std::to_string(i + 1) + " positions refused for more than 3 s", date));
        job.gpsRefusalWarned[i] = due || (refused > 0 && job.gpsRefusalWarned[i]);
        job.gpsReacquisitions[i] = reacquisitions;
    }
    return true;
}

// Close results are ignored here. This runs after the stages, where a pass that ended normally has
// already closed and released its writer. It therefore only reaches writers left by an early exit.
void CKalfusWorkerThread::DeleteWriters()
{
    if (m_job == nullptr)
        return;
    if (m_job->writer != nullptr)
        m_job->writer->Close();
    if (m_job->backwardWriter != nullptr)
        m_job->backwardWriter->Close();
    m_job->writer.reset();
    m_job->backwardWriter.reset();
}

// Input files are closed before the job and its result are dropped.
void CKalfusWorkerThread::ReleaseJobObjects()
{
    if (m_job == nullptr)
        return;
    if (m_job->files != nullptr)
        m_job->files->Close();
    m_job.reset();
}

} // namespace Application_Kalfus
