#pragma once

#include "common/kvf/KvfRecords.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "importers/framework/converter/ConverterInterfaces.h"
#include "importers/framework/converter/ConverterWorkerThread.h"
#include "importers/framework/converter/NotificationText.h"
#include "platform/File.h"
#include "platform/StagedOutput.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace Application
{

// The header an importer fills before its new input file is created: producer, file version
// of the running program (9 characters at most), file name, and the local creation time
// (unknown date when `now` cannot be converted).
void FillImporterHeader(Persistance_Kvf::S_kvfFileHeader& header, const std::string& producer,
                        const std::string& fileName, std::time_t now);

// The output of an importer job, made beside its name and put in place whole when the job ends
// (platform::CStagedOutput): a kill or a crash leaves the earlier output of that name as it was. A
// write that fails is remembered, so that the job reports an error instead of its completion, and
// the earlier output stays. A job that converts nothing leaves it as it was too.
class CImporterOutput
{
public:
    // Makes the output's file beside its name (false with Reason() when it cannot be made there);
    // its header, channel table and definitions are written with the first packet.
    bool Create(const std::string& path, const std::string& producer, const std::string& headerFileName);
    // Why Create, a write or PutInPlace failed: "<path>: <reason>".
    const std::string& Reason() const { return m_reason; }
    // Appends one packet to a channel; false once a write has failed.
    bool Append(Persistance_Kvf_Velin::E_velinChannel channel, const void* payload, std::uint32_t size);
    // Writes what is pending and closes; false when any write failed.
    bool Close();
    // After Close: gives the output its name, the earlier output's permissions kept; false with
    // Reason() when it could not take it (the earlier output then stays).
    bool PutInPlace();
    // Removes what was made; the earlier output stays.
    void Discard() { m_staged.Discard(); }

    bool HasFailed() const { return m_failed; }
    // Packets appended so far.
    std::uint64_t GetPacketCount() const { return m_packets; }
    Persistance_Kvf_Velin::CKvfVelinFileV3& File() { return m_file; }

private:
    Persistance_Kvf_Velin::CKvfVelinFileV3 m_file;
    platform::CStagedOutput m_staged;
    platform::CFile m_waiting;  // the output until its first packet
    Persistance_Kvf::S_kvfFileHeader m_header;
    bool m_failed = false;
    bool m_open = false;
    std::uint64_t m_packets = 0;
    std::string m_path;
    std::string m_reason;
};

struct SRecordCounts
{
    std::uint32_t accepted = 0;
    std::uint32_t rejected = 0;
};

// Closes the output and ends the job's report: a failed write gives the error message and a
// failed job (never "Process complete"), and the earlier output stays. An output that received no
// packet is not kept, and a job that converted nothing fails with NothingConvertedText. Otherwise
// the output takes its name (a stopped job's too, with what it converted), then the record counts
// (programs that count them) at information level, and the job's own result; a stopped job's is
// ReportStop's (cancelled when it converted nothing).
EJobResult FinishImport(Communication_Interfaces::IConverterNotification& notifier, CImporterOutput& output,
                        const std::string& outputPath, EJobResult result, const std::optional<SRecordCounts>& counts);

}  // namespace Application
