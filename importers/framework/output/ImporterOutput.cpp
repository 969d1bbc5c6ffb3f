/*
 * Writes an importer's converted records to a staged output file that only takes its final name
 * after a whole, non-empty write. Create fills the header and makes the staged file; its
 * descriptor waits until the first Append opens the KVF file with that header. Each Append adds
 * one packet to a channel and counts it. After a job, FinishImport closes the file and either
 * commits it with PutInPlace or discards it, then chooses the messages and the final result. The
 * first failure is remembered with its reason, and later Appends return false.
 */
#include "importers/framework/output/ImporterOutput.h"

#include "common/console/VersionInfo.h"
#include "common/kvf/KvfChannel.h"
#include "importers/framework/SimpleImporter.h"
#include "importers/framework/converter/StopReport.h"

#include <cerrno>
#include <cstring>

namespace Application
{
using Persistance_Kvf::CopyFixedText;

void FillImporterHeader(Persistance_Kvf::S_kvfFileHeader& header, const std::string& producer,
                        const std::string& fileName, std::time_t now)
{
    // Resetting first leaves no field over from an earlier header.
    header = Persistance_Kvf::S_kvfFileHeader();
    CopyFixedText(header.producer, sizeof header.producer, producer, true);
    CVersionInfo version;
    version.Load();
    // The version is cut to 9 characters and the file name to 64 before copying, and each copy is
    // bounded by its field's size.
    CopyFixedText(header.version, sizeof header.version, version.GetFileVersion().substr(0, 9), true);
    CopyFixedText(header.fileName, sizeof header.fileName, fileName.substr(0, 64), true);
    std::tm local{};
    // The year must fit the 16-bit field below 0xFFFF. Otherwise, or when localtime_r fails, the
    // date is marked unknown.
    if (localtime_r(&now, &local) == nullptr || local.tm_year + 1900 < 0 || local.tm_year + 1900 > 0xFFFE)
    {
        header.SetUnknownDate();
        return;
    }
    header.year = static_cast<std::uint16_t>(local.tm_year + 1900);
    // tm months count from 0, so tm_mon 0 is stored as 1.
    header.month = static_cast<std::uint8_t>(local.tm_mon + 1);
    header.day = static_cast<std::uint8_t>(local.tm_mday);
    header.hour = static_cast<std::uint8_t>(local.tm_hour);
    header.minute = static_cast<std::uint8_t>(local.tm_min);
    header.seconds = static_cast<float>(local.tm_sec);
}

bool CImporterOutput::Create(const std::string& path, const std::string& producer, const std::string& headerFileName)
{
    FillImporterHeader(m_header, producer, headerFileName, std::time(nullptr));
    m_path = path;
    m_reason.clear();
    int fd = -1;
    // Make fills m_reason itself when it fails. Only a failed create or adopt takes the reason
    // from errno, and in that case the staged file is discarded.
    if (!m_staged.Make(path, platform::EOutputForm::file, m_reason))
        m_failed = true;
    else if ((fd = m_staged.CreateFile()) < 0 || !m_waiting.Adopt(fd))
    {
        m_reason = path + ": " + std::strerror(errno);
        m_failed = true;
        m_staged.Discard();
    }
    m_open = !m_failed;
    return m_open;
}

bool CImporterOutput::Append(Persistance_Kvf_Velin::E_velinChannel channel, const void* payload, std::uint32_t size)
{
    if (m_failed)
        return false;
    // The file is opened on the first Append, taking the descriptor from m_waiting. A job that
    // never appends therefore never writes a header.
    if (!m_file.IsOpen() && (!m_file.Open(m_waiting.Release(), m_path) || !m_file.Create(m_header)))
    {
        m_failed = true;
        m_reason = m_file.DescribeWriteFailure();
        return false;
    }
    // An unknown channel gives no target and fails the output just like a failed write.
    Persistance_Kvf::CKvfChannel* target = m_file.GetChannel(channel);
    if (!target || !m_file.AppendPacket(target->GetId(), payload, size))
        m_failed = true;
    else
        ++m_packets;
    if (m_failed)
        m_reason = m_file.DescribeWriteFailure();
    return !m_failed;
}

bool CImporterOutput::Close()
{
    if (m_open)
    {
        // A failed close sets the reason only when nothing failed before, so the first reason is
        // the one kept.
        if (m_file.IsOpen() && !m_file.Close() && !m_failed)
        {
            m_failed = true;
            m_reason = m_file.DescribeWriteFailure();
        }
        m_waiting.Close();
        m_open = false;
    }
    return !m_failed;
}

bool CImporterOutput::PutInPlace()
{
    // Commit is skipped after any failure; Discard runs either way.
    const bool placed = !m_failed && m_staged.Commit({}, m_reason);
    m_staged.Discard();
    return placed;
}

EJobResult FinishImport(Communication_Interfaces::IConverterNotification& notifier, CImporterOutput& output,
                        const std::string& outputPath, EJobResult result, const std::optional<SRecordCounts>& counts)
{
    // Close runs first in every case, so the file is finished before it is kept or dropped.
    bool written = output.Close();
    // A header without packets is no conversion: nothing of it is kept.
    if (output.GetPacketCount() == 0 || !written)
        output.Discard();
    else
        written = output.PutInPlace();
    // The specific reason, when there is one, goes out before the generic write failure, both at
    // error level.
    if (!written)
    {
        if (!output.Reason().empty())
            notifier.OnMessage(2, output.Reason().c_str());
        notifier.OnMessage(2, OutputWriteFailedText(outputPath).c_str());
        return EJobResult::failed;
    }
    // A completed job without packets is a failure: 0 accepted and 4 rejected gives "No record was
    // converted (4 records rejected)...". A stopped job without packets goes on to ReportStop,
    // which makes it cancelled.
    if (output.GetPacketCount() == 0 && result == EJobResult::completed)
    {
        notifier.OnMessage(2, NothingConvertedText(counts ? counts->rejected : 0).c_str());
        return EJobResult::failed;
    }
    // When counts are known, the summary is sent for completed and stopped jobs alike, before any
    // stop text.
    if (result != EJobResult::failed && counts)
        notifier.OnMessage(0, ProcessCompleteText(counts->accepted, counts->rejected).c_str());
    // A stopped job's result depends on the packet count: with packets it stays stopped, and
    // without any it becomes cancelled.
    if (result == EJobResult::stopped)
        return ReportStop(notifier, outputPath, output.GetPacketCount());
    return result;
}

}  // namespace Application
