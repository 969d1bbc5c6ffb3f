#pragma once

#include "common/kvf/KvfChannel.h"
#include "common/kvf/KvfFile.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Persistance_Kvf_Velin
{

// Slots of the input file's known channels, in channel-table order (also the ids that Create
// gives them).
enum E_velinChannel : int
{
    E_velinImu,
    E_velinDvlBottomTrack,
    E_velinDvlWaterTrack,
    E_velinEMLog1,
    E_velinGps1,
    E_velinGps2,
    E_velinGps3,
    E_velinDepth,
    E_velinUsbl1,
    E_velinUsbl2,
    E_velinUsbl3,
    E_velinLbl,
    E_velinUtc,
    E_velinOdometer,
    E_velinSynchro1,
    E_velinSynchro2,
    E_velinSynchro3,
    E_velinSynchro4,
    E_velinTavixNav,
    E_velinTemperature,
    E_velinPlatformOrientation,
    E_velinEMLog2,
    E_velinChannelCount
};

// The input packet file, version 3.
class CKvfVelinFileV3 : public Persistance_Kvf::CKvfFile
{
public:
    CKvfVelinFileV3();
    ~CKvfVelinFileV3() override;

    Persistance_Kvf::CKvfChannel* GetChannelByName(const std::string& name) const override;
    Persistance_Kvf::CKvfChannel* GetChannelById(std::uint16_t id) const override;
    int GetStatusCount(std::uint16_t packetType) const override;
    bool GetStatusInfo(std::uint16_t packetType, std::uint32_t item, std::string& shortName, std::string& description,
                       int& valueCount) const override;

    // Writes the header block of a new file (opened with create): the caller's header with
    // 22 channels and 13 definitions, the channel table and the definitions; sets up the
    // 22 channels.
    bool Create(const Persistance_Kvf::S_kvfFileHeader& header);
    // Reads the header block right after Open and binds the known channels. False with
    // unsupported false: the file cannot be read; with unsupported true: another kind or
    // version of file (unknown, repeated or cut channel table, a repeated channel id, wrong
    // definition version).
    bool ReadHeader(Persistance_Kvf::S_kvfFileHeader& header, bool& unsupported);

    // The channel of a slot, null while absent.
    Persistance_Kvf::CKvfChannel* GetChannel(E_velinChannel slot) const;

    // Names, descriptions and packet types of the channel table.
    static const char* ChannelName(E_velinChannel slot);
    static const char* ChannelDescription(E_velinChannel slot);
    static std::uint16_t ChannelPacketType(E_velinChannel slot);
    // Definition version that the reader requires for a packet type, 0 when it checks none.
    static std::uint32_t RequiredVersion(std::uint16_t packetType);
    // Whether the file at path is one this build reads: opened and its header block read
    // whole, every channel and definition of a supported kind and version. When false,
    // outdated tells a file the version updater can bring up to date (an unknown channel
    // entry, a definition of another version) from one that cannot be read at all.
    static bool CheckFileVersion(const std::string& path, bool& outdated);
    // The same; when the file is neither readable nor outdated, `reason` says why: the system's
    // reason it cannot be opened, an empty file, or a header block that the file's end cuts short.
    static bool CheckFileVersion(const std::string& path, bool& outdated, std::string& reason);
    // The 13 definitions as written by Create.
    static const std::vector<std::uint8_t>& DefinitionsBlock();

private:
    Persistance_Kvf::CKvfChannel* MakeChannel(E_velinChannel slot, std::uint16_t id, const std::string& description);

    std::map<std::uint16_t, Persistance_Kvf::CKvfChannel*> m_byId;
    std::array<Persistance_Kvf::CKvfChannel*, E_velinChannelCount> m_slots{};
};

}  // namespace Persistance_Kvf_Velin
