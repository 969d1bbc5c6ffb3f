/*
 * Tests CKlfCnfConfigFile, which builds a default document at construction that Load then overlays
 * with a file's values. One test walks the default document by section path to check each key's
 * default text. Another reads defaults through the typed getters, including the Kalman masks by
 * index. The last two check that file values override defaults, that text that does not parse as
 * its type falls back to that key's default, and that a malformed or missing file makes Load fail
 * with the defaults kept.
 */
#include "engine/configuration/KlfCnfConfigFile.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace {

using Application_Kalfus_Configuration::CKlfCnfConfigFile;

// Every key with its section path and default text, as a file with no entries reads them.
struct KeyCase {
    // A section path holds slash-separated element names, such as
    // "insDefaultValues/propagationNoise/gyros".
    const char* section;
    const char* key;
    // True when the key is an attribute of the section element rather than a child element.
    bool attribute;
    const char* defaultText;
};

std::vector<KeyCase> AllKeys()
{
    return {
        {"general", "maxConsecutivMissed", false, "10"},
        {"general", "removeIntermediateFile", false, "yes"},
        {"general", "forceAltitudeModeGps", false, "true"},
        {"general", "disableGalvernAccelerometerTrusting", false, "false"},
        {"general", "fileFlushInterval", false, "10"},
        {"general", "outputBias", false, "no"},
        {"covarianceMatrixRecomposition", "standard", false, "1"},
        {"covarianceMatrixRecomposition", "backward", false, "1"},
        {"usblSmoothing", "enableSmoothing", true, "yes"},
        {"usblSmoothing", "threshold", false, "5.0"},
        {"usblSmoothing", "lambda", false, "0.1"},
        {"kalmanState", "galvern", false, "151107743"},
        {"kalmanState", "skelda", false, "110751"},
        {"kalmanState", "quaven", false, "-1"},
        {"insDefaultValues", "dtResiduMiseAJourRapide", false, "0.0"},
        {"insDefaultValues", "alignmentDuration", false, "300.0"},
        {"insDefaultValues", "gyroSystemBiasZ", false, "0.0"},
        {"insDefaultValues/staticConvergence", "bruitPosition", false, "0.0"},
        {"insDefaultValues/odometer", "defaultStandardDeviationY", false, "0.05"},
        {"insDefaultValues/propagationNoise", "overwriteDefaultValues", true, "false"},
        {"insDefaultValues/propagationNoise/gyros", "quantificationNoise", false, "5.9339702602731977893116616e-6"},
        {"insDefaultValues/propagationNoise/accelerometers", "whiteNoise", false, "500e-5"},
        {"insDefaultValues/propagationNoise/accelerometers", "quantificationNoise", false, "2.8768699654775603e-020"},
    };
}

TEST(KlfCnfConfigFile, DefaultDocumentHoldsEveryKeyWhereTheFileWouldHaveIt)
{
    CKlfCnfConfigFile file;
    for (const auto& k : AllKeys()) {
        // first_element_by_path follows the slash-separated names from the root element.
        const auto section = file.GetDocumentElement().first_element_by_path(k.section);
        ASSERT_TRUE(section) << k.section;
        const std::string text = k.attribute ? section.attribute(k.key).value() : section.child(k.key).text().get();
        EXPECT_EQ(text, k.defaultText) << k.section << "/" << k.key;
    }
}

TEST(KlfCnfConfigFile, DefaultsReadAsTheirTypes)
{
    CKlfCnfConfigFile file;
    EXPECT_EQ(file.m_general->m_maxConsecutivMissed->GetLong(), 10);
    EXPECT_TRUE(file.m_general->m_removeIntermediateFile->GetBool());
    EXPECT_FALSE(file.m_general->m_outputBias->GetBool());
    EXPECT_TRUE(file.m_usblSmoothing->m_enableSmoothing->GetBool());
    EXPECT_DOUBLE_EQ(file.m_usblSmoothing->m_lambda->GetDouble(), 0.1);
    // Masks are indexed 1 to 16: indices 0 and 17 give null. The override test below shows index
    // 13 reads the galvern key.
    EXPECT_EQ(file.m_kalmanState->GetMask(13)->GetLong(), 0x0901B89F);
    EXPECT_EQ(file.m_kalmanState->GetMask(14)->GetLong(), 0x0001B09F);
    EXPECT_EQ(file.m_kalmanState->GetMask(15)->GetLong(), 151107743);
    EXPECT_EQ(file.m_kalmanState->GetMask(1)->GetName(), "tolbrin90");
    EXPECT_EQ(file.m_kalmanState->GetMask(16)->GetName(), "quaven");
    EXPECT_EQ(file.m_kalmanState->GetMask(0), nullptr);
    EXPECT_EQ(file.m_kalmanState->GetMask(17), nullptr);
    const auto* noise = file.m_insDefaultValues->m_propagationNoise;
    // Not every default is listed in AllKeys: the gyros' white noise and the odometer's Z
    // deviation are checked only here.
    EXPECT_DOUBLE_EQ(noise->m_gyros->m_whiteNoise->GetDouble(), 0.006);
    EXPECT_DOUBLE_EQ(noise->m_accelerometers->m_whiteNoise->GetDouble(), 0.005);
    EXPECT_DOUBLE_EQ(noise->m_accelerometers->m_quantificationNoise->GetDouble(), 2.8768699654775603e-20);
    EXPECT_DOUBLE_EQ(noise->m_gyros->m_invTauAttenuationBias->GetDouble(), 0.00001574);
    EXPECT_DOUBLE_EQ(file.m_insDefaultValues->m_odometer->m_defaultStandardDeviationZ->GetDouble(), 0.2);
}

