// Draws the pictures of the rough misalignment chooser at build time: one background per
// kind of vehicle and, for every picture set, the housing mounted as each code says (logo
// and connector sides shown), on a transparent ground laid over the background.
//   rough_pictures <output folder>
#include "gui/app/dialogs/model/RoughMisalignmentTables.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>
#include <cstdio>

using namespace Dialogue_Velmar;

namespace {

constexpr int kWidth = 260;
constexpr int kHeight = 200;
const QPointF kCentre(128, 100);
constexpr double kScale = 20;

// Vehicle directions (front, left, up) of the six sides, in radio-button order.
constexpr std::array<std::array<double, 3>, 6> kDirections = {{
    {0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0},
}};

// Oblique view: front to the right, left into the picture, up upwards.
QPointF Project(double front, double left, double up)
{
    // For example, the front face centre (1,0,0) lands at (148,100), the upward one (0,0,1) at
    // (128,80), and the left one (0,1,0) at (139,91.6): 0.55 × 20 = 11 to the right and 0.42 × 20
    // = 8.4 up.
    return kCentre + QPointF(front * kScale + left * 0.55 * kScale, -up * kScale - left * 0.42 * kScale);
}

// Gives the four corners of a side's face. The face is centred on the side's direction d and
// spanned by the two axes other than d's. The corners are listed in the order (-1,-1), (1,-1),
// (1,1), (-1,1), so the polygon goes round the face without crossing itself.
QPolygonF Face(int side)
{
    const auto& d = kDirections[static_cast<std::size_t>(side)];
    // Two axes across the face.
    std::array<double, 3> u{}, v{};
    if (d[0] != 0) { u = {0, 1, 0}; v = {0, 0, 1}; }
    else if (d[1] != 0) { u = {1, 0, 0}; v = {0, 0, 1}; }
    else { u = {1, 0, 0}; v = {0, 1, 0}; }
    QPolygonF face;
    for (auto [a, b] : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{1, 1}, std::pair{-1, 1}})
        face << Project(d[0] + a * u[0] + b * v[0], d[1] + a * u[1] + b * v[1], d[2] + a * u[2] + b * v[2]);
    return face;
}

bool Visible(int side)
{
    // Only these three sides face the viewer in Project's view, because left goes into the
    // picture. They are the only faces drawn, and the arrows of every other side are drawn dashed
    // and before the housing.
    return side == SideUpward || side == SideRight || side == SideFront;
}

// Tip of a side's arrow: sideways arrows are longer, so that they clear the housing.
QPointF Tip(int side)
{
    const auto& d = kDirections[static_cast<std::size_t>(side)];
    // For example, a left arrow ends at Project(0,4,0) = (172,66.4), while the front one ends at
    // Project(2,0,0) = (168,100).
    const double length = d[1] != 0 ? 4.0 : 2.0;
    return Project(d[0] * length, d[1] * length, d[2] * length);
}

void ArrowLine(QPainter& p, int side, const QColor& colour)
{
    const auto& d = kDirections[static_cast<std::size_t>(side)];
    p.setPen(QPen(colour, 2, Visible(side) ? Qt::SolidLine : Qt::DashLine));
    // The line starts at the centre of the side's face and ends at the tip, where ArrowLabel puts
    // its dot.
    p.drawLine(Project(d[0], d[1], d[2]), Tip(side));
}

void ArrowLabel(QPainter& p, int side, const QColor& colour, const QString& label)
{
    const QPointF to = Tip(side);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(to, 3.5, 3.5);
    p.setPen(colour.darker(150));
    QFont font("DejaVu Sans", 7);
    font.setBold(true);
    p.setFont(font);
    const QRectF box(to.x() - 40, to.y() - 17, 80, 14);
    // The 80 by 14 box is centred on the tip. It sits just above the dot when the tip is higher
    // than the centre row, and otherwise 20 pixels lower, below the dot. Tips on the centre row
    // itself, like the front arrow's at y = 100, count as not higher because of the 1-pixel
    // margin.
    p.drawText(box.translated(0, to.y() < kCentre.y() - 1 ? 0 : 20), Qt::AlignCenter, label);
}

