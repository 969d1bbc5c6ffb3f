/*
 * Checks the runtime-class registry that persistence uses to rebuild objects by name. Each stored
 * class name must resolve, carry schema 1, and create an object that reports that same runtime
 * class. Rule classes are the exception: they cannot be found by name but still carry
 * runtime-class data, so inheritance checks on them work.
 */
#include "model/parameters/SimulationParameters.h"
#include "model/rules/Rules.h"

#include <gtest/gtest.h>

namespace {

using Persistance::CRuntimeClass;

TEST(ClassRegistry, EveryStoredClassIsCreatableByItsName) {
    const char* names[] = {"CObjetMetier", "CLeverArm", "CMisalignment", "CPosition", "CVlmObject", "CVlmSpeedBias",
                           "CVlmPeriod", "CVlmAltitudeMode", "CVlmZupt", "CVlmOutputRate", "CVlmDataFile",
                           "CVlmDataFileChannel", "CVlmRejectionGroup", "CVlmRejectionInstruction",
                           "CVlmDepthStdDevInstruction", "CVlmEMLogStdDevInstruction", "CVlmLblStdDevInstruction",
                           "CVlmGpsStdDevInstruction", "CVlmUsblStdDevInstruction", "CVlmOdometerStdDevInstruction",
                           "CVlmDvlStdDevInstruction", "CVlmGpsStdDevThreshold", "CVlmCurrentModeling",
                           "CVlmTavixConfiguration", "CVlmTavixType", "CVlmSensor", "CVlmSensorDepth", "CVlmSensorDvl",
                           "CVlmSensorEMLog", "CVlmSensorEventMarker", "CVlmSensorGps", "CVlmSensorLbl",
                           "CVlmSensorOdometer", "CVlmSensorPlatformOrientation", "CVlmSensorUsbl",
                           "CVlmSimulationParameters"};
    for (const char* name : names) {
        const CRuntimeClass* runtimeClass = CRuntimeClass::FromName(name);
        ASSERT_NE(runtimeClass, nullptr) << name;
        // Every stored class is at schema 1, so a change to any class's stored layout shows up
        // here.
        EXPECT_EQ(runtimeClass->m_wSchema, 1) << name;
        // The object is created through the registry, not by a constructor call, so this also
        // proves each class can be default-constructed for loading.
        std::unique_ptr<Persistance::CObject> object(runtimeClass->CreateObject());
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(object->GetRuntimeClass(), runtimeClass) << name;
    }
    // Rules are known at run time only.
    EXPECT_EQ(CRuntimeClass::FromName("CVlmRule"), nullptr);
    // Rules are built in code and never read from an archive, so neither the base rule nor the
    // violation type is registered by name.
    EXPECT_EQ(CRuntimeClass::FromName("CVlmRuleViolation"), nullptr);
    EXPECT_TRUE(RUNTIME_CLASS(Metier_Velmar_Regles::CVlmRuleZuptPeriod)
                    ->IsDerivedFrom(RUNTIME_CLASS(Metier_Velmar::CVlmObject)));
    // CVlmSpeedBias derives from CObjetMetier but not from CVlmObject, unlike the rule class
    // above; code that expects every stored object to be a CVlmObject would reject it.
    EXPECT_TRUE(RUNTIME_CLASS(Metier_Velmar::CVlmSpeedBias)->IsDerivedFrom(RUNTIME_CLASS(Metier::CObjetMetier)));
    EXPECT_FALSE(RUNTIME_CLASS(Metier_Velmar::CVlmSpeedBias)->IsDerivedFrom(RUNTIME_CLASS(Metier_Velmar::CVlmObject)));
}

} // namespace
