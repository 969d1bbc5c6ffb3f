#pragma once

#include "gui/tools/tests/FakeChildSupport.h"

#include "adaptors/config/XmlConfigAdditions.h"
#include "gui/app/core/config/VlmCnfConfigFile.h"
#include "gui/grid/model/HGItmCombo.h"
#include "gui/grid/model/HGItmComboCtrl.h"
#include "gui/grid/model/HGItmEdit.h"
#include "gui/grid/model/HGTextEditSession.h"
#include "gui/app/tooldialogs/model/ConverterDialogWindow.h"
#include "gui/app/tooldialogs/model/ToolDialogContext.h"
#include "testsupport/TempDir.h"
#include "testsupport/gui/FakeClock.h"
#include "testsupport/gui/FakeUiServices.h"
#include "testsupport/gui/ManualDispatcher.h"
#include "testsupport/gui/RecordingGrid.h"
#include "testsupport/gui/RecordingOutputPanel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace formtest {

// What a dialog's window would show.
struct RecordingWindow : Application_Velmar::IConverterDialogWindow {
    void SetButtonText(const std::string& text) override { buttonTexts.push_back(text); }
    void SetProgressPosition(int position) override { progress.push_back(position); }
    void SetStatusText(const std::string& text, bool error) override
    {
        status = text;
        statusIsError = error;
    }
    void StartTimer() override { timer = true; }
    void KillTimer() override { timer = false; }
    void EndDialog(int result) override { ended = result; }
    bool OpenFile(const std::string& path) override
    {
        opened.push_back(path);
        return openResult;
    }

    std::vector<std::string> buttonTexts;
    std::vector<int> progress;
    std::string status;
    bool statusIsError = false;
    bool timer = false;
    std::optional<int> ended;
    std::vector<std::string> opened;
    bool openResult = true;
};

// The application around a form: configuration, fakes of the operator and the output panel,
// a clock the test moves, a dispatcher the test pumps, a grid without a window.
struct FormFixture : testing::Test {
    testsupport::TempDir dir;
    Application_Velmar_Configuration::CVlmCnfConfigFile configuration;
    testsupport::FakeUiServices services;
    testsupport::FakeClock clock;
    testsupport::RecordingOutputPanel output;
    testsupport::ManualDispatcher dispatcher;
    RecordingWindow window;
    testsupport::RecordingGrid grid{400, 600, 20};

    Application_Velmar::SToolDialogContext Context(bool expertMode = false)
    {
        Application_Velmar::SToolDialogContext context;
        context.configuration = &Configuration();
        context.services = &services;
        context.clock = &clock;
        context.output = &output;
        context.programFolder = dir.path().string();
        context.expertMode = expertMode;
        return context;
    }

    // The program a "process" key names becomes the fake child (an absolute path).
    void UseFakeChild(const std::string& key)
    {
        Application::SetString(*Configuration().m_process->FindProgram(key), faketest::FakeChild());
    }

    // The configuration the forms take: the fixture's own until ThroughTheFile.
    Application_Velmar_Configuration::CVlmCnfConfigFile& Configuration()
    {
        return m_reread ? *m_reread : configuration;
    }
    // Writes the configuration to its file and reads it back into a new one, which the forms
    // opened next take, as at the program's next start.
    void ThroughTheFile()
    {
        const std::string path = (dir / "MarvoINS.conf.xml").string();
        ASSERT_TRUE(Application::Save(Configuration(), path));
        auto reread = std::make_unique<Application_Velmar_Configuration::CVlmCnfConfigFile>();
        ASSERT_TRUE(reread->Load(path));
        m_reread = std::move(reread);
    }

    std::string Script(const std::vector<std::string>& lines)
    {
        return faketest::UseScript(dir / ("script" + std::to_string(++m_scripts)), lines);
    }

    // Timer ticks and posts until the form's run has ended (or the timeout passes).
    template <class Form>
    bool RunToEnd(Form& form, std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (form.IsRunning()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            dispatcher.Pump();
            if (window.timer)
                form.OnTimer();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        dispatcher.Pump();
        return true;
    }

    // Waits until the child has written its standard-input log line with `word`.
    bool AwaitLogged(const std::filesystem::path& log, const std::string& word)
    {
        return faketest::WaitFor([&] {
            for (const std::string& line : faketest::ReadLines(log))
                if (line == word)
                    return true;
            return false;
        });
    }

    // What the operator types in a text row and what he picks in a combo row.
    static void Type(Outils_Controles_HierarchicalGrid::CHGItmEdit& row, const std::string& text)
    {
        Outils_Controles_HierarchicalGrid::CHGTextEditSession(row).End(false, text);
    }
    static void Pick(Outils_Controles_HierarchicalGrid::CHGItmCombo& row, int index)
    {
        row.m_list->Attach(&row);
        row.m_list->EndEdit(false, row.m_list->GetText(index), index);
    }

private:
    int m_scripts = 0;
    std::unique_ptr<Application_Velmar_Configuration::CVlmCnfConfigFile> m_reread;
};

// Labels and values of the grid's rows in display order, "label=value" or the section
// caption alone, children indented by two blanks per level.
std::vector<std::string> GridRows(const Outils_Controles_HierarchicalGrid::CHierarchicalGrid& grid);

} // namespace formtest
