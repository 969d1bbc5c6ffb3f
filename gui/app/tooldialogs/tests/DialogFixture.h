#pragma once

#include "gui/tools/tests/FakeChildSupport.h"

#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/app/core/AdaptorSet.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "gui/app/tooldialogs/model/ToolDialogContext.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/FakeClock.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/gui/RecordingOutputPanel.h"
#include "UrlRecorder.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialogtest {

// The application around a dialog: configuration, fakes of the operator and the output panel,
// the adaptors, a clock the test moves.
struct DialogFixture : testing::Test {
    testsupport::TempDir dir;
    Application_Velmar_Configuration::CVlmCnfConfigFile configuration;
    testsupport::FakeUiServices services;
    testsupport::FakeClock clock;
    testsupport::RecordingOutputPanel output;
    Application_Velmar::CVlmAdaptorSet adaptors;

    DialogFixture() { adaptors.RegisterUnits(); }

    // Programs are taken in `programFolder`: the fake child is named by its absolute path, the
    // real tools by their names in the build's program folder.
    Application_Velmar::SToolDialogContext Context(const std::string& programFolder = INERTIAL_BIN_DIR)
    {
        Application_Velmar::SToolDialogContext context;
        context.configuration = &configuration;
        context.services = &services;
        context.adaptors = &adaptors;
        context.clock = &clock;
        context.output = &output;
        context.programFolder = programFolder;
        return context;
    }
    void UseFakeChild(const std::string& key)
    {
        Application::SetString(*configuration.m_process->FindProgram(key), faketest::FakeChild());
    }
    void Script(const std::vector<std::string>& lines)
    {
        faketest::UseScript(dir / ("script" + std::to_string(++m_scripts)), lines);
    }

private:
    int m_scripts = 0;
};

} // namespace dialogtest
