/*
 * Checks the messages OpenExportInput sends for an input file that opens, one of the wrong kind,
 * and one that is not there. Each case has its own recorder, so only the messages of that call are
 * compared.
 */
#include "exporters/framework/job/ExportInput.h"

#include "common/kvf/velin/KvfVelinFileV3.h"
#include "common/kvf/velout/KvfVeloutFileV2.h"
#include "testsupport/TempDir.h"
#include "testsupport/velin/VelinFixture.h"

#include <gtest/gtest.h>

using namespace Application;

namespace
{
class CRecorder : public Communication_Interfaces::IConverterNotification
{
public:
    void OnProgress(float) override {}
    // Each message is recorded as its level, a space and its text, so both can be compared in one
    // string.
    void OnMessage(int level, const char* text) override { messages.push_back(std::to_string(level) + " " + text); }
    std::vector<std::string> messages;
};
}  // namespace

TEST(ExportInput, MessagesOfAnInputThatCannotBeUsed)
{
    testsupport::TempDir dir;
    const std::string velin = (dir / "in.velin").string();
    ASSERT_TRUE(velintest::WriteVelinFile(velin, {{Persistance_Kvf_Velin::E_velinGps1, 0}}));
    std::int64_t size = 0;
    {
        CRecorder recorder;
        Persistance_Kvf_Velin::CKvfVelinFileV3 file;
        // A velin file opened as a velin file succeeds, reports the file's size on disk, and sends
        // no message.
        EXPECT_TRUE(OpenExportInput(file, velin, recorder, "old %1", "cannot open %1", size));
        EXPECT_EQ(size, static_cast<std::int64_t>(std::filesystem::file_size(velin)));
        EXPECT_TRUE(recorder.messages.empty());
    }
    {
        // An input file is not an output file: unsupported, then the failed open.
        CRecorder recorder;
        Persistance_Kvf_Velout::CKvfVeloutFileV2 file;
        EXPECT_FALSE(OpenExportInput(file, velin, recorder, "old %1", "cannot open %1", size));
        // "%1" is replaced by the path. The unsupported message comes first and the failed-open
        // message second, both at level 2.
        EXPECT_EQ(recorder.messages, (std::vector<std::string>{"2 old " + velin, "2 cannot open " + velin}));
    }
    {
        CRecorder recorder;
        Persistance_Kvf_Velin::CKvfVelinFileV3 file;
        EXPECT_FALSE(OpenExportInput(file, velin + ".none", recorder, "old %1", "cannot open %1", size));
        EXPECT_EQ(recorder.messages, std::vector<std::string>{"2 cannot open " + velin + ".none"});
    }
}
