/*
 * A test double of the core interface that turns every call into a text line in `calls` and
 * answers the core's queries from fields the test sets. Each generated override first stores its
 * name in `m_name`, then `Record` formats the arguments and hands them to `RememberMode`.
 * `RememberMode` keeps each `_set_mode_rejet` value keyed by setter and channel, so a later get
 * reads back the last mode set, or `initialMode` when none was. `createAnswer` and
 * `preprocessingAnswer` choose what the two boolean calls return.
 */
#pragma once

#include "engine/core/KlfCore.h"

#include <charconv>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace enginetest {

// Records every call as "name(a, b, ...)"; numbers in their shortest exact form. Rejection
// modes are kept per channel so that a get answers the last set.
class RecordingCore : public Application_Kalfus::IKlfCore {
public:
// `m_name` must be set before `Record`, because `Record` takes the call's name from it rather than
// from an argument.
#define KLF_CORE_CALL(name, params, args) \
    void name params override { m_name = #name; Record args; }
#include "engine/core/KlfCoreCalls.h"
#undef KLF_CORE_CALL

    bool ins_create(int frequence, double dt) override
    {
        m_name = "ins_create";
        Record(frequence, dt);
        return createAnswer;
    }
    bool ins_init_pretraitement_imu(double periode) override
    {
        m_name = "ins_init_pretraitement_imu";
        Record(periode);
        return preprocessingAnswer;
    }
    // Getters without a channel look up channel -1, which is the key the one-argument setters are
    // stored under.
    int dvl_fond_get_mode_rejet() override { return Mode("dvl_fond_set_mode_rejet", -1); }
    int dvl_eau_get_mode_rejet() override { return Mode("dvl_eau_set_mode_rejet", -1); }
    int loch_em_get_mode_rejet(int i) override { return Mode("loch_em_set_mode_rejet", i); }
    int gps_get_mode_rejet(int i) override { return Mode("gps_set_mode_rejet", i); }
    int usbl_get_mode_rejet(int i) override { return Mode("usbl_set_mode_rejet", i); }
    int profondeur_get_mode_rejet() override { return Mode("profondeur_set_mode_rejet", -1); }
    int lbl_get_mode_rejet(int b) override { return Mode("lbl_set_mode_rejet", b); }
    Application_Kalfus::S_klfEndState GetEndState() override
    {
        // Recorded directly rather than through `Record`, so it leaves `m_name` and the remembered
        // modes untouched.
        calls.push_back("GetEndState()");
        return endState;
    }

    // Calls whose name starts with `prefix`, in order.
    std::vector<std::string> With(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0)
                out.push_back(c);
        return out;
    }

    std::vector<std::string> calls;
    Application_Kalfus::S_klfEndState endState;
    int initialMode = 2; // the core's gate mode before any set
    bool createAnswer = true;        // ins_create
    bool preprocessingAnswer = true; // ins_init_pretraitement_imu

private:
    // `to_chars` without a format gives the shortest text that reads back to the same double, so
    // 2.0 prints as "2" and 0.1 as "0.1".
    static std::string Text(double v)
    {
        char buffer[64];
        auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
        return std::string(buffer, r.ptr);
    }
    static std::string Text(int v) { return std::to_string(v); }
    static std::string Text(unsigned v) { return std::to_string(v); }

    template <class... A>
    void Record(A... a)
    {
        const char* name = m_name;
        std::string text = std::string(name) + "(";
        // The comma fold puts no separator before the first argument, so `ins_create(100, 0.01)`
        // records "ins_create(100, 0.01)".
        bool first = true;
        ((text += (first ? "" : ", ") + Text(a), first = false), ...);
        calls.push_back(text + ")");
        RememberMode(name, a...);
    }
    template <class... A>
    void RememberMode(const char* name, A... a)
    {
        const std::string n = name;
        if (n.find("_set_mode_rejet") == std::string::npos)
            return;
        // A single argument is a channel-less mode, stored at -1. With two, the first is the
        // channel and the second the mode: `gps_set_mode_rejet(1, 3)` makes
        // `gps_get_mode_rejet(1)` answer 3, while channel 0 still answers `initialMode`. Setters
        // with any other argument count are not remembered.
        if constexpr (sizeof...(A) == 1) {
            const int v[] = {static_cast<int>(a)...};
            m_modes[{n, -1}] = v[0];
        } else if constexpr (sizeof...(A) == 2) {
            const int v[] = {static_cast<int>(a)...};
            m_modes[{n, v[0]}] = v[1];
        }
    }
    int Mode(const std::string& setter, int channel)
    {
        auto it = m_modes.find({setter, channel});
        return it == m_modes.end() ? initialMode : it->second;
    }
    std::map<std::pair<std::string, int>, int> m_modes;
    const char* m_name = "";
};

} // namespace enginetest
