#pragma once

#include "common/kvf/KvfRecords.h"
#include "common/kvf/velin/KvfVelinFileV3.h"
#include "importers/framework/converter/ConverterInterfaces.h"
#include "importers/framework/converter/ConverterWorkerThread.h"
#include "importers/framework/converter/NotificationText.h"
#include "platform/File.h"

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

// The output of an importer job. A write that fails is remembered, so that the job reports
// an error instead of its completion. An existing file of that name is replaced only once
// there is a packet to write: a job that converts nothing leaves it as it was.
class CImporterOutput
{
public:
    // Opens the file, or creates it empty when there is none (false when neither can be done);
    // its header, channel table and definitions are written with the first packet.
    bool Create(const std::string& path, const std::string& producer, const std::string& headerFileName);
    // Appends one packet to a channel, the first one replacing what the file held; false once
    // a write has failed.
    bool Append(Persistance_Kvf_Velin::E_velinChannel channel, const void* payload, std::uint32_t size);
    // Writes what is pending and closes; false when any write failed.
    bool Close();
    // After Close: deletes the file that Create made, when that path still names it (never a
    // file that was there before, a device or a file put there since).
    void RemoveCreatedFile();

    bool HasFailed() const { return m_failed; }
    // Packets appended so far.
    std::uint64_t GetPacketCount() const { return m_packets; }
    Persistance_Kvf_Velin::CKvfVelinFileV3& File() { return m_file; }

private:
    Persistance_Kvf_Velin::CKvfVelinFileV3 m_file;
    platform::CFile m_waiting;  // the output until its first packet
    Persistance_Kvf::S_kvfFileHeader m_header;
    bool m_failed = false;
    bool m_open = false;
    std::uint64_t m_packets = 0;
    std::string m_path;
    platform::SFileIdentity m_created;
    bool m_createdKnown = false;
};

struct SRecordCounts
{
    std::uint32_t accepted = 0;
    std::uint32_t rejected = 0;
};

// Closes the output and ends the job's report: a failed write gives the error message and a
// failed job (never "Process complete"). An output that received no packet is removed, and a
// job that converted nothing fails with NothingConvertedText. Otherwise the record counts
// (programs that count them) at information level, and the job's own result.
EJobResult FinishImport(Communication_Interfaces::IConverterNotification& notifier, CImporterOutput& output,
                        const std::string& outputPath, EJobResult result, const std::optional<SRecordCounts>& counts);

}  // namespace Application
