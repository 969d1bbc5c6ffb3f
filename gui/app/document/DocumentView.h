#pragma once

namespace Persistance {
class CObject;
}

namespace Application {

// What a view of a document implements to learn of its changes. The document calls every
// view it holds, on the user-interface thread, synchronously, with an update hint (the
// program's E_updateHint) and the object that changed, or null. A hint about an object
// already deleted gives its pointer as an identity key only: views never read through it.
class IDocumentView {
public:
    virtual ~IDocumentView() = default;
    virtual void OnUpdate(IDocumentView* sender, int hint, Persistance::CObject* object) = 0;
};

} // namespace Application
