/*
 * Translates a window's few layout choices into the full look of its body, applies range answers
 * and reports what is shown. TfmStreamWindow passes Look() to tSingleLine at construction and
 * calls the two static helpers later, handing itself in as the window.
 */
#include "tStreamLayout.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include "TfmDatMeasureMDI.h"
#include "Tsp_Axis.h"
#include "Tsp_LineMarker.h"
#include "Tsp_XYPlot.h"
#include "tStreamReplies.h"

tStreamLayout tStreamLayout::Averaged(const QString& yCaption) {
    // The values are positional: marking and ranged on, following off, averaged on. Moving a field
    // in the struct would shift them.
    return {yCaption, tStreamMarkers::tStyle::ThreeLine, true, true, false, true};
}

// ranged and averaged have no place in the look; TfmStreamWindow keeps them itself.
tSingleLine::tLook tStreamLayout::Look() const {
    tSingleLine::tLook look;
    look.yCaption = yCaption;
    look.streamPlot = true;
    look.pointSymbols = false;
    look.marking = marking;
    look.horizontal = false;
    look.addHint = QStringLiteral("Добавить точку в таблицу");
    look.style = style;
    look.marginReset = false;
    look.tagNewest = false;
    look.followsMarkers = following;
    look.addsAndExports = false;
    return look;
}

// end has to refer to the window's own FMinY or FMaxY, since both are read back on the next line.
// With a range of 0 to 100, a maximum of 50 gives 0 to 50.
void tStreamLayout::TakeYLimit(TfmDatMeasureMDI& window, double& end, const QString& reply) {
    end = tStreamReplies::Number(reply);
    window.SetYLimits(window.FMinY, window.FMaxY);
}

QJsonObject tStreamLayout::State(const TfmDatMeasureMDI& window, const tSingleLine& body) {
    // A marker the window does not have is reported as a JSON null.
    auto marker = [](const Tsp_LineMarker* m) {
        return m ? QJsonValue(QJsonObject{{QStringLiteral("visible"), m->Visible()},
                                          {QStringLiteral("tag"), m->Tag()},
                                          {QStringLiteral("position"), m->Position()}})
                 : QJsonValue(QJsonValue::Null);
    };
    const Tsp_XYPlot* plot = body.Plot0;
    // isHidden tells whether the widget itself was hidden, so the readout and the button are
    // reported even if the window is not on screen.
    return QJsonObject{
        {QStringLiteral("readout"), body.lbData->isHidden() ? QString() : body.lbData->text()},
        {QStringLiteral("status"), window.stbData->currentMessage()},
        {QStringLiteral("left"), plot->LeftAxis()->Caption()},
        {QStringLiteral("y"), QJsonArray{plot->LeftAxis()->Min(), plot->LeftAxis()->Max()}},
        {QStringLiteral("x"), QJsonArray{plot->BottomAxis()->Min(), plot->BottomAxis()->Max()}},
        {QStringLiteral("period"), window.FFreq},
        {QStringLiteral("lineMarker"), marker(body.LineMarker0)},
        {QStringLiteral("staticMarker"), marker(body.StaticMarker0)},
        {QStringLiteral("addButton"), body.bb0 ? !body.bb0->isHidden() : false}};
}
