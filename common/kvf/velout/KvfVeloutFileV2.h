#pragma once

#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfFile.h"
#include "common/kvf/velout/VeloutPackets.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Persistance_Kvf_Velout
{

using CKvfVeloutStatesChannel = Persistance_Kvf::CKvfVariableSizeChannel<CKvfVeloutKalfusStatesPacketV1>;

// The output packet file, version 2: standard, message, extended and Kalman-state channels.
class CKvfVeloutFileV2 : public Persistance_Kvf::CKvfFile
{
public:
    static constexpr std::uint16_t kStandardId = 0;
    static constexpr std::uint16_t kMessageId = 1;
    static constexpr std::uint16_t kExtendedId = 2;
    static constexpr std::uint16_t kStatesId = 3;

    CKvfVeloutFileV2();
    ~CKvfVeloutFileV2() override;

    Persistance_Kvf::CKvfChannel* GetChannelByName(const std::string& name) const override;
    Persistance_Kvf::CKvfChannel* GetChannelById(std::uint16_t id) const override;
    int GetStatusCount(std::uint16_t packetType) const override;
    bool GetStatusInfo(std::uint16_t packetType, std::uint32_t item, std::string& shortName, std::string& description,
                       int& valueCount) const override;

    // Writes the header block of a new file (opened with create) and sets up the four channels.
    bool Create(const Persistance_Kvf::S_kvfFileHeader& header);
    // As the input file's ReadHeader; a missing channel leaves its pointer null.
    bool ReadHeader(Persistance_Kvf::S_kvfFileHeader& header, bool& unsupported);

    Persistance_Kvf::CKvfChannel* GetStandardChannel() const { return m_standard; }
    Persistance_Kvf::CKvfChannel* GetMessageChannel() const { return m_message; }
    Persistance_Kvf::CKvfChannel* GetExtendedChannel() const { return m_extended; }
    CKvfVeloutStatesChannel* GetStatesChannel() const { return m_states; }

    static std::uint32_t RequiredVersion(std::uint16_t packetType);
    // Whether the file at path is one this build reads: opened and its header block read
    // whole, every channel and definition of a supported kind and version. When false,
    // outdated tells a file the version updater can bring up to date (an unknown channel
    // entry, a definition of another version) from one that cannot be read at all.
    static bool CheckFileVersion(const std::string& path, bool& outdated);
    // The same; when the file is neither readable nor outdated, `reason` says why: the system's
    // reason it cannot be opened, an empty file, or a header block that the file's end cuts short.
    static bool CheckFileVersion(const std::string& path, bool& outdated, std::string& reason);
    static const std::vector<std::uint8_t>& DefinitionsBlock();

private:
    bool MakeChannel(int which, std::uint16_t id, const std::string& description);

    std::map<std::uint16_t, Persistance_Kvf::CKvfChannel*> m_byId;
    Persistance_Kvf::CKvfChannel* m_standard = nullptr;
    Persistance_Kvf::CKvfChannel* m_message = nullptr;
    Persistance_Kvf::CKvfChannel* m_extended = nullptr;
    CKvfVeloutStatesChannel* m_states = nullptr;
};

}  // namespace Persistance_Kvf_Velout