QImage Picture(const CRoughMisalignmentPictureSet& set, int code)
{
    const COrientationTable& table = set.tableA ? OrientationTableA() : OrientationTableB();
    // main passes only codes from 0 to kRoughMisalignmentCodes - 1. The set's tableA flag picks
    // which of the two tables the code indexes.
    const CLogoConnectorSides sides = table[static_cast<std::size_t>(code)];
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    // The ground stays transparent so that this picture can be laid over one of the backgrounds.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(QFont("DejaVu Sans", 7));
    const QColor logoColour(40, 90, 200), connectorColour(210, 110, 20);
    // Arrows of sides behind the housing first, so that it hides their start.
    if (!Visible(sides.logo))
        ArrowLine(p, sides.logo, logoColour);
    if (!Visible(sides.connector))
        ArrowLine(p, sides.connector, connectorColour);
    // The faces are drawn in this order. A face is blue if it is the logo side, orange if it is
    // the connector side, and grey otherwise. If both sides were the same, the logo colour would
    // win.
    for (int side : {SideRight, SideUpward, SideFront}) {
        QColor fill(205, 210, 220);
        if (side == sides.logo)
            fill = QColor(90, 140, 230);
        else if (side == sides.connector)
            fill = QColor(240, 150, 60);
        p.setPen(QPen(QColor(40, 40, 60), 1.2));
        p.setBrush(fill);
        p.drawPolygon(Face(side));
    }
    // Arrows of visible sides are drawn after the faces, so that they lie over the housing.
    if (Visible(sides.logo))
        ArrowLine(p, sides.logo, logoColour);
    if (Visible(sides.connector))
        ArrowLine(p, sides.connector, connectorColour);
    // Labels come last, so that no face or line covers them. Labels of hidden sides are drawn too.
    ArrowLabel(p, sides.logo, logoColour, "logo");
    ArrowLabel(p, sides.connector, connectorColour, "connector");
    p.setPen(Qt::black);
    p.setFont(QFont("DejaVu Sans", 8));
    p.drawText(QRectF(6, kHeight - 32, kWidth - 12, 14), Qt::AlignLeft,
               QString::fromStdString("Logo: " + HousingSideText(sides.logo, set.marineLabels)));
    p.drawText(QRectF(6, kHeight - 17, kWidth - 12, 14), Qt::AlignLeft,
               QString::fromStdString("Connector: " + HousingSideText(sides.connector, set.marineLabels)));
    // The code number shares the bottom text row with the connector line, aligned right.
    p.drawText(QRectF(6, kHeight - 17, kWidth - 12, 14), Qt::AlignRight, QString("Code %1").arg(code));
    return image;
}

// Any id not listed, 651 included, gets the vessel outline. The side words start as the marine
// ones. Only 652 and 653 replace them, so 654 keeps bow, stern, starboard and port.
QImage Background(int id)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(QColor(246, 248, 252));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(10, 8); // the outlines below were drawn for a 240 x 180 picture
    p.setPen(QPen(QColor(150, 165, 190), 1.5));
    p.setBrush(QColor(226, 232, 242));
    QPainterPath outline;
    QString front = "bow", back = "stern", right = "starboard", left = "port";
    switch (id) {
    case 652: // land vehicle
        outline.addRoundedRect(QRectF(30, 70, 180, 50), 10, 10);
        outline.addRoundedRect(QRectF(70, 48, 90, 26), 8, 8);
        p.drawPath(outline);
        p.setBrush(QColor(120, 125, 135));
        p.drawEllipse(QPointF(65, 122), 13, 13);
        p.drawEllipse(QPointF(175, 122), 13, 13);
        front = "front", back = "back", right = "right", left = "left";
        break;
    case 653: // aircraft
        outline.moveTo(20, 95);
        outline.lineTo(205, 88);
        outline.quadTo(230, 92, 205, 100);
        outline.lineTo(20, 102);
        outline.closeSubpath();
        outline.moveTo(95, 95);
        outline.lineTo(70, 150);
        outline.lineTo(95, 150);
        outline.lineTo(135, 95);
        outline.moveTo(25, 95);
        outline.lineTo(15, 65);
        outline.lineTo(35, 65);
        outline.lineTo(50, 95);
        p.drawPath(outline);
        front = "nose", back = "tail", right = "right", left = "left";
        break;
    case 654: // towed or submerged vehicle
        outline.addRoundedRect(QRectF(25, 72, 190, 44), 22, 22);
        p.drawPath(outline);
        p.drawLine(QPointF(40, 72), QPointF(30, 55));
        p.drawLine(QPointF(30, 55), QPointF(55, 55));
        break;
    default: // 651: vessel
        outline.moveTo(20, 80);
        outline.lineTo(190, 80);
        outline.lineTo(225, 70);
        outline.lineTo(195, 125);
        outline.lineTo(35, 125);
        outline.closeSubpath();
        p.drawPath(outline);
        p.drawRect(QRectF(60, 55, 60, 25));
        break;
    }
    // The captions are placed in picture coordinates, without the 10,8 shift used for the
    // outlines.
    p.resetTransform();
    p.setPen(QColor(100, 110, 130));
    p.setFont(QFont("DejaVu Sans", 7));
    p.drawText(QRectF(6, 4, kWidth - 12, 12), Qt::AlignRight, front + " \u2192");
    p.drawText(QRectF(6, 4, kWidth - 12, 12), Qt::AlignLeft, "\u2190 " + back);
    p.drawText(QRectF(6, 18, kWidth - 12, 12), Qt::AlignLeft, right + ": near side");
    p.drawText(QRectF(6, 18, kWidth - 12, 12), Qt::AlignRight, left + ": far side");
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: rough_pictures <output folder>\n");
        // A wrong argument count exits with 2, and a failure to create the folder or to save any
        // picture exits with 1.
        return 2;
    }
    // The offscreen platform is chosen unless the caller set one, so that the tool runs at build
    // time with no display. The QGuiApplication is still needed before fonts can be used in
    // painting.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path()))
        return 1;
    bool ok = true;
    for (int id : {651, 652, 653, 654})
        ok = Background(id).save(folder.filePath(QString("%1.png").arg(id)), "PNG") && ok;
    for (const CRoughMisalignmentPictureSet& set : AllRoughMisalignmentPictureSets())
        for (int code = 0; code < kRoughMisalignmentCodes; ++code)
            ok = Picture(set, code).save(folder.filePath(QString("%1.png").arg(set.firstPictureId + code)), "PNG") && ok;
    if (!ok)
        std::fprintf(stderr, "rough_pictures: cannot write into %s\n", argv[1]);
    return ok ? 0 : 1;
}
