#pragma once

#include "common/archive/Object.h"

namespace Application {

// One change of a document, made by a command object: built with its target and new
// values, run once by CDocumentEx::ExecuteAction, then deleted. Nothing can be undone.
class CUserAction : public Persistance::CObject {
    DECLARE_DYNAMIC_CLASS(CUserAction)
public:
    // Performs the action; true on success. The base does nothing and succeeds.
    virtual bool Execute();
    // The base answers true; no action overrides it and nothing calls it.
    virtual bool Undo();
    // The base answers false; no action overrides it.
    virtual bool CanUndo() const;
};

} // namespace Application