TEST(KlfCnfConfigFile, FileValuesOverrideAndBadTextsFallBack)
{
    testsupport::TempDir dir;
    const auto path = dir / "Kalfus.conf.xml";
    ASSERT_TRUE(testsupport::WriteFileBytes(path, R"(<?xml version="1.0"?>
<configuration>
  <general><maxConsecutivMissed>25</maxConsecutivMissed><outputBias>OUI</outputBias>
    <removeIntermediateFile>maybe</removeIntermediateFile><fileFlushInterval>1,5</fileFlushInterval></general>
  <usblSmoothing><enableSmoothing>no</enableSmoothing><lambda>0.25</lambda></usblSmoothing>
  <kalmanState><galvern>0</galvern></kalmanState>
  <insDefaultValues><propagationNoise overwriteDefaultValues="true"><gyros><whiteNoise>abc</whiteNoise></gyros>
  </propagationNoise></insDefaultValues>
</configuration>)"));
    CKlfCnfConfigFile file;
    ASSERT_TRUE(file.Load(path.string()));
    EXPECT_EQ(file.m_general->m_maxConsecutivMissed->GetLong(), 25);
    // "OUI" reads as true, while "maybe" fails to parse and keeps the default.
    EXPECT_TRUE(file.m_general->m_outputBias->GetBool());
    EXPECT_TRUE(file.m_general->m_removeIntermediateFile->GetBool()); // not a boolean word: default
    // "1,5" is not a number the parser takes, so 10 stays.
    EXPECT_EQ(file.m_general->m_fileFlushInterval->GetLong(), 10);    // not a number: default
    EXPECT_TRUE(file.m_usblSmoothing->m_enableSmoothing->GetBool());  // an element is not the attribute
    EXPECT_DOUBLE_EQ(file.m_usblSmoothing->m_lambda->GetDouble(), 0.25);
    // galvern set to 0 changes mask 13 only; mask 15 keeps its own default.
    EXPECT_EQ(file.m_kalmanState->GetMask(13)->GetLong(), 0);
    EXPECT_EQ(file.m_kalmanState->GetMask(15)->GetLong(), 151107743);
    const auto* noise = file.m_insDefaultValues->m_propagationNoise;
    EXPECT_TRUE(noise->m_overwriteDefaultValues->GetBool());
    // With overwriteDefaultValues true, the unparsable "abc" still falls back to 0.006.
    EXPECT_DOUBLE_EQ(noise->m_gyros->m_whiteNoise->GetDouble(), 0.006);
    // A key the file leaves out keeps its default.
    EXPECT_DOUBLE_EQ(file.m_insDefaultValues->m_alignmentDuration->GetDouble(), 300.0);
}

TEST(KlfCnfConfigFile, MalformedFileKeepsTheDefaults)
{
    testsupport::TempDir dir;
    const auto path = dir / "Kalfus.conf.xml";
    // The text is cut off inside an element, so it cannot be parsed.
    ASSERT_TRUE(testsupport::WriteFileBytes(path, "<configuration><general><maxConsecutivMissed>3"));
    CKlfCnfConfigFile file;
    EXPECT_FALSE(file.Load(path.string()));
    EXPECT_FALSE(file.Load((dir / "missing.conf.xml").string()));
    // The failed Load of the truncated file did not apply its 3.
    EXPECT_EQ(file.m_general->m_maxConsecutivMissed->GetLong(), 10);
}

} // namespace
