#pragma once

#include "gui/app/document/DocumentView.h"
#include "gui/app/frame/PlaceholderView.h"

namespace Application_Velmar {

class CVlmProjectDocument;

// Stands for the processing view until it exists: names the open project and its main input
// and result files, following the document's hints.
class CProcessingPlaceholder : public CPlaceholderView, public Application::IDocumentView {
    Q_OBJECT
public:
    explicit CProcessingPlaceholder(QWidget* parent = nullptr);

    // The document shown; null for none.
    void SetDocument(const CVlmProjectDocument* document);
    void OnUpdate(Application::IDocumentView* sender, int hint, Persistance::CObject* object) override;

private:
    void Refresh();

    const CVlmProjectDocument* m_document = nullptr;
};

} // namespace Application_Velmar
