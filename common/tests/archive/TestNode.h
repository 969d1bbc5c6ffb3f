#pragma once

// The archive tests' node class, also used by the archive fuzz target and its seed writer so
// that the tests' byte fixtures load there. Its class record is defined here: include this
// header from one source file per program.

#include "common/archive/Archive.h"
#include "common/types/LeverArm.h"
#include "common/types/ObjetMetier.h"

#include <memory>
#include <string>
#include <vector>

namespace archivetest {

// A small owner tree with back-pointers, as the project model builds them.
class CTestNode : public Metier::CObjetMetier {
    DECLARE_SERIAL_CLASS(CTestNode)
public:
    std::string m_name;
    CTestNode* m_parent = nullptr;
    std::vector<std::unique_ptr<CTestNode>> m_children;
    std::unique_ptr<Metier_Positioning::CLeverArm> m_arm; // optional owned object

    CTestNode* Add(const std::string& name) {
        m_children.push_back(std::make_unique<CTestNode>());
        m_children.back()->m_name = name;
        m_children.back()->m_parent = this;
        return m_children.back().get();
    }

    void Serialize(Persistance::CArchive& ar) override {
        if (ar.IsStoring()) {
            ar.WriteInt(1);
            CObjetMetier::Serialize(ar);
            ar.WriteString(m_name);
            ar.WriteObject(m_parent);
            ar.WriteObject(m_arm.get());
            ar.WriteInt(static_cast<std::int32_t>(m_children.size()));
            for (auto& child : m_children)
                ar.WriteObject(child.get());
        } else {
            const std::int32_t version = ar.ReadInt();
            CObjetMetier::Serialize(ar);
            Metier::CheckVersion(ar, version, 1, 1, "CTestNode");
            m_name = ar.ReadString();
            m_parent = ar.ReadReference<CTestNode>();
            m_arm = ar.ReadOwnedObject<Metier_Positioning::CLeverArm>(true);
            const std::uint32_t count = ar.ReadCount();
            std::vector<std::unique_ptr<CTestNode>> children;
            for (std::uint32_t i = 0; i < count; ++i)
                children.push_back(ar.ReadOwnedObject<CTestNode>());
            m_children = std::move(children);
        }
    }
};

IMPLEMENT_SERIAL_CLASS(CTestNode, Metier::CObjetMetier, 1)

} // namespace archivetest
