/*
 * Serialises the INS type and the INS configuration through the archive, and builds a
 * configuration that owns one fresh object of each kind. Storing and loading walk the fields in
 * the same order, which is the file layout. Loading a configuration reads every owned object into
 * locals first. It moves them into the members only after the last read returns.
 */
#include "model/ins/TavixConfiguration.h"

namespace Metier_Velmar {

IMPLEMENT_SERIAL_CLASS(CVlmTavixType, CVlmObject, 1)
IMPLEMENT_SERIAL_CLASS(CVlmTavixConfiguration, CVlmObject, 1)

void CVlmTavixType::Serialize(CArchive& ar) {
    SerializeVersion<CVlmObject>(ar, *this, 1, 1);
    // One loop serves both directions, so the order of these six codes is their order in the file.
    for (std::int32_t* v : {&m_equipment, &m_housing, &m_gyroClass, &m_accelerometerClass, &m_saturation, &m_algorithm}) {
        if (ar.IsStoring())
            ar.WriteInt(*v);
        else
            *v = ar.ReadInt();
    }
}

// Every owned pointer is filled here; the import code dereferences them without a null check.
CVlmTavixConfiguration::CVlmTavixConfiguration()
    : m_factoryMisalignment(std::make_unique<CMisalignment>()),
      m_fineMisalignment(std::make_unique<CMisalignment>()),
      m_userMisalignment(std::make_unique<CMisalignment>()),
      m_primaryLeverArm(std::make_unique<CLeverArm>()),
      m_secondaryLeverArmA(std::make_unique<CLeverArm>()),
      m_secondaryLeverArmB(std::make_unique<CLeverArm>()),
      m_secondaryLeverArmC(std::make_unique<CLeverArm>()),
      m_currentModel(std::make_unique<CVlmCurrentModeling>()),
      m_insType(std::make_unique<CVlmTavixType>()),
      m_gravityCentreLeverArm(std::make_unique<CLeverArm>()) {}

void CVlmTavixConfiguration::Serialize(CArchive& ar) {
    const std::int32_t version = SerializeVersion<CVlmObject>(ar, *this, 4, 1);
    if (ar.IsStoring()) {
        ar.WriteObject(m_factoryMisalignment.get());
        ar.WriteInt(m_roughMisalignment);
        ar.WriteObject(m_fineMisalignment.get());
        ar.WriteObject(m_userMisalignment.get());
        // Lever arms are written primary, A, B, C, and the loader reads them back in that order.
        for (const auto* arm : {&m_primaryLeverArm, &m_secondaryLeverArmA, &m_secondaryLeverArmB, &m_secondaryLeverArmC})
            ar.WriteObject(arm->get());
        ar.WriteObject(m_currentModel.get());
        ar.WriteObject(m_insType.get());
        ar.WriteObject(m_gravityCentreLeverArm.get());
        return;
    }
    auto factory = ar.ReadOwnedObject<CMisalignment>();
    // Fields from later versions are read only when the stored version has them. The rough code
    // needs version 2, the gravity-centre arm version 3 and the user misalignment version 4. Older
    // files get 0 or a fresh default object instead.
    const std::int32_t rough = version >= 2 ? ar.ReadInt() : 0;
    auto fine = ar.ReadOwnedObject<CMisalignment>();
    auto user = version >= 4 ? ar.ReadOwnedObject<CMisalignment>() : std::make_unique<CMisalignment>();
    auto primary = ar.ReadOwnedObject<CLeverArm>();
    auto a = ar.ReadOwnedObject<CLeverArm>();
    auto b = ar.ReadOwnedObject<CLeverArm>();
    auto c = ar.ReadOwnedObject<CLeverArm>();
    auto current = ar.ReadOwnedObject<CVlmCurrentModeling>();
    auto type = ar.ReadOwnedObject<CVlmTavixType>();
    auto gravity = version >= 3 ? ar.ReadOwnedObject<CLeverArm>() : std::make_unique<CLeverArm>();

    // Assignment starts only after every read has returned, so if a read throws, the current
    // members stay as they were.
    m_factoryMisalignment = std::move(factory);
    m_roughMisalignment = rough;
    m_fineMisalignment = std::move(fine);
    m_userMisalignment = std::move(user);
    m_primaryLeverArm = std::move(primary);
    m_secondaryLeverArmA = std::move(a);
    m_secondaryLeverArmB = std::move(b);
    m_secondaryLeverArmC = std::move(c);
    m_currentModel = std::move(current);
    m_insType = std::move(type);
    m_gravityCentreLeverArm = std::move(gravity);
}

} // namespace Metier_Velmar
