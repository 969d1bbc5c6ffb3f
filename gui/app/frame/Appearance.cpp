/*
 * Maps an appearance code to a Qt palette and applies it to the whole application under the Fusion
 * style. Codes 0 to 3 choose standard, blue, black and silver; any other code falls back to 1,
 * blue. MakePalette fills each role from one colour set, derives Midlight and overrides the
 * disabled text colours. Applying a theme also tells the hierarchical grids whether to follow the
 * palette.
 */
#include "gui/app/frame/Appearance.h"

#include "gui/grid/HierarchicalGridControl.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace Application_Velmar {

namespace {

// Filled by position in AppearancePalette, so the field order here must match the order of the
// colours in each initializer list.
struct SThemeColors {
    QColor window, windowText, base, alternateBase, text, button, buttonText, highlight, highlightedText, light,
        mid, dark, shadow, toolTipBase, link, disabledText;
};

QPalette MakePalette(const SThemeColors& c)
{
    QPalette p;
    p.setColor(QPalette::Window, c.window);
    p.setColor(QPalette::WindowText, c.windowText);
    p.setColor(QPalette::Base, c.base);
    p.setColor(QPalette::AlternateBase, c.alternateBase);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, c.button);
    p.setColor(QPalette::ButtonText, c.buttonText);
    // BrightText is red in every theme.
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, c.highlight);
    p.setColor(QPalette::HighlightedText, c.highlightedText);
    p.setColor(QPalette::Light, c.light);
    // darker(105) divides the light colour's brightness by 1.05.
    p.setColor(QPalette::Midlight, c.light.darker(105));
    p.setColor(QPalette::Mid, c.mid);
    p.setColor(QPalette::Dark, c.dark);
    p.setColor(QPalette::Shadow, c.shadow);
    p.setColor(QPalette::ToolTipBase, c.toolTipBase);
    // Tooltips reuse the normal text colour on their own base.
    p.setColor(QPalette::ToolTipText, c.text);
    p.setColor(QPalette::Link, c.link);
    p.setColor(QPalette::PlaceholderText, c.disabledText);
    // Setting a role without a group sets every group, so only the Disabled group is overridden
    // here; the active and inactive groups keep the colours set above.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c.disabledText);
    // A disabled selection shows in the mid colour instead of the theme's highlight.
    p.setColor(QPalette::Disabled, QPalette::Highlight, c.mid);
    return p;
}

} // namespace

// For example, 2 stays 2, while -1 or 4 become 1.
int NormalizedAppearance(int code) { return code >= 0 && code <= 3 ? code : 1; }

QPalette AppearancePalette(int code)
{
    // After normalizing, the default case is reached only for code 1.
    switch (NormalizedAppearance(code)) {
    case 0: // standard: the classic beige desktop
        return MakePalette({QColor(0xEC, 0xE9, 0xD8), Qt::black, Qt::white, QColor(0xF7, 0xF5, 0xEC), Qt::black,
                            QColor(0xEC, 0xE9, 0xD8), Qt::black, QColor(0x31, 0x6A, 0xC5), Qt::white, Qt::white,
                            QColor(0xAC, 0xA8, 0x99), QColor(0x71, 0x6F, 0x64), QColor(0x40, 0x40, 0x40),
                            QColor(0xFF, 0xFF, 0xE1), QColor(0x00, 0x33, 0x99), QColor(0xAC, 0xA8, 0x99)});
    case 2: // black
        return MakePalette({QColor(0x3B, 0x3D, 0x40), QColor(0xEC, 0xEC, 0xEC), QColor(0x26, 0x27, 0x29),
                            QColor(0x30, 0x31, 0x34), QColor(0xEC, 0xEC, 0xEC), QColor(0x4A, 0x4C, 0x50),
                            QColor(0xF2, 0xF2, 0xF2), QColor(0xE8, 0x9B, 0x2D), Qt::black, QColor(0x5E, 0x61, 0x66),
                            QColor(0x2E, 0x30, 0x33), QColor(0x1C, 0x1D, 0x1F), Qt::black, QColor(0x4A, 0x4C, 0x50),
                            QColor(0x8C, 0xC4, 0xFF), QColor(0x86, 0x88, 0x8C)});
    case 3: // silver
        return MakePalette({QColor(0xE3, 0xE6, 0xEB), Qt::black, Qt::white, QColor(0xF1, 0xF3, 0xF6), Qt::black,
                            QColor(0xEE, 0xF0, 0xF3), Qt::black, QColor(0x6E, 0x8D, 0xB6), Qt::white, Qt::white,
                            QColor(0xA9, 0xAF, 0xB8), QColor(0x6F, 0x76, 0x80), QColor(0x3A, 0x3D, 0x42),
                            QColor(0xFF, 0xFF, 0xE1), QColor(0x1F, 0x4E, 0x8C), QColor(0x9A, 0x9F, 0xA8)});
    default: // blue
        return MakePalette({QColor(0xCF, 0xDD, 0xEE), QColor(0x15, 0x42, 0x8B), Qt::white, QColor(0xEE, 0xF4, 0xFB),
                            Qt::black, QColor(0xDD, 0xE8, 0xF5), QColor(0x15, 0x42, 0x8B), QColor(0xF8, 0xC8, 0x5A),
                            Qt::black, Qt::white, QColor(0x8D, 0xAE, 0xD9), QColor(0x59, 0x7C, 0xAB),
                            QColor(0x2B, 0x4A, 0x73), QColor(0xFF, 0xFF, 0xE1), QColor(0x1F, 0x4E, 0x8C),
                            QColor(0x8D, 0xA0, 0xB8)});
    }
}

void ApplyAppearanceToApplication(int code)
{
    // Fusion is set only when the current style is not already Fusion, compared without regard to
    // case.
    if (QApplication::style() == nullptr || QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The black and silver themes reach the property grids too; the others keep the grids'
    // own light colours.
    const int theme = NormalizedAppearance(code);
    // Only codes 2 and 3 make the grids follow the application palette.
    Outils_Controles_HierarchicalGrid::CHierarchicalGridControl::SetFollowPalette(theme == 2 || theme == 3);
    // The raw code is passed on, and AppearancePalette normalizes it again.
    QApplication::setPalette(AppearancePalette(code));
}

} // namespace Application_Velmar
