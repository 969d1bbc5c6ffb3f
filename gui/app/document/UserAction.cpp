/*
 * Runtime class entry and base answers: execution and undo succeed, nothing is undoable.
 */
#include "gui/app/document/UserAction.h"

namespace Application {

IMPLEMENT_DYNAMIC_CLASS(CUserAction, Persistance::CObject)

bool CUserAction::Execute() { return true; }

bool CUserAction::Undo() { return true; }

bool CUserAction::CanUndo() const { return false; }

} // namespace Application
