#pragma once

#include "gui/grid/model/HGItmStatic.h"

namespace Outils_Controles_HierarchicalGrid {

// A label/value row edited in place by a text editor, optionally with a browse button.
class CHGItmEdit : public CHGItmStatic {
public:
    CHGItmEdit(std::string label, std::string value = {}, bool hasBrowseButton = false,
               bool readOnly = false);
    // The label from the string table.
    explicit CHGItmEdit(int labelId, std::string value = {}, bool hasBrowseButton = false,
                        bool readOnly = false);

    // Opens the editor over the value when the row is on the displayed page and editable.
    bool StartEdit() override;
    // The browse button was used; true to have text taken. The base asks the grid.
    virtual bool OnBrowse(std::string& text);

    // The editor shows the button only when the row has one and is not read-only.
    bool ShowsBrowseButton() const { return m_hasBrowseButton && !m_readOnly; }
    // The editor text is read only when the row is, or its text is not editable.
    bool IsTextReadOnly() const { return m_readOnly || !m_textEditable; }

    bool m_hasBrowseButton = false;
    bool m_readOnly = false;
    bool m_textEditable = true; // false: read-only text, the button still works
};

} // namespace Outils_Controles_HierarchicalGrid
