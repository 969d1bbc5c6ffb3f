#pragma once

#include "common/kvf/KvfRecords.h"

#include <string>
#include <vector>

namespace Persistance_Kvf
{

// One field entry of a definition, as read from a file.
class CKvfFieldDefinition
{
public:
    explicit CKvfFieldDefinition(const S_kvfFieldEntry& entry) : m_entry(entry) {}
    virtual ~CKvfFieldDefinition() = default;

    const S_kvfFieldEntry& GetEntry() const { return m_entry; }
    std::string GetName() const { return FixedText(m_entry.name, sizeof m_entry.name); }
    std::string GetDescription() const { return FixedText(m_entry.description, sizeof m_entry.description); }

private:
    S_kvfFieldEntry m_entry;
};

// One packet definition as read from a file: its head and its field entries in file order.
class CKvfPacketDefinition
{
public:
    explicit CKvfPacketDefinition(const S_kvfDefinitionHead& head) : m_head(head) {}
    virtual ~CKvfPacketDefinition() = default;

    const S_kvfDefinitionHead& GetHead() const { return m_head; }
    std::uint16_t GetPacketType() const { return m_head.packetType; }
    std::uint32_t GetVersion() const { return m_head.version; }
    const std::vector<CKvfFieldDefinition>& GetFields() const { return m_fields; }
    void AddField(const S_kvfFieldEntry& entry) { m_fields.emplace_back(entry); }

private:
    S_kvfDefinitionHead m_head;
    std::vector<CKvfFieldDefinition> m_fields;
};

}  // namespace Persistance_Kvf
