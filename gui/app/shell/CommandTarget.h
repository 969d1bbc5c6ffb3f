#pragma once

#include <vector>

namespace Application_Velmar {

// What a command's update handler decides for its menu item or button.
struct SCommandState {
    bool enabled = true;
    bool checked = false;
};

// Something that handles commands of the menus and toolbars: a view, the document, the
// main frame or the application. Called on the user-interface thread.
class ICommandTarget {
public:
    virtual ~ICommandTarget() = default;
    // Runs the command; false when this target does not handle `id`.
    virtual bool OnCommand(int id) = 0;
    // Fills the state of `id`; false when this target does not handle it.
    virtual bool OnUpdateCommand(int id, SCommandState& state) = 0;
};

// Routes a command through targets in order (active view, document, frame, application):
// the first that handles it runs it. A command that no target handles is disabled.
class CCommandRouter {
public:
    void SetTargets(std::vector<ICommandTarget*> targets) { m_targets = std::move(targets); }
    const std::vector<ICommandTarget*>& GetTargets() const { return m_targets; }

    // True when a target ran it.
    bool Execute(int id) const
    {
        for (ICommandTarget* target : m_targets)
            if (target != nullptr && target->OnCommand(id))
                return true;
        return false;
    }
    // The state of the first target handling `id`; disabled and unchecked when none does.
    SCommandState Update(int id) const
    {
        for (ICommandTarget* target : m_targets) {
            SCommandState state;
            if (target != nullptr && target->OnUpdateCommand(id, state))
                return state;
        }
        return SCommandState{false, false};
    }

private:
    std::vector<ICommandTarget*> m_targets;
};

} // namespace Application_Velmar
